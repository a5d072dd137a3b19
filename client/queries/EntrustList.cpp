#include "client/queries/EntrustList.h"

#include <QCursor>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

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
  CColorLabel* status = MakeStatusLabel(QString::fromUtf8(kTemplateText));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  QPushButton* query = AddButton("查询", kQueryButtonId);
  query->setDefault(true);
  QPushButton* statistics = AddButton("统计", kStatisticsButtonId);
  QPushButton* print = AddButton("打印", kPrintButtonId);
  QPushButton* exportButton = AddButton("导出", kExportButtonId);
  QPushButton* cancel = AddButton("撤单", kCancelCommandId);
  cancel->hide();
  cancel->setEnabled(false);

  auto* controls = new QHBoxLayout;
  controls->addWidget(new QLabel(QStringLiteral("从"), this));
  controls->addWidget(first_);
  controls->addWidget(new QLabel(QStringLiteral("到"), this));
  controls->addWidget(last_);
  for (QPushButton* button : {query, statistics, print, exportButton}) controls->addWidget(button);
  controls->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(status);
  layout->addLayout(controls);
  layout->addWidget(list_, 1);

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

int CEntrustList::AskStatisticsEntry(const std::vector<std::string>& entries) {
  QMenu menu(this);
  QAction* heading = menu.addAction(QStringLiteral("选择要统计的证券"));
  heading->setEnabled(false);
  menu.setDefaultAction(heading);
  menu.addSeparator();
  std::vector<QAction*> actions;
  for (const std::string& entry : entries) actions.push_back(menu.addAction(QString::fromStdString(entry)));
  const QAction* chosen = menu.exec(QCursor::pos());
  const auto found = std::find(actions.begin(), actions.end(), chosen);
  return found == actions.end() ? -1 : static_cast<int>(found - actions.begin());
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
