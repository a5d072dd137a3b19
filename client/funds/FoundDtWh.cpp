/*
 * Shows the regular-investment agreements held in the document, joined by product id with the fund
 * information for their names. Free functions build the filter entries, the passing rows and the
 * cells; the page keeps the entries and the shown rows beside its widgets, so box indexes and list
 * lines can be led back to data. An answer runs ShowResult, which rebuilds the entries, then the
 * boxes, then the list; a filter change rebuilds only the list. The add and change buttons wait
 * for the fund information, and an accepted dialog asks for the agreements again.
 */
#include "client/funds/FoundDtWh.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

#include "client/funds/InvestPlanDlg.h"
#include "client/queries/RecordText.h"
#include "client/shell/AgreementDlg.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/ColorLabel.h"
#include "client/widgets/SkinKit.h"
#include "client/widgets/SortReportListCtrl.h"
#include "common/trade/FundRequests.h"
#include "common/trade/TradeCodes.h"
#include "platform/Printf.h"
#include "platform/ProgramFolder.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

namespace funds {
namespace {

constexpr const char* kAll = "全部";
// Stands in for a fund name not yet found, and labels the add and change buttons until the fund
// information arrives.
constexpr const char* kLoading = "读取中...";
// The order must match the cells PlanCells returns, 14 in each, the last one empty.
constexpr const char* kTitles[] = {"登记公司", "基金代码", "基金名称",   "收费方式", "交易行为",
                                   "委托金额", "份额折扣比率", "协议代码", "协议状态", "周期类型",
                                   "下一扣款日", "协议期限", "扣款失败次数", ""};
// Zero-based place of the agreement code in kTitles and PlanCells. GetSelectedRow reads this cell,
// so the number must move with the column.
constexpr int kCodeColumn = 7;
constexpr int kListTop = 62;

QString U(const char* text) { return QString::fromUtf8(text); }

// Refills the box with the entries' texts and selects the last entry
// whose text was selected before, else the first.
void RefillBox(QComboBox& box, const std::vector<PlanFilterEntry>& entries) {
  const QString before = box.currentText();
  // Without the blocker, clear and setCurrentIndex would signal a filter change and refill the
  // list while the boxes and their entries are still out of step.
  const QSignalBlocker quiet(&box);
  box.clear();
  int selected = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    box.addItem(QString::fromStdString(entries[i].text));
    if (QString::fromStdString(entries[i].text) == before) selected = static_cast<int>(i);
  }
  box.setCurrentIndex(entries.empty() ? -1 : selected);
}

}  // namespace

std::string FundNameOf(const CResultTable& fundInfo, int32_t productId, FundNamePart part) {
  for (const trade::FundInfoRow& fund : fundInfo.Rows<trade::FundInfoRow>()) {
    if (fund.productId != productId) continue;
    switch (part) {
      case FundNamePart::Registrar:
        // This continue belongs to the for loop, so a later row of the same product may still
        // supply the name. Code and name come from the first matching row, even when empty.
        if (fund.registrarName[0] == 0) continue;
        return queries::FieldText(fund.registrarName);
      case FundNamePart::Code: return queries::FieldText(fund.code);
      case FundNamePart::Name: return queries::FieldText(fund.name);
    }
  }
  return kLoading;
}

std::vector<PlanFilterEntry> CompanyFilterEntries(std::span<const trade::InvestPlanRow> plans,
                                                  const CResultTable& fundInfo) {
  std::vector<PlanFilterEntry> entries{{kAll, 0}};
  for (const trade::InvestPlanRow& plan : plans) {
    // Registrars are told apart by number, not by name, so two products of one registrar give one
    // entry. The search skips the first entry, whose number 0 would otherwise hide a registrar
    // numbered 0.
    const bool known = std::any_of(entries.begin() + 1, entries.end(),
                                   [&](const PlanFilterEntry& e) { return e.registrarNo == plan.registrarNo; });
    if (!known) entries.push_back({FundNameOf(fundInfo, plan.productId, FundNamePart::Registrar), plan.registrarNo});
  }
  return entries;
}

std::vector<PlanFilterEntry> StatusFilterEntries(std::span<const trade::InvestPlanRow> plans) {
  std::vector<PlanFilterEntry> entries{{kAll, 0}};
  for (const trade::InvestPlanRow& plan : plans) {
    const std::string status = queries::FieldText(plan.status);
    const bool known =
        std::any_of(entries.begin() + 1, entries.end(), [&](const PlanFilterEntry& e) { return e.text == status; });
    // Statuses are compared by text alone; the registrar number stays 0 and is not read for this
    // filter.
    if (!known) entries.push_back({status, 0});
  }
  return entries;
}

std::vector<trade::InvestPlanRow> FilterPlans(std::span<const trade::InvestPlanRow> plans,
                                              std::span<const PlanFilterEntry> companies, int company,
                                              std::span<const PlanFilterEntry> statuses, int status) {
  // The sign is tested before the cast, since -1 as size_t would be a huge number.
  auto chosen = [](int index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; };
  std::vector<trade::InvestPlanRow> passed;
  if (!chosen(company, companies.size()) || !chosen(status, statuses.size())) return passed;
  for (const trade::InvestPlanRow& plan : plans) {
    // The box index is also the entry index: with entries for all, registrar 5 and registrar 8,
    // index 2 keeps the rows of registrar 8. A row has to pass both filters.
    if (company > 0 && plan.registrarNo != companies[company].registrarNo) continue;
    if (status > 0 && queries::FieldText(plan.status) != statuses[status].text) continue;
    passed.push_back(plan);
  }
  return passed;
}

std::vector<std::string> PlanCells(const trade::InvestPlanRow& plan, const CResultTable& fundInfo) {
  // A discount of zero, or one too small to matter, means no reduction and shows as 1.00; 0.8
  // shows as 0.80.
  const double discount = plan.discount < 0.0000001f ? 1.0 : plan.discount;
  return {FundNameOf(fundInfo, plan.productId, FundNamePart::Registrar),
          FundNameOf(fundInfo, plan.productId, FundNamePart::Code),
          FundNameOf(fundInfo, plan.productId, FundNamePart::Name),
          queries::FieldText(plan.chargeMode),
          queries::FieldText(plan.behaviour),
          platform::Printf("%.2f", static_cast<double>(plan.amount)),
          platform::Printf("%.2f", discount),
          queries::FieldText(plan.code),
          queries::FieldText(plan.status),
          queries::FieldText(plan.cycleType),
          queries::FieldText(plan.nextDate),
          queries::FieldText(plan.endDate),
          platform::Printf("%d", plan.failures),
          ""};
}

// The status text must match exactly; a status other than these two lets the change go on.
std::optional<std::string> CanModifyPlan(const trade::InvestPlanRow& plan) {
  const std::string status = queries::FieldText(plan.status);
  if (status == "申请取消") return "[申请取消]的协议不允许修改";
  if (status == "到期扣款") return "协议状态为[到期扣款]时，不允许修改";
  return std::nullopt;
}

CFoundDtWh::CFoundDtWh(CPageServices& owner, QWidget* parent)
    : CRequestPage(owner, parent),
      company_(platform::MakeControl<QComboBox>(this, kCompanyFilterId)),
      status_(platform::MakeControl<QComboBox>(this, kStatusFilterId)),
      add_(widgets::MakeButton(this, U(kLoading), kAddId, owner.Skinned())),
      modify_(widgets::MakeButton(this, U(kLoading), kModifyId, owner.Skinned())),
      delete_(widgets::MakeButton(this, U("删除"), kDeleteId, owner.Skinned())),
      list_(platform::MakeControl<CSortReportListCtrl>(this, kListId)) {
  platform::MakeLabel(this, "查询条件：", 1224)->setGeometry(5, 5, 100, 23);
  platform::MakeLabel(this, "基金公司", 1221)->setGeometry(110, 5, 62, 23);
  platform::MakeLabel(this, "协议状态", 1086)->setGeometry(294, 5, 60, 23);
  company_->setGeometry(174, 1, 100, 23);
  status_->setGeometry(356, 1, 100, 23);
  MakeStatusLabel(QString())->setGeometry(2, 38, 248, 17);
  StyleList(*list_);
  add_->setEnabled(false);
  modify_->setEnabled(false);
  delete_->setEnabled(false);
  delete_->hide();
  connect(company_, &QComboBox::currentIndexChanged, this, [this] { OnFilterChange(); });
  connect(status_, &QComboBox::currentIndexChanged, this, [this] { OnFilterChange(); });
  connect(add_, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(modify_, &QPushButton::clicked, this, [this] { OnModify(); });
  connect(delete_, &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnModify(); });
  // The fund information may have arrived before the page was built; then the buttons are enabled
  // here without waiting for WM_FUNDINFO_READY.
  if (owner_.Document().m_FundInfo.GetSize() > 0) OnFundInfoReady();
  ShowResult();
}

void CFoundDtWh::QueryPlans() { SubmitToFrame(NewRequest(kTradeInvestmentPlans)); }

void CFoundDtWh::SendQuery() {
  QueryPlans();
  // When no order request can be built, only the agreements are asked for.
  if (const auto orders = trade::FundDateRangeRequest(kTradeFundOrders, owner_.FundAccount(), 0, 0)) {
    SubmitToFrame(*orders);
  }
}

platform::LRESULT CFoundDtWh::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == WM_FUNDINFO_READY) {
    OnFundInfoReady();
    return 0;
  }
  return CRequestPage::WindowProc(message, wParam, lParam);
}

std::vector<trade::InvestPlanRow> CFoundDtWh::DocumentPlans() const {
  return owner_.Document().m_InvestmentPlans.Rows<trade::InvestPlanRow>();
}

// Both entry lists and both boxes are renewed before the list is filled, because FillPlanList uses
// the box indexes to look into the entries.
void CFoundDtWh::ShowResult() {
  const std::vector<trade::InvestPlanRow> plans = DocumentPlans();
  companies_ = CompanyFilterEntries(plans, owner_.Document().m_FundInfo);
  statuses_ = StatusFilterEntries(plans);
  RefillBox(*company_, companies_);
  RefillBox(*status_, statuses_);
  FillPlanList();
}

void CFoundDtWh::OnFilterChange() { FillPlanList(); }

void CFoundDtWh::FillPlanList() {
  // The rows are kept as shown: GetSelectedRow searches them, and Layout and OnModify test whether
  // there are any.
  shown_ = FilterPlans(DocumentPlans(), companies_, company_->currentIndex(), statuses_, status_->currentIndex());
  std::vector<std::vector<std::string>> rows;
  for (const trade::InvestPlanRow& plan : shown_) rows.push_back(PlanCells(plan, owner_.Document().m_FundInfo));
  FillList(*list_, kTitles, rows);
  SetStatus(QString::fromStdString(
                rows.empty() ? std::string("基金定期定额协议查询，共 0 条。可选择右边的操作:")
                             : platform::Printf("基金定期定额协议查询，共 %ld 条记录。可选择右边的操作:",
                                                static_cast<long>(rows.size()))),
            Qt::black);
  add_->show();
  modify_->setVisible(!rows.empty());
  // The button positions depend on whether the list is empty, so they are set again after each
  // fill.
  Layout();
}

void CFoundDtWh::OnFundInfoReady() {
  // Names that were still placeholders, in the list and in the company filter, are looked up
  // again.
  ShowResult();
  // The message can arrive while the dialog's own event loop runs; the page receives it and passes
  // it on.
  if (openDialog_) openDialog_->OnFundInfoReady();
  add_->setEnabled(true);
  modify_->setEnabled(true);
  add_->setText(U("新增"));
  modify_->setText(U("修改"));
}

// Mode 0 adds an agreement and mode 1 changes the given one.
bool CFoundDtWh::RunPlanDialog(int mode, const trade::InvestPlanRow& row) {
  CInvestPlanDlg dialog(owner_, mode, row, this);
  openDialog_ = &dialog;
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // The dialog lives on this stack frame, so the pointer must be cleared before the function
  // returns.
  openDialog_ = nullptr;
  return accepted;
}

void CFoundDtWh::OnAdd() {
  CAgreementDlg agreement(this, platform::ProgramFolder(), owner_.Skinned() ? 1 : 0);
  // Unless the agreement text is accepted, the plan dialog does not open.
  if (agreement.exec() != QDialog::Accepted) return;
  if (RunPlanDialog(0, trade::InvestPlanRow{})) QueryPlans();
}

// The line stands for the agreement it shows, also after a sort: its
// agreement code finds the row.
std::optional<trade::InvestPlanRow> CFoundDtWh::GetSelectedRow() const {
  QTreeWidgetItem* item = list_->currentItem();
  // An item can be current without being selected, so both are required.
  if (item == nullptr || !item->isSelected()) return std::nullopt;
  const std::string code = list_->CellText(list_->indexOfTopLevelItem(item), kCodeColumn);
  for (const trade::InvestPlanRow& plan : shown_) {
    if (queries::FieldText(plan.code) == code) return plan;
  }
  return std::nullopt;
}

void CFoundDtWh::OnModify() {
  // A double click on the list also leads here, past the button, so the button's state has to be
  // tested again.
  if (!modify_->isEnabled() || shown_.empty()) return;
  const std::optional<trade::InvestPlanRow> row = GetSelectedRow();
  if (!row) {
    platform::MessageBox(this, "请选中一条记录", "提示", platform::MB_OK | platform::MB_ICONINFORMATION);
    return;
  }
  if (const auto refusal = CanModifyPlan(*row)) {
    platform::MessageBox(this, *refusal, "提示", platform::MB_OK);
    return;
  }
  if (RunPlanDialog(1, *row)) QueryPlans();
}

void CFoundDtWh::OnDelete() {
  platform::MessageBox(this, "如需终止基金定时定额协议，必须本人临柜办理终止手续", "提示", platform::MB_OK);
}

void CFoundDtWh::Layout() {
  // With no rows the change button is hidden and the buttons sit 40 pixels further left.
  const bool empty = shown_.empty();
  add_->setGeometry(empty ? 340 : 380, 33, 74, 22);
  modify_->setGeometry(empty ? 434 : 474, 33, 74, 22);
  delete_->setGeometry(empty ? 528 : 568, 33, 62, 22);
  // The list takes the space below the top strip; in a window less than 62 pixels high its height
  // is 0, not negative.
  list_->setGeometry(0, kListTop, width(), std::max(0, height() - kListTop));
}

void CFoundDtWh::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void CFoundDtWh::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  painter.setPen(Qt::black);
  // The line lies at 32, between the filter row and the buttons that begin at 33.
  painter.drawLine(0, kListTop - 30, width(), kListTop - 30);
}

}  // namespace funds
