#include "client/funds/FoundBuy.h"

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
#include "client/login/LoginResult.h"
#include "client/login/RequestWaitDlg.h"
#include "client/orders/SortReportListCtrl.h"
#include "client/queries/QueryAnswer.h"
#include "client/queries/RecordText.h"
#include "client/services/RiskGradeDlg.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/CodeTables.h"
#include "client/shell/ColorLabel.h"
#include "client/shell/ProgramFiles.h"
#include "client/shell/RiskTables.h"
#include "client/widgets/SkinKit.h"
#include "client/widgets/SkinKit.h"
#include "common/trade/TradeCodes.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

namespace funds {
namespace {

using trade::FundBusiness;

// What differs between the five modes.
struct ModeTexts {
  FundBusiness business;
  const char* title;
  const char* amountCaption;
  const char* availableCaption;
  const char* unit;
  const char* resultCaption;
};
constexpr ModeTexts kModes[] = {
    {FundBusiness::Subscription, "基金认购", "认购金额", "可用资金", "元", "基金认购委托结果"},
    {FundBusiness::Purchase, "基金申购", "申购金额", "可用资金", "元", "基金申购委托结果"},
    {FundBusiness::Redemption, "基金赎回", "赎回份额", "可赎份额", "份", "基金赎回委托结果"},
    {FundBusiness::Conversion, "基金转换", "转换份额", "最大可转", "份", "基金转换委托结果"},
    {FundBusiness::Dividend, "基金分红设置", "分红方式", "可用份额", "", "基金设置分红方式结果"},
};

constexpr const char* kIssueStatus = "发行";
constexpr const char* kNoRegistrarAccount = "客户未开通该基金登记公司";
constexpr const char* kAnswerCaption = "业务处理结果";
constexpr const char* kWaitText = "指令已发出，正在等待返回结果......";
constexpr const char* kAfterHours = "\r\n\r\n提示：本日交易时间结束，该笔委托做为下一交易日委托";
constexpr const char* kConfirmTail = "\r\n\r\n按 “是” 确 认，按 “否” 取 消。";
constexpr int kAfterHoursFrom = 15;

// The dividend and large-redemption boxes: item text and code sent.
struct CodeItem {
  const char* text;
  char code;
};
constexpr CodeItem kDividendItems[] = {{"红利转投资", '0'}, {"现金分红", '1'}};
constexpr CodeItem kLargeRedeemItems[] = {{"未赎回部分自动顺延", '1'}, {"未赎回部分自动取消", '0'}};

template <typename Row>
Row RowOf(const CResultTable& table, size_t index) {
  Row row;
  std::memcpy(&row, table.GetAt(index), sizeof row);
  return row;
}

std::string Fixed(double value, int decimals) { return platform::Printf("%.*f", decimals, value); }

void FillCodes(QComboBox& box, std::span<const CodeItem> items) {
  for (const CodeItem& item : items) box.addItem(QString::fromUtf8(item.text), QChar::fromLatin1(item.code));
  box.setCurrentIndex(0);
}

char ChosenCode(const QComboBox& box, char none) {
  return box.currentIndex() < 0 ? none : static_cast<char>(box.currentData().toChar().toLatin1());
}

std::string Utf8(const QString& text) { return text.toStdString(); }

// A share row's fund code without the blanks it may carry, ANSI.
std::string TrimmedCode(const trade::FundShareRow& share) {
  std::string code(share.fundCode, strnlen(share.fundCode, sizeof share.fundCode));
  code.erase(code.find_last_not_of(' ') + 1);
  code.erase(0, code.find_first_not_of(' '));
  return code;
}

}  // namespace

OrderConfirmation ConfirmationOf(FundBusiness business, const std::string& code, const std::string& target,
                                 const std::string& amount, const std::string& modeName, int hour) {
  OrderConfirmation box;
  switch (business) {
    case FundBusiness::Subscription:
      box = {"基 金 认 购", platform::Printf("\r\n基 金 代 码：%s\r\n\r\n认 购 金 额：%s 元", code.c_str(), amount.c_str())};
      break;
    case FundBusiness::Purchase:
      box = {"基 金 申 购", platform::Printf("\r\n基 金 代 码：%s\r\n\r\n申 购 金 额：%s 元", code.c_str(), amount.c_str())};
      break;
    case FundBusiness::Redemption:
      box = {"基 金 赎 回", platform::Printf("\r\n基 金 代 码：%s\r\n\r\n赎 回 份 额：%s 份\r\n\r\n巨额赎回标志：%s",
                                             code.c_str(), amount.c_str(), modeName.c_str())};
      break;
    case FundBusiness::Conversion:
      box = {"基 金 转 换", platform::Printf("\r\n转 换 基 金：%s\r\n\r\n目 标 基 金：%s\r\n\r\n转 换 份 额：%s 份",
                                             code.c_str(), target.c_str(), amount.c_str())};
      break;
    case FundBusiness::Dividend:
      box = {"基 金 分 红 设 置",
             platform::Printf("\r\n基 金 代 码：%s\r\n\r\n分红设置方式：%s ", code.c_str(), modeName.c_str())};
      break;
  }
  box.text += kConfirmTail;
  if (hour >= kAfterHoursFrom) box.text += kAfterHours;
  return box;
}

bool NeedsRiskAssessment(const CResultTable& customerRisk) {
  if (customerRisk.GetSize() == 0) return true;
  return RowOf<trade::CustomerRiskRow>(customerRisk, 0).grade == 0;
}

CFoundBuy::CFoundBuy(CPageServices& owner, int mode, QWidget* parent, int waitTimeoutMs)
    : CQueryPage(owner, parent),
      mode_(mode >= 0 && mode <= 4 ? mode : 1),
      business_(kModes[mode_].business),
      title_(platform::MakeControl<CColorLabel>(this, 1322, owner.Skinned())),
      codeCaption_(platform::MakeLabel(this, mode_ == 3 ? "转出代码" : "基金代码", 1363)),
      code_(platform::MakeControl<CFundCodeCombo>(this, kCodeBoxId)),
      navCaption_(platform::MakeLabel(this, mode_ == 3 ? "转入代码" : "单位净值", 1358)),
      nav_(platform::MakeValueLabel(this, kNavId)),
      target_(platform::MakeControl<CFundCodeCombo>(this, kTargetBoxId)),
      availableCaption_(platform::MakeLabel(this, kModes[mode_].availableCaption, 1359)),
      available_(platform::MakeValueLabel(this, kAvailableId)),
      amountCaption_(platform::MakeLabel(this, kModes[mode_].amountCaption, 1115)),
      amount_(platform::MakeControl<QLineEdit>(this, kAmountId)),
      unit_(platform::MakeLabel(this, kModes[mode_].unit, 1025)),
      dividend_(platform::MakeControl<QComboBox>(this, kDividendId)),
      largeRedeemCaption_(platform::MakeLabel(this, "巨额赎回标志", 1146)),
      largeRedeem_(platform::MakeControl<QComboBox>(this, kLargeRedeemId)),
      submit_(widgets::MakeButton(this, QString::fromUtf8("委托(&Y)"), kSubmitId, owner.Skinned())),
      clear_(widgets::MakeButton(this, QString::fromUtf8("清除(&C)"), kClearId, owner.Skinned())),
      orderPassword_(platform::MakeControl<QCheckBox>(this, kOrderPasswordId, QString::fromUtf8("每次买卖委托校验密码"))),
      countLine_(platform::MakeControl<CColorLabel>(this, kCountLineId, owner.Skinned())),
      list_(platform::MakeControl<CSortReportListCtrl>(this, kListId)),
      round_(waitTimeoutMs) {
  title_->SetLabelFont(150, 700, false, false, "楷体_GB2312");
  title_->setText(QString::fromUtf8(kModes[mode_].title));
  countLine_->SetLabelFont(110, 300, false, false, "");
  StyleList(*list_);
  FillCodes(*dividend_, kDividendItems);
  FillCodes(*largeRedeem_, kLargeRedeemItems);
  nav_->setVisible(mode_ != 3);
  target_->setVisible(mode_ == 3);
  amount_->setVisible(mode_ != 4);
  amount_->setEnabled(mode_ != 4);
  dividend_->setVisible(mode_ == 4);
  largeRedeemCaption_->setVisible(mode_ == 2);
  largeRedeem_->setVisible(mode_ == 2);
  submit_->setEnabled(false);
  clear_->setEnabled(false);

  connect(code_, &CFundCodeCombo::CodeSelected, this, [this](int row) { OnCodeSelected(code_, row); });
  connect(target_, &CFundCodeCombo::CodeSelected, this, [this](int row) { OnCodeSelected(target_, row); });
  connect(submit_, &QPushButton::clicked, this, [this] { SubmitOrder(); });
  connect(clear_, &QPushButton::clicked, this, [this] { OnClear(); });
  connect(orderPassword_, &QCheckBox::clicked, this, [this](bool on) { OnPasswordOption(on); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnListDblClk(); });
  Layout();
  OnFundInfoReady();
  if (ModeBuys()) ShowAvailableFunds();
  else FillShareList();
}

void CFoundBuy::Layout() {
  const int x = 10, captionWidth = 70, fieldX = 85, fieldWidth = 180, row = 32;
  title_->setGeometry(x, 5, 255, 30);
  const std::pair<QWidget*, QWidget*> rows[] = {{codeCaption_, code_},         {navCaption_, mode_ == 3 ? static_cast<QWidget*>(target_) : nav_},
                                                {availableCaption_, available_}, {amountCaption_, mode_ == 4 ? static_cast<QWidget*>(dividend_) : amount_},
                                                {largeRedeemCaption_, largeRedeem_}};
  int y = 45;
  for (const auto& [caption, field] : rows) {
    caption->setGeometry(x, y + 3, captionWidth, 20);
    field->setGeometry(fieldX, y, fieldWidth - (field == amount_ ? 20 : 0), 24);
    y += row;
  }
  unit_->setGeometry(fieldX + fieldWidth - 18, 45 + 3 * row + 3, 18, 20);
  const int buttonsY = mode_ == 2 ? 225 : 195;
  submit_->setGeometry(70, buttonsY, 80, 26);
  clear_->setGeometry(180, buttonsY, 80, 26);
  orderPassword_->setGeometry(70, buttonsY + 40, 200, 22);
}

void CFoundBuy::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int left = 280;
  countLine_->setGeometry(left, 10, std::max(0, width() - left), 20);
  list_->setGeometry(left, 35, std::max(0, width() - left), std::max(0, height() - 35));
}

int CFoundBuy::LocalHour() const { return QTime::currentTime().hour(); }

void CFoundBuy::SendQuery() {
  if (ModeBuys()) Submit(NewRequest(kTradeFunds));
  const QSignalBlocker block(orderPassword_);
  orderPassword_->setChecked(shell::IsOrderPasswordCheckOn(owner_.ProgramFolder()) == 1);
}

void CFoundBuy::OnPasswordOption(bool on) {
  if (!on && !owner_.ConfirmTradePassword(this, "验证交易密码后，才能取消。")) {
    const QSignalBlocker block(orderPassword_);
    orderPassword_->setChecked(true);
    return;
  }
  shell::SetOrderPasswordCheck(owner_.ProgramFolder(), on);
}

void CFoundBuy::Show(frame::PageShow what) {
  if (what == frame::PageShow::Funds && ModeBuys()) ShowAvailableFunds();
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
  return CQueryPage::WindowProc(message, wParam, lParam);
}

void CFoundBuy::OnFundInfoReady() {
  const CResultTable& info = owner_.Document().m_FundInfo;
  if (info.GetSize() == 0) return;
  submit_->setEnabled(true);
  clear_->setEnabled(true);
  code_->OnSetFundTable(&info);
  if (mode_ == 3) target_->OnSetFundTable(&info);
  if (ModeBuys()) {
    funds_.clear();
    for (size_t i = 0; i < info.GetSize(); ++i) {
      const auto row = RowOf<trade::FundInfoRow>(info, i);
      if (mode_ == 1 || queries::FieldText(row.status) == kIssueStatus) funds_.push_back(row);
    }
    FillFundList();
  }
  code_->setFocus();
}

void CFoundBuy::OnFundSharesReady() {
  if (!ModeBuys()) FillShareList();
}

void CFoundBuy::FillFundList() {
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
    rows.push_back(FundShareCells(RowOf<trade::FundShareRow>(shares, i)));
  }
  FillList(*list_, kFundShareTitles, rows);
  countLine_->setText(QString::fromStdString(
      rows.empty() ? std::string("基金份额共 0 条。")
                   : platform::Printf("基金份额共 %ld 条记录，可双击下面列表行来选择基金代码。", static_cast<long>(rows.size()))));
  ShowShareAvailable();
}

void CFoundBuy::ShowShareAvailable() {
  const CResultTable& shares = owner_.Document().m_FundShares;
  if (shareRow_ < 0 || static_cast<size_t>(shareRow_) >= shares.GetSize()) return;
  available_->setText(QString::fromStdString(Fixed(RowOf<trade::FundShareRow>(shares, shareRow_).available, 2)));
}

void CFoundBuy::ShowAvailableFunds() {
  const CResultTable& funds = owner_.Document().m_Funds;
  if (funds.GetSize() == 0) return;
  const auto first = RowOf<trade::FundsRow>(funds, 0);
  available_->setText(first.currency == '1' ? QString::fromStdString(Fixed(first.available, 2)) : QString());
}

void CFoundBuy::OnCodeSelected(CFundCodeCombo* box, int row) {
  if (row < 0) {
    shareRow_ = -1;
    nav_->clear();
    return;
  }
  const float nav = box->GetNav();
  if (box == code_) nav_->setText(nav < 0 ? QString() : QString::fromStdString(Fixed(nav, 4)));
  std::string code;
  box->GetCode(code);
  if (mode_ == 3 && box == target_) return;
  if (mode_ == 3) {
    // A conversion goes to another fund of the same company (names and
    // codes compared in the table's ANSI).
    const std::string company = box->GetCompanyName();
    target_->OnSetFundTable(&owner_.Document().m_FundInfo, [company, code](const trade::FundInfoRow& fund) {
      const std::string fundCode(fund.code, strnlen(fund.code, sizeof fund.code));
      return std::string(fund.company, strnlen(fund.company, sizeof fund.company)) == company &&
             CodeOfEditText(fundCode) != code;
    });
  }
  if (!ModeBuys()) {
    const CResultTable& shares = owner_.Document().m_FundShares;
    const bool chosenFits = shareRow_ >= 0 && static_cast<size_t>(shareRow_) < shares.GetSize() &&
                            TrimmedCode(RowOf<trade::FundShareRow>(shares, shareRow_)) == code;
    if (!chosenFits) {
      shareRow_ = -1;
      for (size_t i = 0; i < shares.GetSize() && shareRow_ < 0; ++i) {
        if (TrimmedCode(RowOf<trade::FundShareRow>(shares, i)) == code) shareRow_ = static_cast<int>(i);
      }
    }
    ShowShareAvailable();
  }
  if (mode_ == 3) target_->setFocus();
  else amount_->setFocus();
}

void CFoundBuy::OnListDblClk() {
  QTreeWidgetItem* item = list_->currentItem();
  if (item == nullptr) return;
  const int shown = list_->indexOfTopLevelItem(item);
  const std::string code = list_->CellText(shown, 1);
  if (!ModeBuys()) {
    const CResultTable& shares = owner_.Document().m_FundShares;
    for (size_t i = 0; i < shares.GetSize(); ++i) {
      if (queries::FieldText(RowOf<trade::FundShareRow>(shares, i).fundCode) == code) shareRow_ = static_cast<int>(i);
    }
  }
  code_->setEditText(QString::fromStdString(code));
  code_->OnEditUpdate();
}

void CFoundBuy::SelectShareRow(int index) {
  const CResultTable& shares = owner_.Document().m_FundShares;
  if (index < 0 || static_cast<size_t>(index) >= shares.GetSize()) return;
  shareRow_ = index;
  code_->setEditText(QString::fromStdString(queries::FieldText(RowOf<trade::FundShareRow>(shares, index).fundCode)));
  code_->OnEditUpdate();
  amount_->setFocus();
}

bool CFoundBuy::EnsureRiskAssessment() {
  if (!NeedsRiskAssessment(owner_.Document().m_CustomerRisk)) return true;
  const CResultTable& info = owner_.Document().m_CustomerInfo;
  if (info.GetSize() > 0 && RowOf<trade::CustomerInfoRow>(info, 0).kind == '1') {
    platform::MessageBox(this, "机构户请到营业部进行风险承受能力评估。", "提示", platform::MB_OK | platform::MB_ICONWARNING);
    return false;
  }
  // A person takes the questionnaire now; the order goes on once it gave a grade.
  platform::MessageBox(this, "您尚未做投资人风险承受能力评估，请先进行评测然后才能正常交易", "提示", platform::MB_OK);
  services::CRiskGradeDlg questionnaire(owner_, this, round_.TimeoutMs());
  return questionnaire.exec() == QDialog::Accepted;
}

bool CFoundBuy::ConfirmRiskMatch() {
  const int fundGrade = code_->GetRiskGrade();
  const CResultTable& risk = owner_.Document().m_CustomerRisk;
  const int customerGrade = risk.GetSize() > 0 ? RowOf<trade::CustomerRiskRow>(risk, 0).grade : 0;
  if (fundGrade <= customerGrade) return true;
  shell::CRiskTables names;
  owner_.LoginResult().CopyRiskTables(names);
  const std::string* customerName = names.GetUserRiskName(customerGrade);
  const std::string* fundName = names.GetFundRiskName(fundGrade);
  const std::string shown = Utf8(code_->currentText());
  const std::string text =
      customerName && fundName
          ? platform::Printf("您的风险等级为%s,\"%s\"的风险等级为%s,是否继续操作？", customerName->c_str(), shown.c_str(),
                             fundName->c_str())
          : platform::Printf("您的风险等级为%d,\"%s\"的风险等级为%d,是否继续操作？", customerGrade, shown.c_str(), fundGrade);
  return platform::MessageBox(this, text, "风险提示", platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
}

void CFoundBuy::SubmitOrder() {
  const bool asksRisk = mode_ <= 2;
  if (asksRisk && !EnsureRiskAssessment()) return;
  trade::FundOrder order;
  order.business = business_;
  order.fundAccount = owner_.FundAccount();
  if (!code_->GetCode(order.code)) {
    code_->setFocus();
    return;
  }
  order.registrarNo = code_->GetRegistrarNo();
  order.productId = code_->GetProductId();
  const std::string typed = Utf8(amount_->text());
  order.amountText = typed;
  if (mode_ != 4 && !trade::ParseFundAmount(typed)) {
    amount_->clear();
    amount_->setFocus();
    return;
  }
  if (asksRisk && !ConfirmRiskMatch()) return;
  std::string targetCode;
  if (mode_ == 3) {
    order.targetProductId = target_->GetProductId();
    if (!target_->GetCode(targetCode) || order.targetProductId < 1) {
      target_->setFocus();
      return;
    }
  }
  order.dividendMode = ChosenCode(*dividend_, '0');
  order.largeRedeemMode = ChosenCode(*largeRedeem_, '1');
  const std::string modeName = mode_ == 2   ? shell::GetLargeRedeemModeName(order.largeRedeemMode)
                               : mode_ == 4 ? shell::GetDividendModeName(order.dividendMode)
                                            : std::string();
  const OrderConfirmation box = ConfirmationOf(business_, platform::AnsiToUtf8(order.code),
                                               platform::AnsiToUtf8(targetCode), typed, modeName, LocalHour());
  if (platform::MessageBox(this, box.text, box.caption, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
      platform::IDYES) {
    amount_->setFocus();
    return;
  }
  if (orderPassword_->isChecked() && !owner_.ConfirmTradePassword(this, "验证交易密码后，才能发送委托指令。")) return;
  const std::optional<TradeRequest> request = trade::FundBusinessRequest(order);
  if (!request) {
    amount_->setFocus();
    return;
  }
  const int sent = Submit(*request);
  amount_->clear();
  CRequestWaitDlg wait(this);
  wait.SetText(QString::fromUtf8(kWaitText));
  round_.Run(sent, wait);
}

void CFoundBuy::OnAnswer(std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  if (!head.IsValid()) return;
  const uint8_t code = head.FunctionCode();
  if (code == kTradeFunds) {
    if (head.Status() != 0) return;
    owner_.Document().m_Funds.FillFromAnswer(answer);
    if (ModeBuys()) ShowAvailableFunds();
    return;
  }
  if (code != trade::FundBusinessCode(business_)) return;
  // An answer after the wait gave up shows nothing.
  if (!round_.Waiting() || round_.Take() != session::AnswerFit::kAwaited) return;
  if (head.Status() != 0) {
    const std::string refusal = queries::RefusalText(answer);
    const std::string text =
        refusal == kNoRegistrarAccount ? platform::Printf("%s, %s", refusal.c_str(), "请先进行基金开户。") : refusal;
    platform::MessageBox(this, text, kAnswerCaption, platform::MB_OK);
    return;
  }
  trade::FundBusinessAnswer taken{};
  std::memcpy(&taken, answer.data(), std::min(answer.size(), sizeof taken));
  const std::string fundCode = queries::FieldText(taken.fundCode), number = queries::FieldText(taken.orderNumber);
  const std::string text =
      ModeBuys() ? platform::Printf("基 金 代 码：%s\r\n\r\n委 托 金 额：%.2f \r\n\r\n   委 托 号：%s", fundCode.c_str(),
                                    taken.amount, number.c_str())
                 : platform::Printf("基 金 代 码：%s\r\n\r\n委 托 号：%s", fundCode.c_str(), number.c_str());
  platform::MessageBox(this, text, kModes[mode_].resultCaption, platform::MB_OK);
  if (ModeBuys()) SendQuery();
  else SubmitToFrame(NewRequest(kTradeFundShares));
  code_->setFocus();
}

void CFoundBuy::OnClear() {
  shareRow_ = -1;
  code_->setEditText({});
  target_->setEditText({});
  amount_->clear();
  nav_->clear();
  code_->setFocus();
}

}  // namespace funds
