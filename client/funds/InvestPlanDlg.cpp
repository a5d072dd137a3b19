/*
 * Runs the dialog that adds or changes a regular-investment agreement. The constructor fills the
 * controls from the row, and LoadFunds completes them once the fund table is there, possibly later
 * through OnFundInfoReady. Choosing a fund sets the charging modes, which OnSubmit needs before it
 * checks amount, term and company minimum and sends the request. The answer comes back as a window
 * message; success closes the dialog, while a refusal leaves it open for another try.
 */
#include "client/funds/InvestPlanDlg.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "client/funds/FundCodeCombo.h"
#include "client/shell/LoginResult.h"
#include "client/queries/QueryAnswer.h"
#include "client/queries/RecordText.h"
#include "client/shell/ClientApp.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/ColorLabel.h"
#include "client/shell/LoginState.h"
#include "client/shell/PageServices.h"
#include "client/widgets/FigureValidator.h"
#include "client/widgets/SkinKit.h"
#include "common/RegValues.h"
#include "common/trade/FieldList.h"
#include "common/trade/FundRequests.h"
#include "common/trade/TradeCodes.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/Registry.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

namespace funds {
namespace {

constexpr char kSettingsKey[] = "Software\\Tavrin\\Hollis\\Fund";
constexpr size_t kAmountLimitTable = 3;  // "<AMOUNT_LIMIT>" of the login's tagged tables
// Compared with the server's refusal in OnAnswer, so it must match that text exactly.
constexpr char kPastEndText[] = "到期日期必须大于当前日期";

QString U(const char* text) { return QString::fromUtf8(text); }

QDate DateOf(const trade::PlanDate& date) { return QDate(date.year, date.month, date.day); }
trade::PlanDate PlanDateOf(const QDate& date) { return {date.year(), date.month(), date.day()}; }

}  // namespace

// Starts from the defaults, 500 as the special minimum and 300 as the usual one, and replaces each
// value on its own. If the key cannot be opened, all the defaults stand.
trade::CompanyMinimum ReadCompanyMinimum() {
  trade::CompanyMinimum rule{"华夏基金管理有限公司", 500, 300};
  platform::RegKey key;
  if (key.Open(platform::RegRoot::CurrentUser, kSettingsKey) != platform::kRegSuccess) return rule;
  // A missing or zero value keeps the default.
  if (const uint32_t value = RegKeyGetDword(key, "PlanCompanyMinimum")) rule.special = value;
  if (const uint32_t value = RegKeyGetDword(key, "PlanMinimum")) rule.usual = value;
  const std::string company = RegKeyGetString(key, "PlanCompany");
  // Converted to UTF-8 because OnSubmit compares it with a company name that it converts the same
  // way.
  if (!company.empty()) rule.company = platform::AnsiToUtf8(company);
  return rule;
}

CInvestPlanDlg::CInvestPlanDlg(CPageServices& owner, int mode, const trade::InvestPlanRow& row, QWidget* parent)
    : QDialog(parent),
      owner_(owner),
      mode_(mode),
      row_(row),
      account_(platform::MakeControl<QLineEdit>(this, kAccountId)),
      agreement_(platform::MakeControl<QLineEdit>(this, kAgreementId)),
      code_(platform::MakeControl<CFundCodeCombo>(this, kCodeBoxId)),
      amount_(platform::MakeControl<QLineEdit>(this, kAmountId)),
      feeType_(platform::MakeControl<QComboBox>(this, kFeeTypeId)),
      endDate_(platform::MakeControl<QDateEdit>(this, kEndDateId)),
      periodKind_(platform::MakeControl<QComboBox>(this, kPeriodKindId)),
      nextDateCaption_(platform::MakeLabel(this, "下一扣款日期", kNextDateCaptionId)),
      nextDate_(platform::MakeControl<QDateEdit>(this, kNextDateId)),
      submit_(widgets::MakeButton(this, QString(), kSubmitId, owner.Skinned())),
      cancel_(widgets::MakeButton(this, U("取消"), 2, owner.Skinned())),
      result_(platform::MakeControl<CColorLabel>(this, kResultId, owner.Skinned())) {
  const bool adding = mode_ == 0;
  setWindowTitle(U(adding ? "协议增加" : "协议修改"));
  submit_->setText(U(adding ? "新增" : "修改"));
  // An existing agreement keeps its fund; only a new one may choose it.
  code_->setEnabled(adding);
  // The plan sends its amount in whole cents.
  widgets::HoldToFigureRule(*amount_, widgets::kCentAmountRule);
  account_->setReadOnly(true);
  agreement_->setReadOnly(true);
  // Shown for information only, yet OnSubmit still reads it as the start of the term when
  // changing.
  nextDate_->setEnabled(false);
  for (QDateEdit* picker : {endDate_, nextDate_}) {
    picker->setDisplayFormat("yyyy-MM-dd");
    picker->setCalendarPopup(true);
  }
  result_->setText(U("正在发送..."));
  result_->hide();

  auto* grid = new QGridLayout(this);
  int line = 0;
  auto add = [&](const char* caption, QWidget* control) {
    grid->addWidget(new QLabel(U(caption), this), line, 0);
    grid->addWidget(control, line++, 1);
  };
  add("资产账号", account_);
  add("协议代码", agreement_);
  add("基金代码", code_);
  add("协议金额", amount_);
  add("收费方式", feeType_);
  add("协议有效期限", endDate_);
  add("定期定额种类", periodKind_);
  grid->addWidget(nextDateCaption_, line, 0);
  grid->addWidget(nextDate_, line++, 1);
  grid->addWidget(result_, line++, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(submit_);
  buttons->addWidget(cancel_);
  grid->addLayout(buttons, line, 0, 1, 2);

  // Connected before LoadFunds runs, so that a fund selected during loading already reaches
  // OnCodeSelected and fills the charging modes.
  connect(code_, &CFundCodeCombo::CodeSelected, this, [this](int index) { OnCodeSelected(index); });
  connect(submit_, &QPushButton::clicked, this, [this] { OnSubmit(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  periodKind_->addItem(U("按月扣划"), 1);
  periodKind_->setCurrentIndex(0);
  account_->setText(QString::fromStdString(platform::AnsiToUtf8(owner_.FundAccount())));
  LoadFunds();
  // Decided by the row and not by the mode: without a product id there is no agreement to show, so
  // the end date gets its default and the next debit date is hidden.
  if (row_.productId <= 0) {
    amount_->clear();
    const QDate today = QDate::currentDate();
    endDate_->setDate(DateOf(trade::DefaultPlanEnd(PlanDateOf(today))));
    nextDateCaption_->hide();
    nextDate_->hide();
    return;
  }
  agreement_->setText(QString::fromStdString(queries::FieldText(row_.code)));
  // The period kind codes '2', '3', '0' and '1' stand for the box's
  // positions in that order; the box offers the first.
  constexpr char kKinds[] = {'2', '3', '0', '1'};
  int position = -1;
  for (int i = 0; i < 4; ++i) {
    if (row_.periodKind == kKinds[i]) position = i;
  }
  // The box holds one entry, so only '2' (position 0) gets selected. Kind '3' gives position 1,
  // which is not below the count of 1, and leaves the box without a selection, as an unknown kind
  // does.
  periodKind_->setCurrentIndex(position < periodKind_->count() ? position : -1);
  // A date that cannot be parsed leaves the picker at the date it already has.
  if (const auto end = trade::ParsePlanDate(trade::FieldView(row_.endDate))) endDate_->setDate(DateOf(*end));
  if (const auto next = trade::ParsePlanDate(trade::FieldView(row_.nextDate))) nextDate_->setDate(DateOf(*next));
}

// May run twice: from the constructor, and again when the fund information arrives. Without funds,
// the amount and code of an existing agreement stay unfilled until that second run; for a new
// agreement only the table is handed over.
void CInvestPlanDlg::LoadFunds() {
  const CResultTable& funds = owner_.Document().m_FundInfo;
  code_->OnSetFundTable(&funds);
  if (funds.GetSize() == 0 || row_.productId <= 0) return;
  amount_->setText(QString::fromStdString(platform::Printf("%.2f", static_cast<double>(row_.amount))));
  // The agreement names its fund by product id: the fund of that id gives
  // the code to look up; without one, the id as six digits.
  std::string code = "00000" + std::to_string(row_.productId);
  // Keeps the last six characters: id 34 becomes "0000034" and then "000034". The id is above zero
  // here, so there are always at least six characters to take.
  code = code.substr(code.size() - 6);
  for (const trade::FundInfoRow& fund : funds.Rows<trade::FundInfoRow>()) {
    if (fund.productId != row_.productId) continue;
    code = std::string(trade::FieldView(fund.code));
    // Trailing blanks go first. For a code of blanks only, npos + 1 wraps to 0 and the string is
    // emptied, which the next line also copes with.
    code.erase(code.find_last_not_of(' ') + 1);
    code.erase(0, code.find_first_not_of(' '));
    break;
  }
  code_->setEditText(QString::fromStdString(platform::AnsiToUtf8(code)));
  // Called explicitly, after the text is in place, so that the box works on the code just set.
  code_->OnEditUpdate();
}

void CInvestPlanDlg::OnFundInfoReady() { LoadFunds(); }

// A negative row means no selection and keeps the present list. Otherwise the list is rebuilt from
// the digits in the fund's modes: "02" gives two entries with data 0 and 2, so the mode must be
// read from the item data and not from its position.
void CInvestPlanDlg::OnCodeSelected(int row) {
  if (row < 0) return;
  feeType_->clear();
  const std::string modes = code_->GetChargeModes();
  constexpr const char* kModes[] = {"0--前端收费", "1--后端收费", "2--平行收费"};
  for (int mode = 0; mode < 3; ++mode) {
    if (modes.find(static_cast<char>('0' + mode)) == std::string::npos) continue;
    feeType_->addItem(U(kModes[mode]), mode);
    feeType_->setCurrentIndex(0);
  }
}

// Returns nothing, which lets OnSubmit report and leave in one statement. The focus moves after
// the box is closed, and may be null to leave it alone.
void CInvestPlanDlg::Fail(const char* text, const char* caption, QWidget* focus) {
  platform::MessageBox(this, text, caption, platform::MB_OK | platform::MB_ICONINFORMATION);
  if (focus) focus->setFocus();
}

// Checks in a fixed order and stops at the first failure, so the user sees one message at a time
// and nothing is sent before all checks pass.
void CInvestPlanDlg::OnSubmit() {
  trade::InvestPlanInput input;
  input.adding = mode_ == 0;
  // The charging modes are filled by choosing a fund, so an empty selection is reported as a
  // missing fund code.
  input.feeType = feeType_->currentIndex() < 0 ? -1 : feeType_->currentData().toInt();
  if (input.feeType < 0) return Fail("请输入基金代码", "提示", code_);

  const std::string amountText = platform::Utf8ToAnsi(amount_->text().trimmed().toStdString());
  const auto& limits = owner_.LoginResult().Table(kAmountLimitTable);
  const int minimum = trade::PlanMinimumAmount(limits, code_->GetRegistrarNo());
  // Text that is no valid amount counts as 0 and therefore fails against any positive minimum.
  const double amount = trade::ParseFundAmount(amountText).value_or(0);
  // The limit is in whole yuan: with a minimum of 100, an amount of 99.99 is floored to 99 and
  // refused, while 100.50 passes.
  if (std::floor(amount) < minimum) {
    const std::string text = platform::Printf("您申请的金额低于定时定额最低限额%d元", minimum);
    return Fail(text.c_str(), "提示", amount_);
  }
  input.periodKind = periodKind_->currentIndex() < 0 ? -1 : periodKind_->currentData().toInt();
  input.fundAccount = owner_.FundAccount();
  // Leaves without a message when no period kind is selected or there is no fund account.
  if (input.periodKind < 0 || input.fundAccount.empty()) return;

  // The end date counts from midnight; the term from now (adding) or from
  // the next debit date (changing).
  const QDateTime end(endDate_->date(), QTime(0, 0));
  // When adding, the time of day counts: at noon, an end date of tomorrow is only twelve hours
  // away. When changing, both ends are at midnight and the term is whole days, barring clock
  // changes.
  const QDateTime start = input.adding ? QDateTime::currentDateTime() : QDateTime(nextDate_->date(), QTime(0, 0));
  if (!trade::PlanTermFits(input.adding, start.secsTo(end))) {
    platform::MessageBox(this, "协议期限不合格。", kClientTitle, platform::MB_OK);
    return;
  }
  const trade::CompanyMinimum rule = ReadCompanyMinimum();
  const std::string company = platform::AnsiToUtf8(code_->GetCompanyName());
  const double companyMinimum = trade::CompanyMinimumOf(rule, company);
  // A second lower limit, separate from the login's, and compared with the unrounded amount.
  if (amount < companyMinimum) {
    // The configured company is named only if its special minimum applied and the fund belongs to
    // it; otherwise the message uses a general wording.
    const std::string name = companyMinimum == rule.special && company == rule.company ? rule.company : "该基金管理有限公司";
    const std::string text = platform::Printf("%s定期定额申购下限为%.0f元，请重新填写您的申购金额。", name.c_str(),
                                              companyMinimum);
    return Fail(text.c_str(), "信息提示", amount_);
  }

  input.agreementCode = trade::FieldView(row_.code);
  input.customerNumber = std::to_string(shell::GetCustomerNumber(owner_.LoginResult().State()));
  code_->GetCode(input.fundCode);
  input.registrarNo = code_->GetRegistrarNo();
  // Passes on the typed text and not the parsed number, so the double used for the checks does not
  // affect what is sent.
  input.amount = amountText;
  input.endDate = PlanDateOf(endDate_->date());
  input.nextDate = PlanDateOf(nextDate_->date());
  const auto values = trade::InvestPlanValues(input);
  const auto head = trade::FundAccountRequest(kTradeInvestmentPlanChange, input.fundAccount);
  // Either part may be missing, and the byte builder can fail as well; all three cases end in the
  // one message below.
  const auto bytes = values && head ? trade::FieldListRequestBytes(*head, trade::InvestPlanFields, *values)
                                    : std::nullopt;
  if (!bytes) return Fail("委托金额或输入的资料不合法，请重新填写。", "提示", amount_);
  // Hands over this window's handle for the reply; the dialog stays open meanwhile with the
  // "sending" label shown.
  owner_.SendFieldListRequest(*bytes, GetHandle());
  result_->setText(U("正在发送..."));
  result_->show();
}

// The message is only the signal; the answer itself is fetched from the owner at once.
platform::LRESULT CInvestPlanDlg::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == WM_TRADE_ANSWER) {
    OnAnswer(owner_.LastTradeAnswer());
    return 0;
  }
  return MessageWindow::WindowProc(message, wParam, lParam);
}

void CInvestPlanDlg::OnAnswer(std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  // Answers to other requests may arrive here too, and are dropped without touching the label.
  if (!head.IsValid() || head.FunctionCode() != kTradeInvestmentPlanChange) return;
  if (head.Status() == 0) {
    result_->setText(U("操作成功!"));
    platform::MessageBox(this, "操作成功!", "处理结果", platform::MB_OK);
    accept();
    return;
  }
  std::string text = queries::RefusalText(answer);
  // The server speaks of the current date; the replacement tells the user that the end date is
  // measured against the latest debit date.
  if (text == kPastEndText) text = "协议有效期应大于最近一次扣款日期";
  platform::MessageBox(this, text, "业务处理结果", platform::MB_OK);
  result_->setText(QString::fromStdString(text));
}

}  // namespace funds
