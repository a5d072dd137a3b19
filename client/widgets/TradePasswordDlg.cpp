/*
 * Asks for the trading password and turns the guard's verdict into either another try or the
 * dialog's result. The password reaches the edit box by typing or from the key pad; OnOK takes it
 * from there and hands it to the guard. The guard, not the dialog, keeps the count of wrong
 * entries, so it must outlive every dialog built on it. Title and prompt are only stored by their
 * setters and take effect in OnInitDialog, while the error text is read when the tries run out.
 */
#include "client/widgets/TradePasswordDlg.h"

#include <QCursor>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "client/widgets/PasswordEdit.h"
#include "client/widgets/SkinKit.h"
#include "common/KeyPad.h"
#include "platform/Printf.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"

namespace {

constexpr int kPasswordControl = 1059;
constexpr int kPromptControl = 1052;
constexpr int kKeyPadButton = 1096;
constexpr int kMaxPasswordLength = 10;

}  // namespace

// Runs the pad modally at the mouse pointer. `text` is written only when the pad was accepted, so
// a caller's string is unchanged after a cancel.
bool RunPasswordKeyPad(QWidget* parent, std::string& text, bool skinned) {
  CKeyPad pad(parent, CKeyPad::Variant::TradingClient, widgets::LookOf(skinned));
  pad.SetTitle(QStringLiteral("请输入交易密码"));
  pad.SetMaxLength(6);
  pad.SetPosition(QCursor::pos());
  if (pad.exec() != QDialog::Accepted) return false;
  text = pad.Input().toStdString();
  return true;
}

// The default runner captures `skinned` by value, since it is called long after the constructor
// has returned. The widgets are children of the dialog, which deletes them.
CTradePasswordDlg::CTradePasswordDlg(widgets::CTradePasswordGuard& guard, QWidget* parent, bool skinned)
    : QDialog(parent),
      guard_(guard),
      password_(new CPasswordEdit(this)),
      prompt_label_(new QLabel(QStringLiteral("委托程序已经被锁定，请输入交易密码解锁。"), this)),
      keyPad_([skinned](QWidget* owner, std::string& text) { return RunPasswordKeyPad(owner, text, skinned); }) {
  setWindowTitle(QStringLiteral("解开锁定"));
  platform::SetControlId(password_, kPasswordControl);
  platform::SetControlId(prompt_label_, kPromptControl);
  QPushButton* ok = widgets::MakeButton(this, QStringLiteral("确定"), 1, skinned);
  QPushButton* exit = widgets::MakeButton(this, QStringLiteral("退出"), 2, skinned);
  QPushButton* keyPad = widgets::MakeButton(this, QStringLiteral("密码键盘"), kKeyPadButton, skinned);
  ok->setDefault(true);
  ok->setAutoDefault(true);
  connect(ok, &QPushButton::clicked, this, &CTradePasswordDlg::OnOK);
  // Leaving does not ask the guard, so it does not count as a wrong entry.
  connect(exit, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  connect(keyPad, &QPushButton::clicked, this, &CTradePasswordDlg::OnKeyPad);

  auto* layout = new QGridLayout(this);
  layout->addWidget(prompt_label_, 0, 0, 1, 3);
  layout->addWidget(new QLabel(QStringLiteral("交易密码："), this), 1, 0);
  layout->addWidget(password_, 1, 1);
  layout->addWidget(keyPad, 1, 2);
  layout->addWidget(ok, 2, 1);
  layout->addWidget(exit, 2, 2);
}

CTradePasswordDlg::~CTradePasswordDlg() = default;

// The length limit and the focus are set here too, so code that opens the dialog with show() has
// to call this itself.
void CTradePasswordDlg::OnInitDialog() {
  password_->setMaxLength(kMaxPasswordLength);
  password_->setFocus();
  if (!title_.empty()) setWindowTitle(QString::fromStdString(title_));
  if (!prompt_.empty()) prompt_label_->setText(QString::fromStdString(prompt_));
}

int CTradePasswordDlg::exec() {
  OnInitDialog();
  return QDialog::exec();
}

void CTradePasswordDlg::OnOK() {
  std::string password;
  password_->GetPassword(password);
  const auto outcome = guard_.Check(password);
  // Wiped before the outcome is handled: a message box below may stay open for a long time.
  widgets::WipeString(password);
  using Outcome = widgets::CTradePasswordGuard::Outcome;
  switch (outcome) {
    // Nothing was counted, so the user is just put back into the box without a message.
    case Outcome::kEmpty:
      password_->setFocus();
      return;
    case Outcome::kMatch:
      password_->ClearCells();
      done(QDialog::Accepted);
      return;
    case Outcome::kWrong:
      platform::MessageBox(this, "密码不正确，请重新输入。", "警告", platform::MB_OK | platform::MB_ICONERROR);
      password_->ClearCells();
      password_->setFocus();
      return;
    case Outcome::kExhausted: {
      // WrongEntries() is 5 here, also on a later attempt, because an exhausted guard refuses
      // before it counts.
      const std::string text =
          errorText_.empty() ? platform::Printf("输入错误次数%d, 必需重新登录。", guard_.WrongEntries()) : errorText_;
      platform::MessageBox(this, text, "提示", platform::MB_OK | platform::MB_ICONWARNING);
      password_->ClearCells();
      done(QDialog::Rejected);
      return;
    }
  }
}

void CTradePasswordDlg::OnKeyPad() {
  std::string text;
  // The pad only fills the box; OK still has to be pressed. The runner is tested first because
  // calling an empty std::function throws.
  if (keyPad_ && keyPad_(this, text)) password_->SetPassword(text);
  widgets::WipeString(text);
}

void CTradePasswordDlg::keyPressEvent(QKeyEvent* event) {
  // QDialog would reject on Esc. Other keys go on to it, so Enter still presses the default
  // button.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}
