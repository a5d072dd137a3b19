/*
 * Runs one order page for several fund operations, whose captions, visible boxes and data source
 * depend on the kind given to the constructor. Buying kinds list funds and show the available
 * money; the others list the customer's shares and show the figure of row shareRow_. A code typed
 * or taken from the list reaches OnCodeSelected, which updates the value, the share row and the
 * possible targets. An order passes the risk gates, the entry check and the confirmation before
 * SendOrder submits it, and OnAnswer handles the reply as ticket_ classifies it.
 */
#include "client/funds/FoundBuy.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>
#include <cstring>

#include "client/funds/FoundList.h"
#include "client/funds/FundCodeCombo.h"
#include "client/funds/FundQueryRows.h"
#include "client/shell/LoginResult.h"
#include "client/queries/QueryAnswer.h"
#include "client/queries/RecordText.h"
#include "client/services/RiskGradeDlg.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/CodeTables.h"
#include "client/shell/ColorLabel.h"
#include "client/shell/CustomerFacts.h"
#include "client/shell/RiskTables.h"
#include "client/widgets/FigureValidator.h"
#include "client/widgets/OrderPrompts.h"
#include "client/widgets/RequestWaitDlg.h"
#include "client/widgets/SkinKit.h"
#include "client/widgets/SortReportListCtrl.h"
#include "common/trade/TradeCodes.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

namespace funds {
namespace {

constexpr const char* kIssueStatus = "发行";

// The dividend and large-redemption boxes: item text and code sent.
struct CodeItem {
  const char* text;
  char code;
};
// The order of the items matters: FillCodes selects the first one, and its code equals the
// fallback that ReadEntry passes to ChosenCode, '0' here and '1' for the large redemption.
constexpr CodeItem kDividendItems[] = {{"红利转投资", '0'}, {"现金分红", '1'}};
constexpr CodeItem kLargeRedeemItems[] = {{"未赎回部分自动顺延", '1'}, {"未赎回部分自动取消", '0'}};

std::string Fixed(double value, int decimals) { return platform::Printf("%.*f", decimals, value); }

void FillCodes(QComboBox& box, std::span<const CodeItem> items) {
  for (const CodeItem& item : items) box.addItem(QString::fromUtf8(item.text), QChar::fromLatin1(item.code));
  box.setCurrentIndex(0);
}

// With nothing selected the box has no data to read, so the caller's fallback code is returned.
char ChosenCode(const QComboBox& box, char none) {
  return box.currentIndex() < 0 ? none : static_cast<char>(box.currentData().toChar().toLatin1());
}

std::string Utf8(const QString& text) { return text.toStdString(); }

// A share row's fund code without the blanks it may carry, ANSI.
std::string TrimmedCode(const trade::FundShareRow& share) {
  // The field has a fixed size and may be filled to its last byte without a terminator, so the
  // length is bounded by the field.
  std::string code(share.fundCode, strnlen(share.fundCode, sizeof share.fundCode));
  // A field of blanks works too: find_last_not_of gives npos, npos + 1 wraps to 0, and the erase
  // empties the string. " 0001 " becomes "0001".
  code.erase(code.find_last_not_of(' ') + 1);
  code.erase(0, code.find_first_not_of(' '));
  return code;
}

}  // namespace

// Creates the controls of every kind and hides the ones this kind does not use, so the other
// methods can touch any of them without a null test.
CFoundBuy::CFoundBuy(CPageServices& owner, const FundPageKind& kind, QWidget* parent, int waitTimeoutMs)
    : CRequestPage(owner, parent),
      title_(platform::MakeControl<CColorLabel>(this, 1322, owner.Skinned())),
      codeCaption_(platform::MakeLabel(this, kind.target ? "转出代码" : "基金代码", 1363)),
      code_(platform::MakeControl<CFundCodeCombo>(this, kCodeBoxId)),
      navCaption_(platform::MakeLabel(this, kind.target ? "转入代码" : "单位净值", 1358)),
      nav_(platform::MakeValueLabel(this, kNavId)),
      target_(platform::MakeControl<CFundCodeCombo>(this, kTargetBoxId)),
      availableCaption_(platform::MakeLabel(this, kind.availableCaption, 1359)),
      available_(platform::MakeValueLabel(this, kAvailableId)),
      amountCaption_(platform::MakeLabel(this, kind.amountCaption, 1115)),
      amount_(platform::MakeControl<QLineEdit>(this, kAmountId)),
      unit_(platform::MakeLabel(this, kind.unit, 1025)),
      dividend_(platform::MakeControl<QComboBox>(this, kDividendId)),
      largeRedeemCaption_(platform::MakeLabel(this, "巨额赎回标志", 1146)),
      largeRedeem_(platform::MakeControl<QComboBox>(this, kLargeRedeemId)),
      submit_(widgets::MakeButton(this, QString::fromUtf8("委托(&Y)"), kSubmitId, owner.Skinned())),
      clear_(widgets::MakeButton(this, QString::fromUtf8("清除(&C)"), kClearId, owner.Skinned())),
      orderPassword_(widgets::MakeOrderPasswordOption(
          this, owner.ProgramFolder(), [this](const char* prompt) { return widgets::ConfirmTradePassword(this, owner_, prompt); })),
      countLine_(platform::MakeControl<CColorLabel>(this, kCountLineId, owner.Skinned())),
      list_(platform::MakeControl<CSortReportListCtrl>(this, kListId)),
      ticket_(kind, waitTimeoutMs) {
  title_->SetLabelFont(150, 700, false, false, "楷体_GB2312");
  title_->setText(QString::fromUtf8(kind.title));
  countLine_->SetLabelFont(110, 300, false, false, "");
  StyleList(*list_);
  FillCodes(*dividend_, kDividendItems);
  FillCodes(*largeRedeem_, kLargeRedeemItems);
  // nav_ and target_ share one row of the form, as do amount_ and dividend_ below; the kind
  // decides which of the two is seen, and Layout places that one.
  nav_->setVisible(!kind.target);
  target_->setVisible(kind.target);
  widgets::HoldToFigureRule(*amount_, widgets::kAmountRule);
  amount_->setVisible(kind.amount);
  amount_->setEnabled(kind.amount);
  dividend_->setVisible(!kind.amount);
  largeRedeemCaption_->setVisible(kind.largeRedeem);
  largeRedeem_->setVisible(kind.largeRedeem);
  // Both buttons stay disabled until OnFundInfoReady finds at least one fund in the document.
  submit_->setEnabled(false);
  clear_->setEnabled(false);

  // One handler serves both code boxes; the box is passed along so that it can tell source from
  // target.
  connect(code_, &CFundCodeCombo::CodeSelected, this, [this](int row) { OnCodeSelected(code_, row); });
  connect(target_, &CFundCodeCombo::CodeSelected, this, [this](int row) { OnCodeSelected(target_, row); });
  connect(submit_, &QPushButton::clicked, this, [this] { SubmitOrder(); });
  connect(clear_, &QPushButton::clicked, this, [this] { OnClear(); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnListDblClk(); });
  Layout();
  // Takes over funds the document already holds. With an empty table the call changes nothing, and
  // WM_FUNDINFO_READY does this work later.
  OnFundInfoReady();
  if (kind.buys) ShowAvailableFunds();
  else FillShareList();
}

void CFoundBuy::Layout() {
  const int x = 10, captionWidth = 70, fieldX = 85, fieldWidth = 180, row = 32;
  title_->setGeometry(x, 5, 255, 30);
  // Five rows of caption and field, 32 apart, at y 45, 77, 109, 141 and 173. Where two fields
  // compete for a row, the kind's visible one is chosen here.
  const std::pair<QWidget*, QWidget*> rows[] = {{codeCaption_, code_},         {navCaption_, Kind().target ? static_cast<QWidget*>(target_) : nav_},
                                                {availableCaption_, available_}, {amountCaption_, Kind().amount ? static_cast<QWidget*>(amount_) : dividend_},
                                                {largeRedeemCaption_, largeRedeem_}};
  int y = 45;
  for (const auto& [caption, field] : rows) {
    caption->setGeometry(x, y + 3, captionWidth, 20);
    // The amount box gives up 20 of its 180 pixels for the unit: it ends at 85 + 160 = 245, and
    // unit_ starts at 247 in the same row.
    field->setGeometry(fieldX, y, fieldWidth - (field == amount_ ? 20 : 0), 24);
    y += row;
  }
  unit_->setGeometry(fieldX + fieldWidth - 18, 45 + 3 * row + 3, 18, 20);
  // Without the large-redemption row the last visible field ends at 141 + 24 = 165, so the buttons
  // can move up.
  const int buttonsY = Kind().largeRedeem ? 225 : 195;
  submit_->setGeometry(70, buttonsY, 80, 26);
  clear_->setGeometry(180, buttonsY, 80, 26);
  orderPassword_->setGeometry(70, buttonsY + 40, 200, 22);
}

void CFoundBuy::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int left = 280;
  // A page narrower than 280 would give a negative width; it is held at 0.
  countLine_->setGeometry(left, 10, std::max(0, width() - left), 20);
  list_->setGeometry(left, 35, std::max(0, width() - left), std::max(0, height() - 35));
}

bool CFoundBuy::ListTakesFocus() const {
  const QWidget* focus = QApplication::focusWidget();
  const QWidget* const boxes[] = {code_, target_, amount_, dividend_, largeRedeem_};
  // isAncestorOf also counts the box itself and the line edit inside a combo box. With no focus
  // widget at all the test is false for every box, and the empty code text alone decides.
  if (std::any_of(std::begin(boxes), std::end(boxes), [focus](const QWidget* box) { return box->isAncestorOf(focus); })) {
    return false;
  }
  return code_->currentText().isEmpty();
}

int CFoundBuy::LocalHour() const { return QTime::currentTime().hour(); }

// A buying page asks for the money figures anew; another kind sends no request here and refills
// its list on WM_FUNDSHARES_READY. OnAnswer calls this again after an accepted order of a buying
// page.
void CFoundBuy::SendQuery() {
  FocusInView(*code_);
  if (Kind().buys) Submit(NewRequest(kTradeFunds));
  widgets::LoadOrderPasswordOption(orderPassword_, owner_.ProgramFolder());
}

void CFoundBuy::Show(shell::PageShow what) {
  // Only buying kinds show money; for the others available_ belongs to the chosen share row and
  // must not be overwritten.
  if (what == shell::PageShow::Funds && Kind().buys) ShowAvailableFunds();
}

platform::LRESULT CFoundBuy::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == WM_FUNDINFO_READY) {
    OnFundInfoReady();
    return 0;
  }
  if (message == WM_FUNDSHARES_READY) {
    OnFundSharesReady();
    return 0;
  }
  return CRequestPage::WindowProc(message, wParam, lParam);
}

void CFoundBuy::OnFundInfoReady() {
  const CResultTable& info = owner_.Document().m_FundInfo;
  // An empty table leaves the page as it was, with its buttons in their present state.
  if (info.GetSize() == 0) return;
  submit_->setEnabled(true);
  clear_->setEnabled(true);
  // The code box is given the whole table, while funds_ below holds just the rows for the list,
  // which an issueOnly kind limits to funds with the status kIssueStatus.
  code_->OnSetFundTable(&info);
  if (Kind().target) target_->OnSetFundTable(&info);
  if (Kind().buys) {
    // The message can come more than once, so the copy is rebuilt rather than added to.
    funds_.clear();
    for (size_t i = 0; i < info.GetSize(); ++i) {
      const auto row = *info.RowAt<trade::FundInfoRow>(i);
      if (!Kind().issueOnly || queries::FieldText(row.status) == kIssueStatus) funds_.push_back(row);
    }
    FillFundList();
  }
  // A code typed before the funds were known is looked up now.
  if (!code_->currentText().isEmpty()) code_->OnEditUpdate();
  // The customer already typing into the page keeps the box.
  if (!isAncestorOf(QApplication::focusWidget())) FocusInView(*code_);
}

void CFoundBuy::OnFundSharesReady() {
  if (!Kind().buys) FillShareList();
}

void CFoundBuy::FillFundList() {
  // The risk tables are copied once for the whole list and handed to FundInfoCells with each fund.
  shell::CRiskTables risks;
  owner_.LoginResult().CopyRiskTables(risks);
  std::vector<std::vector<std::string>> rows;
  for (const trade::FundInfoRow& fund : funds_) rows.push_back(FundInfoCells(fund, risks));
  FillList(*list_, kFundInfoTitles, rows);
  countLine_->setText(QString::fromStdString(
      rows.empty() ? std::string("基金代码共 0 条。")
                   : platform::Printf("基金代码共 %ld 条记录，可双击下面列表行来选择基金代码。", static_cast<long>(rows.size()))));
}

void CFoundBuy::FillShareList() {
  const CResultTable& shares = owner_.Document().m_FundShares;
  std::vector<std::vector<std::string>> rows;
  for (size_t i = 0; i < shares.GetSize(); ++i) {
    rows.push_back(FundShareCells(*shares.RowAt<trade::FundShareRow>(i)));
  }
  FillList(*list_, kFundShareTitles, rows);
  countLine_->setText(QString::fromStdString(
      rows.empty() ? std::string("基金份额共 0 条。")
                   : platform::Printf("基金份额共 %ld 条记录，可双击下面列表行来选择基金代码。", static_cast<long>(rows.size()))));
  // The figure is read again from the table, because the rows behind shareRow_ may have changed or
  // gone.
  ShowShareAvailable();
}

void CFoundBuy::ShowShareAvailable() {
  const CResultTable& shares = owner_.Document().m_FundShares;
  // A fund the customer holds none of has nothing to sell or convert: the
  // figure of the fund chosen before must not stand beside it.
  if (shareRow_ < 0 || static_cast<size_t>(shareRow_) >= shares.GetSize()) {
    available_->clear();
    return;
  }
  available_->setText(QString::fromStdString(Fixed(shares.RowAt<trade::FundShareRow>(shareRow_)->available, 2)));
}

void CFoundBuy::ShowAvailableFunds() {
  const CResultTable& funds = owner_.Document().m_Funds;
  // No rows means no figures to show, so the one on display stays. Otherwise the first row alone
  // decides: with a currency other than '1' the field is cleared.
  if (funds.GetSize() == 0) return;
  const auto first = *funds.RowAt<trade::FundsRow>(0);
  available_->setText(first.currency == '1' ? QString::fromStdString(Fixed(first.available, 2)) : QString());
}

// Reacts to a lookup in either code box; a negative row means that the text names no fund. An
// unknown source code drops the share row and its figures, a known one sets them, and a known
// target changes nothing else on the page.
void CFoundBuy::OnCodeSelected(CFundCodeCombo* box, int row) {
  // A target typed that is no fund yet leaves the chosen fund as it is.
  if (row < 0 && box == target_) return;
  if (row < 0) {
    shareRow_ = -1;
    nav_->clear();
    if (!Kind().buys) ShowShareAvailable();
    return;
  }
  const float nav = box->GetNav();
  // A negative value stands for none and leaves the field blank; otherwise four decimals are
  // shown, so 1.05 appears as 1.0500.
  if (box == code_) nav_->setText(nav < 0 ? QString() : QString::fromStdString(Fixed(nav, 4)));
  std::string code;
  box->GetCode(code);
  if (box == target_) return;
  if (box == code_ && Kind().target) {
    // A conversion goes to another fund of the same company (names and
    // codes compared in the table's ANSI).
    const std::string company = box->GetCompanyName();
    // The company and code are captured by value, so the filter does not depend on this method's
    // locals. The last condition takes the source fund itself out of the targets.
    target_->OnSetFundTable(&owner_.Document().m_FundInfo, [company, code](const trade::FundInfoRow& fund) {
      const std::string fundCode(fund.code, strnlen(fund.code, sizeof fund.code));
      return std::string(fund.company, strnlen(fund.company, sizeof fund.company)) == company &&
             CodeOfEditText(fundCode) != code;
    });
  }
  if (!Kind().buys) {
    const CResultTable& shares = owner_.Document().m_FundShares;
    // A row that already fits is kept, since several share rows may carry the same code. If rows 2
    // and 5 do and SelectShareRow chose 5, the search below would go back to 2.
    const bool chosenFits = shareRow_ >= 0 && static_cast<size_t>(shareRow_) < shares.GetSize() &&
                            TrimmedCode(*shares.RowAt<trade::FundShareRow>(shareRow_)) == code;
    if (!chosenFits) {
      shareRow_ = -1;
      // The loop ends at the first match; without one shareRow_ stays -1, and ShowShareAvailable
      // clears the figure.
      for (size_t i = 0; i < shares.GetSize() && shareRow_ < 0; ++i) {
        if (TrimmedCode(*shares.RowAt<trade::FundShareRow>(i)) == code) shareRow_ = static_cast<int>(i);
      }
    }
    ShowShareAvailable();
  }
}

void CFoundBuy::OnListDblClk() {
  QTreeWidgetItem* item = list_->currentItem();
  if (item == nullptr) return;
  const int shown = list_->indexOfTopLevelItem(item);
  // The code in the second column identifies the fund, so the order of the rows in the list need
  // not match that of the table.
  const std::string code = list_->CellText(shown, 1);
  if (!Kind().buys) {
    const CResultTable& shares = owner_.Document().m_FundShares;
    for (size_t i = 0; i < shares.GetSize(); ++i) {
      if (queries::FieldText(shares.RowAt<trade::FundShareRow>(i)->fundCode) == code) shareRow_ = static_cast<int>(i);
    }
  }
  code_->setEditText(QString::fromStdString(code));
  code_->OnEditUpdate();
  // A fund chosen from the list moves the focus on; one typed or picked in
  // the box leaves it there, for Tab to take on to the next box.
  if (code_->CurrentRow() >= 0) FocusInView(Kind().target ? static_cast<QWidget&>(*target_) : *amount_);
}

// Chooses a share row by its index in m_FundShares, not by its place in the list; an index outside
// the table is ignored.
void CFoundBuy::SelectShareRow(int index) {
  const CResultTable& shares = owner_.Document().m_FundShares;
  if (index < 0 || static_cast<size_t>(index) >= shares.GetSize()) return;
  // Set before the code text changes: OnCodeSelected then finds a row that fits and keeps it
  // instead of searching for the first one with that code.
  shareRow_ = index;
  code_->setEditText(QString::fromStdString(queries::FieldText(shares.RowAt<trade::FundShareRow>(index)->fundCode)));
  code_->OnEditUpdate();
  amount_->setFocus();
}

// Gathers the form into one value that is then checked, confirmed and sent. Where a code box
// yields no fund the code is left empty and the numbers that go with it keep their defaults; the
// amount stays as typed text.
FundEntry CFoundBuy::ReadEntry() const {
  FundEntry entry;
  if (code_->GetCode(entry.code)) {
    entry.registrarNo = code_->GetRegistrarNo();
    entry.productId = code_->GetProductId();
  } else {
    entry.code.clear();
  }
  entry.amountText = Utf8(amount_->text());
  entry.company = code_->GetCompanyName();
  if (Kind().target && target_->GetCode(entry.targetCode)) {
    entry.targetProductId = target_->GetProductId();
    entry.targetCompany = target_->GetCompanyName();
  } else {
    entry.targetCode.clear();
  }
  // Hidden boxes are read as well. FillCodes selected their first item, so a kind without these
  // boxes still carries '0' and '1'.
  entry.dividendMode = ChosenCode(*dividend_, '0');
  entry.largeRedeemMode = ChosenCode(*largeRedeem_, '1');
  return entry;
}

// Shows what the gate demands and returns true when the order may go on. A referral to the branch
// always stops it; a question lets it pass on Yes alone.
bool CFoundBuy::PassRiskGate(const RiskGate& gate) {
  switch (gate.step) {
    case RiskStep::kReady: return true;
    case RiskStep::kToBranch:
      platform::MessageBox(this, gate.text, "提示", platform::MB_OK | platform::MB_ICONWARNING);
      return false;
    case RiskStep::kToQuestionnaire: {
      platform::MessageBox(this, gate.text, "提示", platform::MB_OK);
      services::CRiskGradeDlg questionnaire(owner_, this, ticket_.TimeoutMs());
      // A completed questionnaire lets the same click carry on with the order; the caller does not
      // compute the first gate again.
      return questionnaire.exec() == QDialog::Accepted;
    }
    case RiskStep::kConfirm:
      return platform::MessageBox(this, gate.text, "风险提示", platform::MB_YESNO | platform::MB_ICONQUESTION) ==
             platform::IDYES;
  }
  // The cases above all return, so this refuses a step outside them.
  return false;
}

// Nothing is sent until every stage has passed, and each failure returns with no request made. The
// entry is read once, after the first gate's dialogs, and that same copy is checked, confirmed and
// sent, so the customer confirms exactly what goes out.
void CFoundBuy::SubmitOrder() {
  if (!PassRiskGate(ticket_.Assessment(shell::ReadCustomerFacts(owner_.Document())))) return;
  const FundEntry entry = ReadEntry();
  const FundField unfit = ticket_.Check(entry);
  switch (unfit) {
    case FundField::kNone: break;
    // A code, amount or target that does not fit just gets the focus, and the amount is emptied
    // too; the other cases first tell the customer why.
    case FundField::kCode: code_->setFocus(); return;
    case FundField::kAmount:
      amount_->clear();
      amount_->setFocus();
      return;
    case FundField::kSourceNotFund:
      platform::MessageBox(this, FundFieldText(unfit), "提示", platform::MB_OK | platform::MB_ICONWARNING);
      code_->setFocus();
      return;
    case FundField::kTarget: target_->setFocus(); return;
    case FundField::kTargetIsSource:
    case FundField::kTargetNotOffered:
      platform::MessageBox(this, FundFieldText(unfit), "提示", platform::MB_OK | platform::MB_ICONWARNING);
      target_->setFocus();
      return;
  }
  shell::CRiskTables names;
  owner_.LoginResult().CopyRiskTables(names);
  // The customer's facts are read from the document again rather than kept from the first gate, so
  // a change filed during the questionnaire counts here.
  const RiskGate match = ticket_.RiskMatch(shell::ReadCustomerFacts(owner_.Document()), code_->GetRiskGrade(),
                                           Utf8(code_->currentText()), names);
  if (!PassRiskGate(match)) return;
  const OrderConfirmation box = ticket_.Confirmation(entry, LocalHour());
  if (platform::MessageBox(this, box.text, box.caption, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
      platform::IDYES) {
    // Answering No keeps the entries and leads back to the amount for a correction.
    amount_->setFocus();
    return;
  }
  // The password is asked for last and only with the option checked; if it is not confirmed, the
  // entries stay and nothing is sent.
  if (orderPassword_->isChecked() && !widgets::ConfirmTradePassword(this, owner_, "验证交易密码后，才能发送委托指令。")) return;
  SendOrder(entry);
}

void CFoundBuy::SendOrder(const FundEntry& entry) {
  const std::optional<TradeRequest> request = ticket_.Request(entry, owner_.FundAccount());
  // When the ticket can build no request from the entry, nothing is submitted and no wait dialog
  // appears.
  if (!request) {
    amount_->setFocus();
    return;
  }
  const int sent = Submit(*request);
  // Emptied once the order is out, so that its amount does not stand ready for a second order.
  amount_->clear();
  CRequestWaitDlg wait(this);
  wait.SetText(QString::fromUtf8(session::kAnswerWaitText));
  // The wait dialog is a local of this method, so it exists only until Await returns; sent is
  // Submit's result for this order.
  ticket_.Await(sent, wait);
}

void CFoundBuy::OnAnswer(std::span<const uint8_t> answer) {
  switch (ticket_.Classify(answer)) {
    case FundAnswer::kIgnored: return;
    case FundAnswer::kFunds:
      // The document is filled first, because ShowAvailableFunds reads the figure from there. The
      // answer is filed for any kind, even one that does not show it.
      owner_.Document().m_Funds.FillFromAnswer(answer);
      if (Kind().buys) ShowAvailableFunds();
      return;
    case FundAnswer::kRefused:
      platform::MessageBox(this, CFundTicket::RefusalText(answer), queries::kRefusalCaption, platform::MB_OK);
      return;
    case FundAnswer::kAccepted: break;
  }
  platform::MessageBox(this, ticket_.ResultText(answer), Kind().resultTitle, platform::MB_OK);
  // An accepted order changes what is available, so the figures are fetched again. This page does
  // not fill m_FundShares itself: the share request goes through the frame, and the list follows
  // on WM_FUNDSHARES_READY.
  if (Kind().buys) SendQuery();
  else SubmitToFrame(NewRequest(kTradeFundShares));
  code_->setFocus();
}

void CFoundBuy::OnClear() {
  // Reset before ShowShareAvailable, which clears the figure for -1. On a buying page the
  // available money stays, as it does not depend on the chosen fund.
  shareRow_ = -1;
  if (!Kind().buys) ShowShareAvailable();
  code_->setEditText({});
  target_->setEditText({});
  amount_->clear();
  nav_->clear();
  code_->setFocus();
}

}  // namespace funds
