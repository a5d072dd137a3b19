// The deals page: the customer's deals of a date range on two tabs, every
// deal as the server sent it and the deals merged per shareholder account,
// security and direction. The query goes to the main frame, which files
// the deals and their summary into the document and tells the page once
// the answer is complete. The statistics button totals the buys, sells
// and other deals of one security.
#pragma once

#include <string>
#include <vector>

#include "client/queries/DealRows.h"
#include "client/queries/QueryPage.h"

class QDateEdit;
class QTabWidget;
class CSortReportListCtrl;

class CDeal : public CQueryPage {
 public:
  static constexpr int kTabId = 1400;
  static constexpr int kListId = 1367;
  static constexpr const char* kDetailTitle = "成交结果明细";
  static constexpr const char* kSummaryTitle = "成交结果汇总";

  CDeal(CQueryPageOwner& owner, QWidget* parent);

  void SendQuery() override;
  void Show(frame::PageShow what) override;
  void ShowDetail();
  void ShowSummary();
  void ShowStatistics();
  // Prints the detail list, whichever tab is shown.
  void Print();
  // Exports the list of the tab that is shown.
  void Export();

  const CSortReportListCtrl& DetailList() const { return *detail_; }
  const CSortReportListCtrl& SummaryList() const { return *summary_; }
  QTabWidget& Tabs() const { return *tabs_; }

 private:
  CSortReportListCtrl* MakeTabList(const char* title);

  QTabWidget* tabs_;
  CSortReportListCtrl* detail_;
  CSortReportListCtrl* summary_;
  QDateEdit* first_;
  QDateEdit* last_;
  std::vector<queries::DealRow> rows_;
};
