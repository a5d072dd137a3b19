/*
 * Builds the transfer page and runs an operation from the choice of a bank to the server's answer.
 * The bank list fills the drop-down list, choosing a bank sets the operations on offer and picks
 * the default, and choosing an operation sets up the input boxes for it. Send checks the inputs,
 * asks before a transfer, submits and then waits in round_, while OnAnswer takes the reply. The
 * funds query behind the transferable figure runs beside this without a wait dialog, tracked by
 * fundsAsked_ and fundsFresh_.
 */
#include "client/services/BankDlg.h"

#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstring>

#include "client/queries/PasswordChange.h"
#include "client/queries/QueryAnswer.h"
#include "client/queries/QueryRequest.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/CodeTables.h"
#include "client/shell/ColorLabel.h"
#include "client/widgets/FigureValidator.h"
#include "client/widgets/PasswordEdit.h"
#include "client/widgets/RequestWaitDlg.h"
#include "client/widgets/SkinKit.h"
#include "common/KeyPad.h"
#include "platform/CodePage.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

namespace services {
namespace {

constexpr int kLeftAligned = 0;
constexpr const char* kTitleText = "网上银证转账";
constexpr const char* kNoBanksText = "未取得转帐银行";
constexpr const char* kRefusedCaption = "提示";
constexpr const char* kDoneCaption = "处理结果";

struct OperationLook {
  const char* radio;
  const char* secondLabel;
  const char* thirdLabel;
  bool amountEnabled;
  // The third box hides its text where it repeats a new password.
  bool masked;
  bool yuanShown;
};
// Indexed by the value of BankOperation, as the radio ids are, so the rows have to stay in the
// order of that enum.
constexpr OperationLook kLooks[kBankOperationCount] = {
    {"储蓄转入保证金", "资金密码", "转款金额", true, false, true},
    {"保证金转入储蓄", "资金密码", "转款金额", true, false, true},
    {"查询储蓄余额", "资金密码", "转款金额", false, false, false},
    {"修改储蓄密码", "新 密 码", "确认密码", true, true, false},
};

// Returns the trimmed password and wipes the untrimmed copy. The returned string is still clear
// text, which the caller has to wipe.
std::string ReadPassword(const CPasswordEdit& edit) {
  std::string text;
  edit.GetPassword(text);
  std::string trimmed = queries::TrimBlanks(text);
  WipeText(text);
  return trimmed;
}

}  // namespace

// The controls are created with the page as parent, so Qt deletes them with it and the raw
// pointers need no cleanup here.
CBankDlg::CBankDlg(CPageServices& owner, QWidget* parent, int waitTimeoutMs)
    : CRequestPage(owner, parent),
      title_(platform::MakeControl<CColorLabel>(this, kTitleId, owner.Skinned())),
      banks_(platform::MakeControl<QComboBox>(this, kBankListId)),
      savingsLabel_(platform::MakeControl<QLabel>(this, kSavingsLabelId, QStringLiteral("储蓄密码"))),
      savings_(platform::MakeControl<CPasswordEdit>(this, kSavingsId)),
      savingsPad_(widgets::MakeButton(this, QStringLiteral("密码键盘"), kSavingsPadId, owner.Skinned())),
      secondLabel_(platform::MakeControl<QLabel>(this, kSecondLabelId, QStringLiteral("保证金密码"))),
      second_(platform::MakeControl<CPasswordEdit>(this, kSecondId)),
      secondPad_(widgets::MakeButton(this, QStringLiteral("密码键盘"), kSecondPadId, owner.Skinned())),
      thirdLabel_(platform::MakeControl<QLabel>(this, kThirdLabelId, QStringLiteral("转账金额"))),
      third_(platform::MakeControl<QLineEdit>(this, kThirdId)),
      yuan_(platform::MakeControl<QLabel>(this, kYuanId, QStringLiteral("元"))),
      clear_(widgets::MakeButton(this, QStringLiteral("清除"), kClearId, owner.Skinned())),
      note_(platform::MakeControl<CColorLabel>(this, kPageStatusId, owner.Skinned())),
      amountRule_(new widgets::CFigureValidator(kTransferRule, this)),
      round_(waitTimeoutMs) {
  title_->SetLabel(kStatusColour, palette().color(QPalette::Button), QString::fromUtf8(kTitleText), CColorLabel::kCentred);
  title_->setText(QString::fromUtf8(kTitleText));
  title_->setGeometry(0, 10, 460, 30);
  (new QLabel(QStringLiteral("选择银行 "), this))->setGeometry(60, 50, 80, 24);
  banks_->setGeometry(140, 50, 200, 24);
  auto* box = new QGroupBox(QStringLiteral("选择业务类型"), this);
  box->setGeometry(60, 80, 340, 80);
  for (int i = 0; i < kBankOperationCount; ++i) {
    // The shared parent makes the radios one auto-exclusive set. They stay disabled until
    // SelectBank knows what the bank offers.
    auto* radio = platform::MakeControl<QRadioButton>(box, kFirstRadioId + i, QString::fromUtf8(kLooks[i].radio));
    // Two columns: radio 3 lands at x = 10 + 160 = 170 and y = 20 + 26 = 46.
    radio->setGeometry(10 + (i % 2) * 160, 20 + (i / 2) * 26, 150, 24);
    radio->setEnabled(false);
    // clicked is not emitted by setChecked, so ChooseOperation can check the radio itself without
    // being called again.
    connect(radio, &QRadioButton::clicked, this, [this, i] { ChooseOperation(BankOperation(i)); });
  }
  const struct {
    QLabel* label;
    QWidget* edit;
    QPushButton* pad;
  } rows[] = {{savingsLabel_, savings_, savingsPad_}, {secondLabel_, second_, secondPad_}, {thirdLabel_, third_, nullptr}};
  int top = 170;
  for (const auto& row : rows) {
    row.label->setGeometry(60, top, 80, 24);
    row.edit->setGeometry(140, top, 160, 24);
    if (row.pad) row.pad->setGeometry(310, top, 80, 24);
    top += 34;
  }
  // 238 is the top of the third row, 170 + 2 * 34, where the unit label takes the place of a key
  // pad.
  yuan_->setGeometry(310, 238, 30, 24);
  // AskKeyPad gives the key pad the same limit, so a password from the pad is no longer than one
  // typed into the edit.
  for (QLineEdit* edit : {static_cast<QLineEdit*>(savings_), static_cast<QLineEdit*>(second_), third_})
    edit->setMaxLength(kEditLength);
  auto* send = widgets::MakeButton(this, QStringLiteral("确定"), kSendId, owner.Skinned());
  send->setDefault(true);
  send->setGeometry(120, 280, 100, 28);
  clear_->setGeometry(240, 280, 100, 28);
  note_->setGeometry(0, 320, 460, 24);

  // activated is emitted for a choice by the user and not for setCurrentIndex, so SelectBank can
  // set the index without calling itself.
  connect(banks_, &QComboBox::activated, this, &CBankDlg::SelectBank);
  connect(savingsPad_, &QPushButton::clicked, this, [this] { UseKeyPad(*savings_, "请输入储蓄密码"); });
  connect(secondPad_, &QPushButton::clicked, this, [this] { UseKeyPad(*second_, "请输入资金密码"); });
  connect(send, &QPushButton::clicked, this, &CBankDlg::Send);
  connect(clear_, &QPushButton::clicked, this, &CBankDlg::ClearInputs);
}

void CBankDlg::Show(shell::PageShow what) {
  if (what == shell::PageShow::BankList) ShowBankList();
  if (what == shell::PageShow::NoBankList) SetNote(QString::fromUtf8(kNoBanksText), CColorLabel::kCentred, kNoteColour);
}

// Item i of the drop-down list stands for row i of the owner's bank list. Bank() relies on this,
// so the rows must be added in order and without gaps.
void CBankDlg::ShowBankList() {
  title_->SetLabelFont(140, 700, false, false, "楷体_GB2312");
  banks_->clear();
  const std::span<const uint8_t> list = owner_.BankList();
  // The division drops a partial entry at the end, and memcpy avoids reading an entry in place
  // from bytes that may not be aligned for it.
  for (size_t i = 0; i < list.size() / sizeof(trade::BankEntry); ++i) {
    trade::BankEntry bank;
    std::memcpy(&bank, list.data() + i * sizeof bank, sizeof bank);
    banks_->addItem(QString::fromStdString(platform::AnsiToUtf8(std::string(trade::FieldView(bank.name)))));
  }
  // Filling the list emits no activated signal, so the first bank has to be selected by a call.
  if (banks_->count() > 0) SelectBank(0);
  banks_->setFocus();
}

// Looks the entry up in the owner's list at each call, by the index of the chosen item. Qt gives
// -1 when nothing is chosen, which becomes nullopt.
std::optional<trade::BankEntry> CBankDlg::Bank() const {
  const int index = banks_->currentIndex();
  if (index < 0) return std::nullopt;
  return trade::RowAt<trade::BankEntry>(owner_.BankList(), static_cast<size_t>(index));
}

QRadioButton* CBankDlg::Radio(BankOperation operation) const {
  return platform::FindControlAs<QRadioButton>(this, kFirstRadioId + static_cast<int>(operation));
}

// Drops the previous bank's inputs and operation first, so that an amount or password typed for
// one bank isn't sent to another. Where the new bank has no default operation, operation_ stays
// empty and Send does nothing.
void CBankDlg::SelectBank(int index) {
  banks_->setCurrentIndex(index);
  ClearInputs();
  operation_.reset();
  const std::optional<trade::BankEntry> bank = Bank();
  for (int i = 0; i < kBankOperationCount; ++i) {
    QRadioButton* radio = Radio(BankOperation(i));
    // Qt doesn't let the checked button of an auto-exclusive group be unchecked, so the exclusion
    // is switched off while the mark is removed.
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(true);
    radio->setEnabled(bank && Offers(*bank, BankOperation(i)));
  }
  if (!bank) return;
  if (const std::optional<BankOperation> chosen = DefaultOperation(*bank)) ChooseOperation(*chosen);
}

// Does nothing without a bank, since the passwords to ask for depend on its entry.
void CBankDlg::ChooseOperation(BankOperation operation) {
  const std::optional<trade::BankEntry> bank = Bank();
  if (!bank) return;
  operation_ = operation;
  Radio(operation)->setChecked(true);
  const OperationLook& look = kLooks[static_cast<int>(operation)];
  secondLabel_->setText(QString::fromUtf8(look.secondLabel));
  thirdLabel_->setText(QString::fromUtf8(look.thirdLabel));
  third_->setEnabled(look.amountEnabled);
  third_->setEchoMode(look.masked ? QLineEdit::Password : QLineEdit::Normal);
  // The third box holds an amount for a transfer, else a password.
  third_->setValidator(IsTransfer(operation) ? amountRule_ : nullptr);
  yuan_->setVisible(look.yuanShown);
  const bool savings = NeedsSavingsPassword(*bank, operation);
  // A password change takes the new password in the second box, so the box is enabled there
  // whatever the bank says about the fund password.
  const bool second = operation == BankOperation::kChangePassword || NeedsFundPassword(*bank, operation);
  for (QWidget* control : {static_cast<QWidget*>(savingsLabel_), static_cast<QWidget*>(savings_), static_cast<QWidget*>(savingsPad_)})
    control->setEnabled(savings);
  for (QWidget* control : {static_cast<QWidget*>(secondLabel_), static_cast<QWidget*>(second_), static_cast<QWidget*>(secondPad_)})
    control->setEnabled(second);
  // The boxes change their meaning between operations: an amount left in the third box would be
  // read as the confirmation of a new password.
  ClearInputs();
  // ShowTransferable writes the note itself, at once or when the funds answer arrives; the other
  // operations start with an empty note.
  if (operation == BankOperation::kToBank) {
    ShowTransferable();
  } else {
    SetNote({}, CColorLabel::kCentred, kNoteColour);
  }
}

// fundsFresh_ must be false before ShowTransferable runs, or the rows already held would be shown
// again. With another operation chosen nothing is asked now, and the flag makes the next choice of
// kToBank do without the old rows.
void CBankDlg::SendQuery() {
  ClearInputs();
  fundsFresh_ = false;
  if (operation_ == BankOperation::kToBank) ShowTransferable();
}

void CBankDlg::ClearInputs() {
  savings_->ClearCells();
  second_->ClearCells();
  third_->clear();
}

// The third text is the amount of a transfer or the repeated new password, depending on the
// operation. The caller has to wipe the three strings.
BankInputs CBankDlg::ReadInputs() const {
  return {ReadPassword(*savings_), ReadPassword(*second_), queries::TrimBlanks(third_->text().toStdString())};
}

// A field other than kSavings and kSecond means the third box, so Send keeps kNone away from here.
void CBankDlg::Focus(BankField field, bool clear) {
  QLineEdit* edit = field == BankField::kSavings ? static_cast<QLineEdit*>(savings_)
                    : field == BankField::kSecond ? static_cast<QLineEdit*>(second_)
                                                  : third_;
  if (clear) edit->clear();
  edit->setFocus();
}

// Needs both a bank and an operation. The two are held as copies, so the request built after the
// question is for what the question named, even if the page changes while the box is open.
void CBankDlg::Send() {
  const std::optional<trade::BankEntry> bank = Bank();
  if (!bank || !operation_) return;
  const BankOperation operation = *operation_;
  BankInputs inputs = ReadInputs();
  const BankCheck check = CheckBankInputs(*bank, operation, inputs);
  // A refused input, such as an amount of 0.009, gets its reason in the note and the focus on the
  // box the check names, and nothing is sent.
  bool go = check.ready;
  if (!go && !check.message.empty()) SetNote(QString::fromUtf8(check.message), kLeftAligned, kStatusColour);
  if (!go && check.focus != BankField::kNone) Focus(check.focus, check.clearFocused);
  // For a transfer, any answer but IDYES clears go, and control falls through to the wiping at the
  // end.
  if (go && IsTransfer(operation)) {
    const std::string question = "转款金额：" + inputs.third + "元\r\n\r\n按“是”转款，按“否”取消。";
    const char* caption = operation == BankOperation::kToFunds ? "“储蓄→保证金”确认" : "“保证金→储蓄”确认";
    go = platform::MessageBox(this, question, caption, platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
  }
  if (go) {
    TradeRequest request = BuildBankRequest(owner_.FundAccount(), *bank, operation, inputs, check.amount);
    const int sent = Submit(request);
    // Wiping has to follow Submit, which still reads the request, and comes before the wait so
    // that these copies don't stay in memory for as long as it lasts.
    WipeRequest(request);
    WipeText(inputs.savings);
    WipeText(inputs.second);
    WipeText(inputs.third);
    CRequestWaitDlg wait(this);
    round_.Run(sent, wait);
    return;
  }
  // Nothing was sent on this path, but the inputs hold the passwords all the same.
  WipeText(inputs.savings);
  WipeText(inputs.second);
  WipeText(inputs.third);
}

// Sorts the answers into two streams. A successful funds answer belongs to the page's own query
// and needs no running wait; a bank operation's answer is taken while round_ waits for it.
void CBankDlg::OnAnswer(std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  if (!head.IsValid()) return;
  const uint8_t code = head.FunctionCode();
  if (code == kTradeFunds && head.Status() == 0) {
    // Funds rows this page didn't ask for are not put into the document from here.
    if (!fundsAsked_) return;
    owner_.Document().FillFromAnswer(code, answer);
    // The rows may come in several parts. The flags change with the last one, so a figure from
    // half the rows isn't shown as fresh.
    if (head.HasMoreParts()) return;
    fundsAsked_ = false;
    fundsFresh_ = true;
    ShowTransferable();
    return;
  }
  // The range is open below: kTradeBankFirst itself is turned away, kTradeBankLast is let through.
  if (code != kTradeFunds && (code <= kTradeBankFirst || code > kTradeBankLast)) return;
  // The operations' answers count only while their wait runs.
  if (!round_.Waiting() || round_.Take() != session::AnswerFit::kAwaited) return;
  if (code == kTradeFunds) fundsAsked_ = false;
  if (head.Status() != 0) {
    platform::MessageBox(this, queries::RefusalText(answer), kRefusedCaption, platform::MB_OK);
    ClearInputs();
    return;
  }
  platform::MessageBox(this, platform::AnsiToUtf8(head.Message()), kDoneCaption, platform::MB_OK);
  // A transfer done leaves neither passwords nor the amount behind: the
  // next one is typed afresh rather than sent again with one click.
  if (operation_ && IsTransfer(*operation_)) ClearInputs();
  // Money moved to the bank makes the transferable figure out of date, so it is asked again.
  if (code == DefinitionOf(BankOperation::kToBank).code) QueryFundBalance();
  clear_->setFocus();
}

// Emptying the rows and setting fundsAsked_ keeps ShowTransferable quiet until the answer. After
// an earlier answer fundsFresh_ may still be true, and without the emptying the old rows would be
// shown as current.
void CBankDlg::QueryFundBalance() {
  fundsAsked_ = true;
  owner_.Document().m_Funds.RemoveAll();
  Submit(queries::NewQueryRequest(kTradeFunds, owner_.FundAccount()));
}

void CBankDlg::ShowTransferable() {
  const CResultTable& funds = owner_.Document().m_Funds;
  // What another page left in the document may be old: the figure shown
  // is the one asked since the page came into view.
  if (funds.GetSize() == 0 || !fundsFresh_) {
    // While a query is out no second one is sent; the last part of its answer calls this method
    // again.
    if (!fundsAsked_) QueryFundBalance();
    return;
  }
  std::string text = "保证金可转帐：";
  for (size_t i = 0; i < funds.GetSize(); ++i) {
    const std::optional<trade::FundsRow> row = funds.RowAt<trade::FundsRow>(i);
    std::string currency;
    shell::GetCurrencyName(row->currency, currency);
    // A row with currency '1' and 1234.5 adds "人民币 1234.50" and two blanks, and further currencies
    // follow on the same line.
    text += currency + " " + shell::FormatAmount(row->currency, row->transferable) + "  ";
  }
  SetNote(QString::fromStdString(text), CColorLabel::kCentred, kNoteColour);
}

// The text is handed over twice: PageStatus reads back what setText stored, while SetLabel takes
// it together with the colours and the alignment.
void CBankDlg::SetNote(const QString& text, int mode, const QColor& colour) {
  note_->setText(text);
  note_->SetLabel(colour, palette().color(QPalette::Button), text, mode);
}

QString CBankDlg::PageStatus() const { return note_->text(); }

// Leaves text untouched when the pad is cancelled. The method is virtual, so a derived page can
// supply the text without opening the modal pad.
bool CBankDlg::AskKeyPad(const QString& title, std::string& text) {
  CKeyPad pad(this, CKeyPad::Variant::TradingClient, widgets::LookOf(owner_.Skinned()));
  pad.SetTitle(title);
  pad.SetMaxLength(kEditLength);
  pad.SetPosition(QCursor::pos());
  if (pad.exec() != QDialog::Accepted) return false;
  text = pad.Input().toStdString();
  return true;
}

// On cancel the edit keeps its content and gets the focus. The clear text from the pad is wiped on
// both paths, after SetPassword has taken it.
void CBankDlg::UseKeyPad(CPasswordEdit& edit, const char* title) {
  std::string text;
  if (AskKeyPad(QString::fromUtf8(title), text)) {
    edit.SetPassword(text);
  } else {
    edit.setFocus();
  }
  WipeText(text);
}

}  // namespace services
