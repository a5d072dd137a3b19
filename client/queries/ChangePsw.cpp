/*
 * Lays out the password change page and carries a change from the three boxes to the server and
 * back. Confirm reads and checks the boxes, submits the request and hands the result to round_
 * with a wait window; OnAnswer acts only while round_ is waiting. Each box can also be filled from
 * a key pad. Plain copies of passwords are overwritten once used, so a new path through this code
 * has to do the same.
 */
#include "client/queries/ChangePsw.h"

#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <string>

#include "client/queries/QueryAnswer.h"
#include "client/shell/ColorLabel.h"
#include "client/widgets/PasswordEdit.h"
#include "client/widgets/RequestWaitDlg.h"
#include "client/widgets/SkinKit.h"
#include "common/KeyPad.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

namespace {

constexpr const char* kTitleText = "修改证券交易密码";
constexpr const char* kAnswerCaption = "修改交易密码";
constexpr const char* kDoneText = "交易密码修改成功";
constexpr int kTitleFontTenths = 140;
constexpr int kTitleFontWeight = 700;
// Rows are placed from these two values: the three boxes stand at 80, 120 and 160.
constexpr int kRowTop = 80;
constexpr int kRowStep = 40;

// Wipes a password's characters before the string lets go of them.
void Wipe(std::string& text) {
  std::fill(text.begin(), text.end(), '\0');
  text.clear();
}

// Trimming makes a second string, so the untrimmed one is wiped here. The returned one is the
// caller's to wipe.
std::string ReadTrimmed(const CPasswordEdit& edit) {
  std::string text;
  edit.GetPassword(text);
  std::string trimmed = queries::TrimBlanks(text);
  Wipe(text);
  return trimmed;
}

}  // namespace

CChangePsw::CChangePsw(CPageServices& owner, QWidget* parent, int waitTimeoutMs)
    : CRequestPage(owner, parent),
      title_(platform::MakeControl<CColorLabel>(this, kTitleId, owner.Skinned())),
      pageStatus_(platform::MakeControl<CColorLabel>(this, kStatusId, owner.Skinned())),
      present_(MakeEdit(kPresentId)),
      new_(MakeEdit(kNewId)),
      confirm_(MakeEdit(kConfirmId)),
      round_(waitTimeoutMs) {
  title_->SetLabelFont(kTitleFontTenths, kTitleFontWeight, false, false, "黑体_GB2312");
  title_->setGeometry(0, 10, 420, 30);
  pageStatus_->resize(420, 24);

  auto* trading = platform::MakeControl<QRadioButton>(this, kTradingRadioId, QStringLiteral("交易密码"));
  trading->setGeometry(120, 45, 120, 24);
  // The fund and UKey passwords are never offered here.
  auto* fund = new QRadioButton(QStringLiteral("资金密码"), this);
  // Both buttons are children of the page, which deletes them; no id is given because nothing
  // looks them up.
  auto* ukey = new QRadioButton(QStringLiteral("UKey密码"), this);
  for (QRadioButton* radio : {fund, ukey}) {
    radio->setEnabled(false);
    radio->hide();
  }

  // One entry per box: its label, the edit, and the id and title of its key pad button.
  const struct {
    const char* label;
    CPasswordEdit* edit;
    int keyPadId;
    const char* keyPadTitle;
  } rows[] = {{"原 密 码", present_, 1130, "请输入原密码"},
              {"新 密 码", new_, 1131, "请输入新密码"},
              {"确认新密码", confirm_, 1132, "请输入新密码"}};
  int top = kRowTop;
  for (const auto& row : rows) {
    auto* label = new QLabel(QString::fromUtf8(row.label), this);
    label->setGeometry(40, top, 80, 24);
    row.edit->setGeometry(120, top, 160, 24);
    auto* keyPad = widgets::MakeButton(this, QStringLiteral("密码键盘"), row.keyPadId, owner.Skinned());
    keyPad->setGeometry(290, top, 80, 24);
    // The edit and title are captured by value because the table is gone once the constructor
    // returns. The title points to a string literal, which stays valid.
    connect(keyPad, &QPushButton::clicked, this,
            [this, edit = row.edit, title = row.keyPadTitle] { UseKeyPad(*edit, title); });
    top += kRowStep;
  }

  auto* confirm = widgets::MakeButton(this, QStringLiteral("确认"), kConfirmButtonId, owner.Skinned());
  confirm->setDefault(true);
  confirm->resize(100, 28);
  auto* clear = widgets::MakeButton(this, QStringLiteral("清除"), kClearButtonId, owner.Skinned());
  clear->resize(100, 28);
  connect(confirm, &QPushButton::clicked, this, &CChangePsw::Confirm);
  connect(clear, &QPushButton::clicked, this, &CChangePsw::Clear);
  // Has to come last: it finds the radio button and the two push buttons by id and uses them
  // without a null check.
  SetUpTradingPassword();
}

CPasswordEdit* CChangePsw::MakeEdit(int id) {
  return platform::MakeControl<CPasswordEdit>(this, id);
}

// Any field other than new and confirm leads to the present password box.
CPasswordEdit& CChangePsw::Edit(queries::PasswordField field) const {
  switch (field) {
    case queries::PasswordField::kNew: return *new_;
    case queries::PasswordField::kConfirm: return *confirm_;
    default: return *present_;
  }
}

void CChangePsw::SetUpTradingPassword() {
  title_->setText(QString::fromUtf8(kTitleText));
  title_->SetLabel(kStatusColour, palette().color(QPalette::Button), QString::fromUtf8(kTitleText), CColorLabel::kCentred);
  for (CPasswordEdit* edit : {present_, new_, confirm_}) edit->setMaxLength(queries::kPasswordEditLength);
  platform::FindControlAs<QRadioButton>(this, kTradingRadioId)->setChecked(true);
  SetPageStatus({});
  platform::FindControl(this, kConfirmButtonId)->move(120, 230);
  platform::FindControl(this, kClearButtonId)->move(250, 230);
  pageStatus_->move(0, 270);
  present_->setFocus();
}

void CChangePsw::SetPageStatus(const QString& text) {
  // PageStatus() reads this text back, so it is set on the label besides the coloured text given
  // to SetLabel.
  pageStatus_->setText(text);
  pageStatus_->SetLabel(kStatusColour, palette().color(QPalette::Button), text, CColorLabel::kCentred);
}

QString CChangePsw::PageStatus() const { return pageStatus_->text(); }

// Used by the clear button and after a successful change; the focus goes back to the first box for
// a new start.
void CChangePsw::Clear() {
  SetPageStatus({});
  for (CPasswordEdit* edit : {present_, new_, confirm_}) edit->ClearCells();
  present_->setFocus();
}

void CChangePsw::Confirm() {
  std::string present = ReadTrimmed(*present_);
  std::string fresh = ReadTrimmed(*new_);
  std::string confirm = ReadTrimmed(*confirm_);
  const queries::PasswordCheck check = queries::CheckPasswordChange(present, fresh, confirm);
  // The request is built from the confirmation, so the new password is no longer needed after the
  // check.
  Wipe(fresh);
  if (!check.ready) {
    Wipe(present);
    Wipe(confirm);
    // The present password stays in its box, so only the new one has to be typed again.
    if (check.clearNew) {
      new_->ClearCells();
      confirm_->ClearCells();
    }
    Edit(check.focus).setFocus();
    // A check without a message leaves the status line as it was.
    if (!check.message.empty()) SetPageStatus(QString::fromStdString(check.message));
    return;
  }
  // The request holds both passwords in plain form, so it is overwritten too, but only after
  // Submit has used it.
  TradeRequest request = queries::BuildPasswordChange(owner_.FundAccount(), present, confirm);
  Wipe(present);
  Wipe(confirm);
  const int sent = Submit(request);
  // Volatile writes are carried out even though nothing reads the request afterwards.
  std::fill_n(reinterpret_cast<volatile uint8_t*>(&request), sizeof request, uint8_t{0});
  // A change that did not go out has no answer to wait for.
  CRequestWaitDlg wait(this);
  round_.Run(sent, wait);
}

void CChangePsw::OnAnswer(std::span<const uint8_t> answer) {
  // An answer after the wait gave up shows nothing.
  if (!round_.Waiting() || round_.Take() != session::AnswerFit::kAwaited) return;
  const TradeAnswer head(answer);
  if (!head.IsValid() || head.FunctionCode() != kTradePasswordChange) return;
  // A refusal shows the server's text and leaves the boxes filled, so the user can correct one and
  // confirm again.
  if (head.Status() != 0) {
    platform::MessageBox(this, queries::RefusalText(answer), kAnswerCaption, platform::MB_OK);
    return;
  }
  platform::MessageBox(this, kDoneText, kAnswerCaption, platform::MB_OK);
  Clear();
}

// Blocks until the pad closes. When it is not accepted the result is false and text is left
// untouched.
bool CChangePsw::AskKeyPad(const QString& title, std::string& text) {
  CKeyPad pad(this, CKeyPad::Variant::TradingClient, widgets::LookOf(owner_.Skinned()));
  pad.SetTitle(title);
  pad.SetMaxLength(queries::kPasswordPadLength);
  pad.SetPosition(QCursor::pos());
  if (pad.exec() != QDialog::Accepted) return false;
  text = pad.Input().toStdString();
  return true;
}

void CChangePsw::UseKeyPad(CPasswordEdit& edit, const char* title) {
  std::string text;
  // A cancelled pad changes neither the box nor its length limit.
  if (!AskKeyPad(QString::fromUtf8(title), text)) return;
  // Key-pad text may be longer than typed text.
  edit.setMaxLength(queries::kPasswordPadLength);
  edit.SetPassword(text);
  Wipe(text);
}
