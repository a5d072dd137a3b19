#include "client/queries/EntrustList.h"

#include <QDateEdit>
#include <QPushButton>

#include "client/orders/SortReportListCtrl.h"
#include "client/shell/ColorLabel.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"

namespace {

constexpr const char* kTemplateText = "委托查询";
// Security code (D) and shareholder account (I) keep their leading zeros.
constexpr int kTextColumns[] = {3, 8};

}  // namespace

CEntrustList::CEntrustList(CQueryPageOwner& owner, QWidget* parent, int waitTimeoutMs)
    : COrderListPage(owner, parent, waitTimeoutMs),
      first_(MakeDatePicker(kFirstDayId)),
      last_(MakeDatePicker(kLastDayId)) {
  MakeStatusLabel(QString::fromUtf8(kTemplateText));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  QPushButton* query = MakePushButton("查询", kQueryButtonId);
  query->setDefault(true);
  QPushButton* statistics = MakePushButton("统计", kStatisticsButtonId);
  QPushButton* print = MakePushButton("打印", kPrintButtonId);
  QPushButton* exportButton = MakePushButton("导出", kExportButtonId);
  QPushButton* cancel = MakePushButton("撤单", kCancelCommandId);
  cancel->hide();
  cancel->setEnabled(false);

  LayOutDateRangePage(first_, last_, {query, statistics, print, exportButton}, list_);

  connect(query, &QPushButton::clicked, this, &CEntrustList::SendQuery);
  connect(statistics, &QPushButton::clicked, this, &CEntrustList::ShowStatistics);
  connect(print, &QPushButton::clicked, this, &CEntrustList::Print);
  connect(exportButton, &QPushButton::clicked, this, &CEntrustList::Export);
  connect(cancel, &QPushButton::clicked, this, &CEntrustList::CancelOrder);
}

void CEntrustList::SendQuery() {
  const int firstDay = PickedDay(*first_);
  const int lastDay = PickedDay(*last_);
  Submit(queries::BuildOrderQuery(owner_.FundAccount(), firstDay, lastDay));
  SetStatus(QString::fromStdString(queries::OrderWaitingText(firstDay, lastDay)));
}

void CEntrustList::ShowResult() {
  FillList(*list_, queries::kOrderColumnTitles, LoadRows(&queries::OrderCells));
  SetStatus(QString::fromStdString(queries::OrderResultText(rows_.size())), Qt::black);
}


void CEntrustList::ShowStatistics() {
  if (rows_.empty()) return;
  const std::vector<std::string> entries = queries::StatisticsEntries(rows_);
  const int chosen = AskStatisticsEntry(entries);
  if (chosen < 0) return;
  const queries::StatisticsBox box = queries::OrderStatistics(rows_, entries[static_cast<size_t>(chosen)]);
  platform::MessageBox(this, box.text, box.caption, platform::MB_OK);
}

void CEntrustList::Print() { PrintList(*list_, PrintTitle(queries::kOrderPrintFormat)); }

void CEntrustList::Export() { ExportList(*list_, kExportTitle, kTextColumns); }
