/*
 * Shows the deals and their summary on two tabs and keeps a copy of the deal rows for the
 * statistics. Show() picks the list to fill, each from its own table of the document. ShowDetail
 * also renews rows_, which StatisticsRows reads, so the statistics cover the deals of the last
 * detail fill. Export follows the tab that is shown.
 */
#include "client/queries/Deal.h"

#include <QApplication>
#include <QVBoxLayout>

#include "client/shell/ClientDoc.h"
#include "client/widgets/SkinTabCtrl.h"
#include "client/widgets/SortReportListCtrl.h"
#include "platform/qt/WidgetKit.h"

namespace {

// Account (A), code (C) and price (F) are written as text.
constexpr int kTextColumns[] = {0, 2, 5};

ListQuery Query() {
  return {.functionCode = kTradeDeals,
          .listId = CDeal::kListId,
          .templateText = "成交查询，按TAB键在输入框和按钮之间切换。",
          .waitingFormat = "正在查询 %s至%s 内所有成交记录，请等待......",
          .printFormat = "特别提示：以下资料仅供参考，如有出入，以营业部提供的为准。\r\n\r\n"
                         "    ****** 您的成交查询结果为 ******\r\n岚曜证券%s,资金账号:%s",
          .exportTitle = CDeal::kDetailTitle,
          .textColumns = kTextColumns,
          .statistics = &queries::DealStatistics};
}

}  // namespace

CDeal::CDeal(CPageServices& owner, QWidget* parent)
    : CListPage(owner, parent, Query()),
      tabs_(platform::WithControlId(new CSkinTabCtrl(owner.Skinned(), this), kTabId)),
      summary_(platform::MakeControl<CSortReportListCtrl>(this, kListId)) {
  StyleList(*summary_);
  // The order sets the tab indexes: detail is 0 and summary 1, which Export relies on.
  AddTab(list_, kDetailTitle);
  AddTab(summary_, kSummaryTitle);
  AddButton("打印", kPrintButtonId, [this] { Print(); });
  AddButton("统计", kStatisticsButtonId, [this] { ShowStatistics(); });
  AddButton("导出", kExportButtonId, [this] { Export(); });
  LayOut(tabs_);
}

// Adding the list to the layout makes the tab's child widget its parent, so the list is shown,
// hidden and resized with its tab.
void CDeal::AddTab(CSortReportListCtrl* list, const char* title) {
  auto* child = new QWidget(tabs_);
  auto* layout = new QVBoxLayout(child);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(list);
  tabs_->addTab(child, QString::fromUtf8(title));
}

void CDeal::Show(shell::PageShow what) {
  if (what == shell::PageShow::Detail) ShowDetail();
  if (what == shell::PageShow::Summary) ShowSummary();
}

void CDeal::ShowDetail() {
  const CResultTable& deals = owner_.Document().m_Deals;
  // Without the clearing, the statistics would add the deals of a second query to those of the
  // first.
  rows_.clear();
  std::vector<std::vector<std::string>> cells;
  for (size_t i = 0; i < deals.GetSize(); ++i) {
    rows_.push_back(*queries::DealAt(deals.Bytes(), i));
    cells.push_back(queries::DealDetailCells(rows_.back(), owner_.SecurityTable()));
  }
  FillList(*list_, queries::kDealDetailTitles, cells);
  // The summary count comes from the document, so it does not wait for ShowSummary to fill the
  // other list.
  SetStatus(QString::fromStdString(queries::DealResultText(rows_.size(), owner_.Document().m_DealSummary.GetSize())));
}

void CDeal::ShowSummary() {
  const CResultTable& summary = owner_.Document().m_DealSummary;
  std::vector<std::vector<std::string>> cells;
  for (size_t i = 0; i < summary.GetSize(); ++i)
    cells.push_back(queries::DealSummaryCells(*queries::DealSummaryAt(summary.Bytes(), i), owner_.SecurityTable()));
  // The detail list keeps the focus.
  QWidget* focused = QApplication::focusWidget();
  FillList(*summary_, queries::kDealSummaryTitles, cells);
  // focusWidget() is null when no widget of the application has the focus.
  if (focused) focused->setFocus();
}

std::vector<queries::StatisticsRow> CDeal::StatisticsRows() const { return queries::DealStatisticsRows(rows_); }

void CDeal::Export() {
  if (tabs_->currentIndex() == 1)
    ExportList(*summary_, kSummaryTitle, kTextColumns);
  else
    CListPage::Export();
}
