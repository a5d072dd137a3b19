#include "client/queries/Deal.h"

#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>

#include "client/orders/SortReportListCtrl.h"
#include "client/shell/ClientDoc.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "client/widgets/SkinTabCtrl.h"

namespace {

constexpr const char* kPrintFormat =
    "特别提示：以下资料仅供参考，如有出入，以营业部提供的为准。\r\n\r\n    ****** 您的成交查询结果为 ******\r\n"
    "岚曜证券%s,资金账号:%s";
// Account (A), code (C) and price (F) are written as text.
constexpr int kTextColumns[] = {0, 2, 5};

}  // namespace

CDeal::CDeal(CQueryPageOwner& owner, QWidget* parent)
    : CQueryPage(owner, parent),
      tabs_(new CSkinTabCtrl(owner.Skinned(), this)),
      detail_(MakeTabList(kDetailTitle)),
      summary_(MakeTabList(kSummaryTitle)),
      first_(MakeDatePicker(kFirstDayId)),
      last_(MakeDatePicker(kLastDayId)) {
  MakeStatusLabel(QStringLiteral("成交查询，按TAB键在输入框和按钮之间切换。"));
  platform::SetControlId(tabs_, kTabId);
  QPushButton* query = MakePushButton("查询", kQueryButtonId);
  query->setDefault(true);
  QPushButton* print = MakePushButton("打印", kPrintButtonId);
  QPushButton* statistics = MakePushButton("统计", kStatisticsButtonId);
  QPushButton* exportButton = MakePushButton("导出", kExportButtonId);

  LayOutDateRangePage(first_, last_, {query, print, statistics, exportButton}, tabs_);

  connect(query, &QPushButton::clicked, this, &CDeal::SendQuery);
  connect(print, &QPushButton::clicked, this, &CDeal::Print);
  connect(statistics, &QPushButton::clicked, this, &CDeal::ShowStatistics);
  connect(exportButton, &QPushButton::clicked, this, &CDeal::Export);
}

CSortReportListCtrl* CDeal::MakeTabList(const char* title) {
  auto* child = new QWidget(tabs_);
  auto* list = new CSortReportListCtrl(child);
  platform::SetControlId(list, kListId);
  StyleList(*list);
  auto* layout = new QVBoxLayout(child);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(list);
  tabs_->addTab(child, QString::fromUtf8(title));
  return list;
}

void CDeal::SendQuery() {
  const int firstDay = PickedDay(*first_);
  const int lastDay = PickedDay(*last_);
  SubmitToFrame(queries::BuildDealQuery(owner_.FundAccount(), firstDay, lastDay));
  SetStatus(QString::fromStdString(queries::DealWaitingText(firstDay, lastDay)));
}

void CDeal::Show(frame::PageShow what) {
  if (what == frame::PageShow::Detail) ShowDetail();
  if (what == frame::PageShow::Summary) ShowSummary();
}

void CDeal::ShowDetail() {
  const CResultTable& deals = owner_.Document().m_Deals;
  rows_.clear();
  std::vector<std::vector<std::string>> cells;
  for (size_t i = 0; i < deals.GetSize(); ++i) {
    rows_.push_back(*queries::DealAt(deals.Bytes(), i));
    cells.push_back(queries::DealDetailCells(rows_.back(), owner_.SecurityTable()));
  }
  FillList(*detail_, queries::kDealDetailTitles, cells);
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
  if (focused) focused->setFocus();
}


void CDeal::ShowStatistics() {
  if (rows_.empty()) return;
  const std::vector<std::string> entries = queries::DealStatisticsEntries(rows_);
  const int chosen = AskStatisticsEntry(entries);
  if (chosen < 0) return;
  const queries::DealStatisticsBox box = queries::DealStatistics(rows_, entries[static_cast<size_t>(chosen)]);
  platform::MessageBox(this, box.text, box.caption, platform::MB_OK);
}

void CDeal::Print() { PrintList(*detail_, PrintTitle(kPrintFormat)); }

void CDeal::Export() {
  if (tabs_->currentIndex() == 1)
    ExportList(*summary_, kSummaryTitle, kTextColumns);
  else
    ExportList(*detail_, kDetailTitle, kTextColumns);
}
