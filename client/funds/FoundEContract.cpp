/*
 * Runs the page on which a customer signs contracts for managed plans and looks through those
 * already signed. Three queries fill it: the agreement answer reveals the controls, and the two
 * list answers fill planRows_ and contractRows_ together with their list controls. Once both lists
 * are complete, the signed plans are taken out of the plan list. A signing passes through the
 * customer check, the disclosure dialog and the grade comparison before its request goes out, and
 * its answer queries both lists again. A row number in a list control is also the index into its
 * vector, so the two have to be refilled together and in the same order.
 */
#include "client/funds/FoundEContract.h"

#include <QDesktopServices>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "client/funds/FoundDtWh.h"
#include "client/funds/PlanDisclosureDlg.h"
#include "client/shell/LoginResult.h"
#include "client/queries/QueryAnswer.h"
#include "client/queries/RecordText.h"
#include "client/services/RiskGradeDlg.h"
#include "client/session/RequestRound.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/CodeTables.h"
#include "client/shell/ColorLabel.h"
#include "client/shell/CustomerFacts.h"
#include "client/shell/FirmPages.h"
#include "client/shell/RiskTables.h"
#include "client/widgets/SkinKit.h"
#include "client/widgets/SortReportListCtrl.h"
#include "common/trade/FundRequests.h"
#include "common/trade/GatewayTexts.h"
#include "common/trade/PlanPages.h"
#include "common/trade/TradeCodes.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

namespace funds {
namespace {

constexpr const char* kPlanTitles[] = {"登记公司名称", "集合管理计划代码", "集合管理计划名称", ""};
// SignedContractCells returns its cells in this order. Columns 1 and 2 are also used by number in
// OnFundInfoReady and OnContractMenu, and kPrintColumns picks from these positions, so a moved
// column has to be changed in all of them.
constexpr const char* kContractTitles[] = {
    "资金帐号",     "登记公司名称",     "集合管理计划", "合同类型",           "有效期限",
    "风险揭示书签署时间", "合同签署时间", "合同状态",     "客户签署风险揭示书", "客户风险承受能力匹配情况",
    "客户风险评级结果", "备注"};
constexpr const char* kPrintTitles[] = {"登记公司名称", "集合管理计划", "风险揭示书签署时间", "合同签署时间",
                                        "合同状态",     "客户签署风险揭示书", "客户风险承受能力匹配情况"};
// Positions in kContractTitles, one for each title of kPrintTitles and in the same order. The
// account, contract kind, validity, risk grade and remark are left off the printout.
constexpr int kPrintColumns[] = {1, 2, 5, 6, 7, 8, 9};
constexpr const char* kAnswerCaption = "业务处理结果";
constexpr const char* kNoPlansText = "您目前没有理财产品需要签署电子合同。";
constexpr const char* kNoContractsText = "您目前暂无已签署的电子合同。";
constexpr const char* kBannerFace = "楷体_GB2312";
constexpr char kAgentBizType[] = "7";

QString U(const char* text) { return QString::fromUtf8(text); }

// The decimal number at the start of a field.
template <size_t N>
long NumberOf(const char (&field)[N]) {
  // strtol needs a terminated string, which the copy supplies. A field that is empty or does not
  // start with a number gives 0, which callers then look up like any other code.
  return std::strtol(std::string(trade::FieldView(field)).c_str(), nullptr, 10);
}

// The bound comes from the array itself, so a longer table needs no change here. A code outside
// the table becomes an empty cell.
template <size_t N>
std::string TextAt(const char* const (&texts)[N], long index) {
  return index >= 0 && static_cast<size_t>(index) < N ? texts[index] : "";
}

// Splits packed decimal numbers: date 20240315 and time 93005 give year 2024, month 3, day 15, 9
// hours, 30 minutes and 5 seconds. Without seconds the last figure is still printed, as 0, so both
// forms have the same layout.
std::string Moment(long date, long time, bool withSeconds) {
  return platform::Printf("%ld年%ld月%ld日%ld时%ld分%ld秒", date / 10000, date / 100 % 100, date % 100, time / 10000,
                          time / 100 % 100, withSeconds ? time % 100 : 0L);
}

}  // namespace

// The last cell is empty to match the untitled fourth column of kPlanTitles.
std::vector<std::string> ContractProductCells(const trade::ContractProductRow& plan, const CResultTable& fundInfo) {
  return {FundNameOf(fundInfo, plan.productId, FundNamePart::Registrar), queries::FieldText(plan.planCode),
          queries::FieldText(plan.planName), ""};
}

// Turns the coded fields of one contract into display text, a cell for each entry of
// kContractTitles. The disclosure time and the signing time both come from signDate and signTime;
// only the second shows the seconds.
std::vector<std::string> SignedContractCells(const trade::SignedContractRow& contract, const CResultTable& fundInfo,
                                             const shell::CRiskTables& risks) {
  const long date = NumberOf(contract.signDate);
  const long time = NumberOf(contract.signTime);
  // The result is a pointer that may be null for a grade without a name; the cell is then left
  // empty.
  const std::string* grade = risks.GetUserRiskName(static_cast<int>(NumberOf(contract.riskGrade)));
  const std::string remark = queries::FieldText(contract.remark);
  // The kind is a single character without a terminator, so it is made into a small string that
  // NumberOf can read: '1' becomes 1.
  const char kind[2] = {contract.kind, 0};
  return {queries::FieldText(contract.fundAccount),
          FundNameOf(fundInfo, contract.productId, FundNamePart::Registrar),
          queries::FieldText(contract.planCode) + "－" + queries::FieldText(contract.planName),
          TextAt(shell::kContractKindTexts, NumberOf(kind)),
          platform::Printf("%d年%d月%d日", contract.validity / 10000, contract.validity / 100 % 100,
                           contract.validity % 100),
          Moment(date, time, false),
          Moment(date, time, true),
          TextAt(shell::kCheckStateTexts, NumberOf(contract.contractState)),
          TextAt(shell::kDisclosureStateTexts, NumberOf(contract.disclosureState)),
          TextAt(shell::kRiskMatchTexts, NumberOf(contract.riskMatchState)),
          grade ? *grade : std::string(),
          remark.empty() ? std::string("无内容") : remark};
}

// Plans are matched to contracts by product id alone, not by plan code. The vector is taken by
// value, so the caller's rows change only if it moves them in and assigns the result back. Without
// contracts every plan stays.
std::vector<trade::ContractProductRow> RemoveSignedPlans(std::vector<trade::ContractProductRow> plans,
                                                         std::span<const trade::SignedContractRow> contracts) {
  std::erase_if(plans, [&](const trade::ContractProductRow& plan) {
    return std::any_of(contracts.begin(), contracts.end(),
                       [&](const trade::SignedContractRow& contract) { return contract.productId == plan.productId; });
  });
  return plans;
}

// The values are positional: entry 10 is the validity date, 16 the risk match and 17 the
// customer's grade. The empty strings hold the places of fields that are not filled, so none may
// be dropped, or the later values would slide into the wrong fields.
std::optional<std::vector<std::string>> ContractSigningValues(const trade::ContractProductRow& plan,
                                                              const std::string& fundAccount,
                                                              const std::string& riskMatchText, int customerGrade) {
  const std::optional<int> limit = trade::ContractValidityDate(plan);
  if (!limit) return std::nullopt;
  // The length is tested before the second character is read. "10" matches and sends "1"; "11",
  // "1" and an empty text all send "2".
  const bool matches = riskMatchText.size() >= 2 && riskMatchText[1] == '0';
  return std::vector<std::string>{"0",
                                  "",
                                  fundAccount,
                                  "",
                                  "",
                                  std::string(trade::FieldView(plan.planCode)),
                                  std::to_string(plan.productId),
                                  std::string(trade::FieldView(plan.planName)),
                                  "",
                                  "",
                                  std::to_string(*limit),
                                  "",
                                  "",
                                  "",
                                  "",
                                  "1",
                                  matches ? "1" : "2",
                                  std::to_string(customerGrade)};
}

// The empty-result text is tested first because its meaning depends on the function that was
// asked. For a function outside the three queries, such as the signing, it gives kNothing and the
// page stays as it is.
ContractRefusalShown ReadContractRefusal(uint8_t function, const std::string& refusal) {
  using trade::GatewayText;
  if (trade::Says(refusal, GatewayText::kNoResult)) {
    switch (function) {
      case kTradeSignedContracts: return {ContractRefusal::kNoContracts, {}};
      case kTradeContractProducts: return {ContractRefusal::kNoPlans, {}};
      case kTradeSignatureAgreement: return {ContractRefusal::kNoAgreement, {}};
      default: return {};
    }
  }
  // The gateway's own text is kept and the hint is added behind it, whereas an already signed plan
  // gets a wholly new text.
  if (trade::Says(refusal, GatewayText::kNoRegistrarAccount)) return {ContractRefusal::kBox, refusal + "，请先进行基金开户。"};
  if (trade::Says(refusal, GatewayText::kPlanSigned)) {
    return {ContractRefusal::kBox, "您已经签署了该集合资产管理计划，不必重复签署"};
  }
  return {ContractRefusal::kBox, refusal};
}

// Builds the controls in their starting state: the banner visible, everything else hidden, and the
// lists and buttons disabled until answers arrive.
CFoundEContract::CFoundEContract(CPageServices& owner, QWidget* parent)
    : CRequestPage(owner, parent),
      banner_(platform::MakeControl<CColorLabel>(this, kBannerId, owner.Skinned())),
      planCount_(platform::MakeControl<CColorLabel>(this, kPlanCountId, owner.Skinned())),
      sign_(widgets::MakeButton(this, U("签署电子签名合同"), kSignId, owner.Skinned())),
      plans_(platform::MakeControl<CSortReportListCtrl>(this, kPlanListId)),
      contractCount_(platform::MakeControl<CColorLabel>(this, kContractCountId, owner.Skinned())),
      print_(widgets::MakeButton(this, U("签署情况打印"), kPrintId, owner.Skinned())),
      contracts_(platform::MakeControl<CSortReportListCtrl>(this, kContractListId)),
      printList_(platform::MakeControl<CSortReportListCtrl>(this, kPrintListId)) {
  banner_->SetLabelFont(150, 700, false, false, kBannerFace);
  ShowBanner("您好，欢迎访问电子合同界面!", Qt::black);
  for (CSortReportListCtrl* list : {plans_, contracts_, printList_}) {
    StyleList(*list);
    // Sorting would reorder the rows on screen but not planRows_ and contractRows_, and a double
    // click could then sign a different plan from the one shown.
    list->SetSortable(false);
    // Several plans can be marked at once; OnSignButton signs them one after the other.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEnabled(false);
  }
  plans_->ResetColumns(kPlanTitles, Qt::AlignRight);
  contracts_->ResetColumns(kContractTitles, Qt::AlignRight);
  printList_->ResetColumns(kPrintTitles, Qt::AlignRight);
  // These stay hidden until the agreement query succeeds and ShowAll runs. List answers that come
  // earlier fill the controls while they are out of sight.
  for (QWidget* control : std::initializer_list<QWidget*>{planCount_, sign_, plans_, contractCount_, print_,
                                                          contracts_, printList_}) {
    control->hide();
  }
  sign_->setEnabled(false);
  print_->setEnabled(false);
  contracts_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(sign_, &QPushButton::clicked, this, [this] { OnSignButton(); });
  connect(print_, &QPushButton::clicked, this, [this] { OnPrint(); });
  // The clicked item is turned back into its row number, which SignProduct uses as the index into
  // planRows_.
  connect(plans_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { SignProduct(plans_->indexOfTopLevelItem(item)); });
  connect(contracts_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The row is held by a persistent index: an answer that refills the
    // list while the menu is open drops it, and the choice then opens
    // nothing rather than another contract's page.
    const QPersistentModelIndex row(contracts_->indexAt(at));
    if (!row.isValid()) return;
    QMenu menu(this);
    QAction* disclosure = menu.addAction(U("查看电子风险揭示书"));
    QAction* contract = menu.addAction(U("查看电子合同文本"));
    QAction* chosen = menu.exec(contracts_->viewport()->mapToGlobal(at));
    if ((chosen == disclosure || chosen == contract) && row.isValid()) {
      OnContractMenu(row.row(), chosen == disclosure ? 1 : 2);
    }
  });
}

void CFoundEContract::ShowBanner(const char* text, const QColor& colour) {
  banner_->setText(U(text));
  banner_->SetLabel(colour, palette().color(QPalette::Button), QString(), 0);  // left-aligned
}

// The answers may be handled in either order; the completion flags in OnAnswer make the two lists
// wait for each other.
void CFoundEContract::SendQuery() {
  QuerySignAgreement();
  QueryProducts();
  QueryContracts();
}

// The values must stand in the order of the field definitions. Both the head and the encoded bytes
// are optional, and if either is empty no request goes out.
void CFoundEContract::SendFieldList(uint8_t code, std::span<const trade::RequestFieldDef> fields,
                                    const std::vector<std::string>& values) {
  const auto head = trade::FundAccountRequest(code, owner_.FundAccount());
  const auto bytes = head ? trade::FieldListRequestBytes(*head, fields, values) : std::nullopt;
  if (bytes) owner_.SendFieldListRequest(*bytes, GetHandle());
}

void CFoundEContract::QuerySignAgreement() {
  SendFieldList(kTradeSignatureAgreement, trade::SignatureAgreementQueryFields, {"", kAgentBizType});
}

void CFoundEContract::QueryProducts() {
  SendFieldList(kTradeContractProducts, trade::ContractProductQueryFields, {""});
}

void CFoundEContract::QueryContracts() { Submit(NewRequest(kTradeSignedContracts)); }

// Fund information and id types are announced by messages rather than by answers to this page.
// Everything else, including the messages that carry answers, goes on to the base class.
platform::LRESULT CFoundEContract::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == WM_FUNDINFO_READY) {
    OnFundInfoReady();
    return 0;
  }
  if (message == WM_IDTYPES_READY) {
    OnIdTypesReady();
    return 0;
  }
  return CRequestPage::WindowProc(message, wParam, lParam);
}

// Only kBox interrupts the customer with a message box. The other kinds change the banner or a
// count line in place, and kNoAgreement leaves the hidden controls hidden.
void CFoundEContract::OnRefusal(uint8_t code, const std::string& text) {
  const ContractRefusalShown shown = ReadContractRefusal(code, text);
  switch (shown.kind) {
    case ContractRefusal::kNothing: return;
    case ContractRefusal::kNoContracts:
      contracts_->DeleteAllRows();
      contractCount_->setText(U(kNoContractsText));
      return;
    case ContractRefusal::kNoPlans:
      plans_->DeleteAllRows();
      planCount_->setText(U(kNoPlansText));
      return;
    case ContractRefusal::kNoAgreement: ShowBanner("您好！您尚未签署电子签名约定书，请临柜签署。", Qt::black); return;
    case ContractRefusal::kBox: platform::MessageBox(this, shown.text, kAnswerCaption, platform::MB_OK); return;
  }
}

void CFoundEContract::OnAnswer(std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  if (!head.IsValid()) return;
  const uint8_t code = head.FunctionCode();
  // Tested before the status, so that a refusal of some other function never opens a box on this
  // page.
  if (code != kTradeContractSigning && code != kTradeSignedContracts && code != kTradeContractProducts &&
      code != kTradeSignatureAgreement) {
    return;
  }
  if (head.Status() != 0) {
    OnRefusal(code, queries::RefusalText(answer));
    return;
  }
  CClientDoc& document = owner_.Document();
  switch (code) {
    case kTradeSignatureAgreement:
      ShowBanner("您好！您已经签署电子签名约定书。", QColor(0, 0, 255));
      ShowAll();
      break;
    case kTradeContractProducts:
      document.m_ContractProducts.FillFromAnswer(answer);
      // A list can take more than one answer. Until the table is complete the rows already on the
      // page stay untouched, and then they are replaced in one go.
      if (!document.m_ContractProducts.IsComplete()) break;
      planRows_.clear();
      for (const auto& plan : document.m_ContractProducts.Rows<trade::ContractProductRow>()) {
        // Only plans marked as offered get into planRows_, so the count line and the sign button
        // go by these rows and not by all the rows received.
        if (plan.offered == '1') planRows_.push_back(plan);
      }
      FillPlanList();
      planListComplete_ = true;
      // Whichever list completes second starts the removal; the first one finds the other flag
      // still false and only fills its own control.
      if (contractListComplete_) RemoveSigned();
      break;
    case kTradeSignedContracts:
      document.m_Contracts.FillFromAnswer(answer);
      if (!document.m_Contracts.IsComplete()) break;
      contractRows_.clear();
      for (const auto& contract : document.m_Contracts.Rows<trade::SignedContractRow>()) {
        if (contract.kind == '1') contractRows_.push_back(contract);
      }
      FillContractList();
      contractListComplete_ = true;
      if (planListComplete_) RemoveSigned();
      break;
    // A successful signing changes both lists, so both are asked for again and the plan moves over
    // when the new answers are in.
    case kTradeContractSigning:
      QueryProducts();
      QueryContracts();
      break;
  }
}

// Every control up to the print list comes into view; the print list
// stays hidden.
void CFoundEContract::ShowAll() {
  for (QWidget* control : std::initializer_list<QWidget*>{planCount_, sign_, plans_, contractCount_, print_,
                                                          contracts_}) {
    control->show();
  }
  plans_->setEnabled(true);
  contracts_->setEnabled(true);
  Layout();
}

// Rebuilds the control from planRows_, so row i shows planRows_[i]. The count line and the sign
// button are set here too, which keeps them right after RemoveSigned as well.
void CFoundEContract::FillPlanList() {
  const CResultTable& fundInfo = owner_.Document().m_FundInfo;
  plans_->DeleteAllRows();
  for (const auto& plan : planRows_) plans_->AddRow(ContractProductCells(plan, fundInfo));
  plans_->AutoSizeColumns();
  sign_->setEnabled(!planRows_.empty());
  planCount_->setText(planRows_.empty() ? U(kNoPlansText)
                                        : U("您目前有%1个集合资产管理计划可以签署电子签名合同。").arg(planRows_.size()));
}

void CFoundEContract::FillContractList() {
  CClientDoc& document = owner_.Document();
  shell::CRiskTables risks;
  owner_.LoginResult().CopyRiskTables(risks);
  contracts_->DeleteAllRows();
  for (const auto& contract : contractRows_) contracts_->AddRow(SignedContractCells(contract, document.m_FundInfo, risks));
  contracts_->AutoSizeColumns();
  print_->setEnabled(!contractRows_.empty());
  if (contractRows_.empty()) {
    contractCount_->setText(U(kNoContractsText));
    return;
  }
  // The printout names one id document for the customer, and it is taken from the last contract.
  // Both fields are set before OnIdTypesReady, which looks the type up by idType_.
  idType_ = std::string(trade::FieldView(contractRows_.back().idType));
  idNumber_ = std::string(trade::FieldView(contractRows_.back().idNumber));
  OnIdTypesReady();
  contractCount_->setText(
      U("您已经签署了%1个电子合同，右击签署流水可查看风险揭示书及合同文本！").arg(contractRows_.size()));
}

// Called both when the contracts arrive and when the id types do, since either can come first. The
// placeholder remains until a type is known and the table has a row for it.
void CFoundEContract::OnIdTypesReady() {
  idName_ = "查询中...";
  if (idType_.empty()) return;
  const long wanted = std::strtol(idType_.c_str(), nullptr, 10);
  const CResultTable& types = owner_.Document().m_IdTypes;
  for (const trade::IdTypeRow& row : types.Rows<trade::IdTypeRow>()) {
    const char number[2] = {row.type, 0};
    // The types are compared as numbers, so "01" finds the row with type '1'. The digit test is
    // needed because strtol turns a letter into 0, which would otherwise match a wanted type of 0.
    if (std::strtol(number, nullptr, 10) == wanted && row.type >= '0' && row.type <= '9') {
      idName_ = queries::FieldText(row.name);
      return;
    }
  }
}

// Both flags are lowered, so the next removal needs a fresh plan list and a fresh contract list.
// After a signing, the new plans are thus compared with the new contracts and not with the old
// ones.
void CFoundEContract::RemoveSigned() {
  planListComplete_ = contractListComplete_ = false;
  planRows_ = RemoveSignedPlans(std::move(planRows_), contractRows_);
  FillPlanList();
}

// Replaces only the registrar cells, column 0 of the plans and column 1 of the contracts, in rows
// that were filled before the fund information was there. The rows themselves stay, and with them
// the customer's selection.
void CFoundEContract::OnFundInfoReady() {
  plans_->setEnabled(true);
  contracts_->setEnabled(true);
  const CResultTable& fundInfo = owner_.Document().m_FundInfo;
  // The loop ends with the shorter of control and vector, so neither is read past its end.
  for (int i = 0; i < plans_->RowCount() && static_cast<size_t>(i) < planRows_.size(); ++i) {
    plans_->topLevelItem(i)->setText(0, QString::fromStdString(
                                            FundNameOf(fundInfo, planRows_[i].productId, FundNamePart::Registrar)));
  }
  for (int i = 0; i < contracts_->RowCount() && static_cast<size_t>(i) < contractRows_.size(); ++i) {
    contracts_->topLevelItem(i)->setText(
        1, QString::fromStdString(FundNameOf(fundInfo, contractRows_[i].productId, FundNamePart::Registrar)));
  }
}

void CFoundEContract::OnSignButton() {
  std::vector<int> chosen;
  for (int i = 0; i < plans_->RowCount(); ++i) {
    if (plans_->topLevelItem(i)->isSelected()) chosen.push_back(i);
  }
  if (chosen.empty()) {
    platform::MessageBox(this,
                         "请选中想要签署电子合同的理财产品进行签约，或者直接双击需要签约的理财产品进行签约",
                         "电子合同签约提示", platform::MB_OK);
    return;
  }
  // The rows are copied first: a signing refills the list.
  std::vector<trade::ContractProductRow> plans;
  for (int row : chosen) {
    if (static_cast<size_t>(row) < planRows_.size()) plans.push_back(planRows_[row]);
  }
  for (const auto& plan : plans) {
    // SignProduct opens modal dialogs, and an answer handled meanwhile can replace planRows_. Each
    // plan is therefore found again by product id, and one that has left the list is skipped.
    const auto at = std::find_if(planRows_.begin(), planRows_.end(),
                                 [&](const auto& held) { return held.productId == plan.productId; });
    if (at != planRows_.end()) SignProduct(static_cast<int>(at - planRows_.begin()));
  }
}

void CFoundEContract::SignProduct(int planRow) {
  if (planRow < 0 || static_cast<size_t>(planRow) >= planRows_.size()) return;
  // A copy, not a reference: the dialogs below let answers in, and a refill of planRows_ would
  // leave a reference dangling.
  const trade::ContractProductRow plan = planRows_[planRow];
  const shell::CustomerFacts customer = shell::ReadCustomerFacts(owner_.Document());
  // Facts that have not arrived are kept apart from a customer without an assessment, who is dealt
  // with next; here the only advice is to try again later.
  if (!customer.known || !customer.riskKnown) {
    platform::MessageBox(this, "未取得客户资料和风险等级，暂时不能签署电子合同，请稍后再试。", "电子合同签约提示",
                         platform::MB_OK | platform::MB_ICONWARNING);
    return;
  }
  // An individual is offered the questionnaire at once, while other customers are only told that
  // an assessment is required. Both ways end here, even after the questionnaire, so the customer
  // has to start the signing again.
  if (!customer.Assessed()) {
    if (!customer.Individual()) {
      platform::MessageBox(this, shell::AssessmentText(shell::AssessmentPrompt::kRequired), "提示",
                           platform::MB_OK | platform::MB_ICONWARNING);
    } else if (platform::MessageBox(this, shell::AssessmentText(shell::AssessmentPrompt::kAskNow), "提示",
                                    platform::MB_OKCANCEL) == platform::IDOK) {
      services::CRiskGradeDlg questionnaire(owner_, this, session::kRequestTimeoutMs);
      questionnaire.exec();
    }
    return;
  }
  std::string riskMatch;
  if (ReadDisclosure(std::string(trade::FieldView(plan.planCode)), riskMatch)) SignContract(plan, riskMatch);
}

// The text is set only when the dialog was accepted; otherwise the caller's string stays unchanged
// and SignProduct stops.
bool CFoundEContract::ReadDisclosure(const std::string& planCode, std::string& riskMatchText) {
  CPlanDisclosureDlg dialog(owner_, planCode, this);
  if (dialog.exec() != QDialog::Accepted) return false;
  riskMatchText = dialog.ResultText();
  return true;
}

void CFoundEContract::SignContract(const trade::ContractProductRow& plan, const std::string& riskMatchText) {
  const CClientDoc& document = owner_.Document();
  const shell::CustomerFacts customer = shell::ReadCustomerFacts(document);
  // The facts are read again because time has passed in the disclosure dialog. If they are no
  // longer known, the grade is -1, which is below any plan grade from 0 up.
  const int customerGrade = customer.known && customer.riskKnown ? customer.grade : -1;
  const int planGrade = shell::FindProductRiskGrade(document, plan.productId);
  // Asks only for plans whose riskCheck is "0" and only when the customer's grade is the lower
  // one: 2 against 3 asks, 3 against 3 does not. The customer may still go on; cancelling ends the
  // signing before anything is sent.
  if (trade::FieldView(plan.riskCheck) == "0" && customerGrade < planGrade) {
    shell::CRiskTables risks;
    owner_.LoginResult().CopyRiskTables(risks);
    const std::string* customerName = risks.GetUserRiskName(customerGrade);
    const std::string* planName = risks.GetFundRiskName(planGrade);
    // Either name may be missing from the tables; an empty string takes its place because %s must
    // not be given a null pointer.
    const std::string text = platform::Printf("您的风险等级[%s]比基金风险[%s]等级低，是否继续签署电子合同",
                                              customerName ? customerName->c_str() : "",
                                              planName ? planName->c_str() : "");
    if (platform::MessageBox(this, text, "提示", platform::MB_OKCANCEL) != platform::IDOK) return;
  }
  const auto values = ContractSigningValues(plan, owner_.FundAccount(), riskMatchText, customerGrade);
  if (!values) {
    platform::MessageBox(this, "该理财产品的有效期限有误，请联系营业部进行处理", kAnswerCaption, platform::MB_OK);
    return;
  }
  SendFieldList(kTradeContractSigning, trade::ContractSigningFields, *values);
}

// Column 2 holds the plan code and name joined by SignedContractCells, and the address is built
// from that text. The list holds UTF-8, so the cell is converted to ANSI first. Items other than 1
// and 2 and rows outside the list are ignored.
void CFoundEContract::OnContractMenu(int contractRow, int item) {
  if (contractRow < 0 || contractRow >= contracts_->RowCount() || (item != 1 && item != 2)) return;
  const std::string cell = platform::Utf8ToAnsi(contracts_->CellText(contractRow, 2));
  const std::optional<std::string> address = trade::PlanReportAddress(shell::FirmWebServer(), cell);
  if (address) {
    OpenAddress(*address);
  } else {
    platform::MessageBox(this, shell::FirmPageProblemText(), "提示", platform::MB_OK | platform::MB_ICONWARNING);
  }
}

void CFoundEContract::OpenAddress(const std::string& address) {
  // Strict mode makes a malformed address an invalid URL, where the tolerant mode would try to
  // correct it.
  QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::StrictMode));
}

// Copies the cells as the contract list shows them into the hidden print list, so the printout
// agrees with the page, including registrar names that are still placeholders.
void CFoundEContract::OnPrint() {
  platform::MessageBox(this, "打印属性中“打印方向” 选 “横向”", "提示", platform::MB_OK);
  printList_->DeleteAllRows();
  for (int row = 0; row < contracts_->RowCount(); ++row) {
    std::vector<std::string> cells;
    for (int column : kPrintColumns) cells.push_back(contracts_->CellText(row, column));
    printList_->AddRow(cells);
  }
  printList_->AutoSizeColumns();
  std::string name;
  const auto& shareholders = owner_.LoginResult().State().shareholders;
  // Without a shareholder record the name in the heading stays empty and the printout goes ahead.
  if (!shareholders.empty()) {
    name = platform::AnsiToUtf8(std::string(trade::FieldView(shareholders.front().name)));
  }
  const std::string account = platform::AnsiToUtf8(owner_.FundAccount());
  // The whole heading is UTF-8: the account, the name and the id number are converted from ANSI,
  // while idName_ is UTF-8 already and must not be converted again.
  const std::string title = platform::Printf(
      "特别提示：以下资料仅供参考，如有出入，以营业部提供的为准。\r\n\r\n　　集合资产管理计划电子签名合同签署情况 \r\n"
      "岚曜证券 %s,资金账号:%s,姓名:%s, %s:%s",
      owner_.LoginResult().BranchName().c_str(), account.c_str(), name.c_str(), idName_.c_str(),
      platform::AnsiToUtf8(idNumber_).c_str());
  PrintList(*printList_, title);
}

// Splits the height between the two lists around m. At a height of 600, m is 324: the plans take
// 228 pixels from 96 down and the contracts 240 from 360 down. On a very low page the differences
// turn negative, so the heights are held at 0.
void CFoundEContract::Layout() {
  const int w = width(), h = height();
  // The heading as tall as its font needs; the buttons kept inside a
  // narrow page.
  banner_->setGeometry(30, 30, 500, std::max(18, banner_->sizeHint().height()));
  planCount_->setGeometry(30, 72, 400, 18);
  // The button stands at 450 on a wide page; at a width of 500 it moves left to 350 and ends 10
  // pixels before the edge.
  sign_->setGeometry(std::min(450, w - 150), 67, 140, 22);
  const int m = (h + 48) / 2;
  plans_->setGeometry(0, 96, w, std::max(0, m - 96));
  contractCount_->setGeometry(30, m + 12, 500, 18);
  print_->setGeometry(std::min(550, w - 130), m + 8, 120, 22);
  contracts_->setGeometry(0, m + 36, w, std::max(0, h - m - 36));
}

void CFoundEContract::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

}  // namespace funds
