// The deals page: the customer's deals of a date range on two tabs, every
// deal as the server sent it and the deals merged per shareholder account,
// security and direction. The query goes to the main frame, which files
// the deals and their summary into the document and tells the page once
// the answer is complete. The statistics button totals the buys, sells
// and other deals of one security.
#pragma once

#include <vector>

#include "client/queries/DealRows.h"
#include "client/queries/ListPage.h"

class QTabWidget;
class CSortReportListCtrl;

class CDeal : public CListPage {
 public:
  static constexpr int kTabId = 1400;
  static constexpr int kListId = 1367;
  static constexpr const char* kDetailTitle = "成交结果明细";
  static constexpr const char* kSummaryTitle = "成交结果汇总";

  CDeal(CPageServices& owner, QWidget* parent);

  void Show(shell::PageShow what) override;
  void ShowDetail();
  void ShowSummary();
  // Exports the list of the tab that is shown; printing takes the detail
  // list, whichever tab is shown.
  void Export() override;

  const CSortReportListCtrl& DetailList() const { return *list_; }
  const CSortReportListCtrl& SummaryList() const { return *summary_; }
  QTabWidget& Tabs() const { return *tabs_; }

 protected:
  std::vector<queries::StatisticsRow> StatisticsRows() const override;

 private:
  void AddTab(CSortReportListCtrl* list, const char* title);

  QTabWidget* tabs_;
  CSortReportListCtrl* summary_;
  std::vector<queries::DealRow> rows_;
};
