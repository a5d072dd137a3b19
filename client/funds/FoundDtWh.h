// The regular-investment agreements page: the customer's agreements,
// filtered by fund company and by status, with "新增" (the agreement text
// first, then the agreement dialog) and "修改" for the chosen agreement.
// Ending an agreement is done at the counter.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/queries/RequestPage.h"
#include "client/shell/ResultTable.h"
#include "common/trade/FundRows.h"

class QComboBox;
class QPushButton;

namespace funds {

class CInvestPlanDlg;

// The registrar name, fund code and fund name of a product id from the
// fund information: the first row of that id ("读取中..." while none is
// held; the registrar name skips rows where it is still empty). UTF-8.
enum class FundNamePart { Registrar, Code, Name };
std::string FundNameOf(const CResultTable& fundInfo, int32_t productId, FundNamePart part);

// A filter entry: its text and, for the company filter, the registrar.
struct PlanFilterEntry {
  std::string text;  // UTF-8
  int32_t registrarNo = 0;
};
// "全部" and then each registrar (its registrar name) or each status in
// order of first appearance.
std::vector<PlanFilterEntry> CompanyFilterEntries(std::span<const trade::InvestPlanRow> plans,
                                                  const CResultTable& fundInfo);
std::vector<PlanFilterEntry> StatusFilterEntries(std::span<const trade::InvestPlanRow> plans);
// The rows passing both filters: index 0 ("全部") passes every row, -1
// (nothing chosen) none.
std::vector<trade::InvestPlanRow> FilterPlans(std::span<const trade::InvestPlanRow> plans,
                                              std::span<const PlanFilterEntry> companies, int company,
                                              std::span<const PlanFilterEntry> statuses, int status);
std::vector<std::string> PlanCells(const trade::InvestPlanRow& plan, const CResultTable& fundInfo);
// Why an agreement cannot be changed; nullopt when it can.
std::optional<std::string> CanModifyPlan(const trade::InvestPlanRow& plan);

class CFoundDtWh : public CRequestPage {
 public:
  static constexpr int kCompanyFilterId = 1222;
  static constexpr int kStatusFilterId = 1133;
  static constexpr int kAddId = 1213;
  static constexpr int kModifyId = 1215;
  static constexpr int kDeleteId = 1214;
  static constexpr int kListId = 1217;

  CFoundDtWh(CPageServices& owner, QWidget* parent);

  // The agreements and the fund orders, both filed by the frame.
  void SendQuery() override;
  void ShowResult() override;
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

  void OnFundInfoReady();
  void OnFilterChange();
  void OnAdd();
  void OnModify();
  void OnDelete();

  CSortReportListCtrl& List() const { return *list_; }
  QComboBox& CompanyFilter() const { return *company_; }
  QComboBox& StatusFilter() const { return *status_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The agreement dialog in its mode; true when the server took it.
  bool RunPlanDialog(int mode, const trade::InvestPlanRow& row);
  std::vector<trade::InvestPlanRow> DocumentPlans() const;
  void FillPlanList();
  void Layout();
  std::optional<trade::InvestPlanRow> GetSelectedRow() const;
  void QueryPlans();

  QComboBox* company_;
  QComboBox* status_;
  QPushButton* add_;
  QPushButton* modify_;
  QPushButton* delete_;
  CSortReportListCtrl* list_;
  std::vector<PlanFilterEntry> companies_;
  std::vector<PlanFilterEntry> statuses_;
  std::vector<trade::InvestPlanRow> shown_;
  CInvestPlanDlg* openDialog_ = nullptr;  // while one runs
};

}  // namespace funds
