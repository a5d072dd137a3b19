#include "client/queries/EntrustList.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QPushButton>

#include "client/login/LoginResult.h"
#include "client/login/RequestWaitDlg.h"
#include "client/orders/OrderPrompts.h"
#include "client/orders/SortReportListCtrl.h"
#include "client/queries/QueryAnswer.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/CodeTables.h"
#include "client/shell/ColorLabel.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"

namespace {

constexpr const char* kTemplateText = "委托查询";
constexpr const char* kWaitText = "指令已发出，正在等待返回结果......";
constexpr const char* kPrintFormat =
    "特别提示：以下资料仅供参考，如有出入，以营业部提供的为准。\r\n\r\n    ****** 您的委托查询结果为 ******\r\n"
    "岚曜证券%s,资金账号:%s";
// Security code (D) and shareholder account (I) keep their leading zeros.
constexpr int kTextColumns[] = {3, 8};
// The cancel confirmation's kind.
constexpr int kCancelConfirmation = 3;

}  // namespace

CEntrustList::CEntrustList(CQueryPageOwner& owner, QWidget* parent, int waitTimeoutMs)
    : CQueryPage(owner, parent),
      list_(new CSortReportListCtrl(this)),
      first_(MakeDatePicker(kFirstDayId)),
      last_(MakeDatePicker(kLastDayId)),
      waitTimeoutMs_(waitTimeoutMs) {
  MakeStatusLabel(QString::fromUtf8(kTemplateText));
  platform::SetControlId(list_, kListId);
  StyleList(*list_);
  list_->SetSortable(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->installEventFilter(this);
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
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { CancelOrder(); });
}

void CEntrustList::SendQuery() {
  const int firstDay = PickedDay(*first_);
  const int lastDay = PickedDay(*last_);
  Submit(queries::BuildOrderQuery(owner_.FundAccount(), firstDay, lastDay));
  SetStatus(QString::fromStdString(queries::OrderWaitingText(firstDay, lastDay)));
}

void CEntrustList::ShowResult() {
  const CResultTable& orders = owner_.Document().m_Orders;
  rows_.clear();
  std::vector<std::vector<std::string>> cells;
  for (size_t i = 0; i < orders.GetSize(); ++i) {
    rows_.push_back(*queries::OrderAt(orders.Bytes(), i));
    cells.push_back(queries::OrderCells(rows_.back(), owner_.SecurityTable()));
  }
  FillList(*list_, queries::kOrderColumnTitles, cells);
  SetStatus(QString::fromStdString(queries::OrderResultText(rows_.size())), Qt::black);
}

void CEntrustList::OnAnswer(std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  if (!head.IsValid()) return;
  const uint8_t code = head.FunctionCode();
  if (code != kTradeTodayOrders && code != kTradeCancel) return;
  if (head.Status() != 0) EndWait();
  if (code == kTradeCancel && head.Status() != 0) {
    platform::MessageBox(this, queries::RefusalText(answer), queries::kRefusalCaption, platform::MB_OK);
  } else if (code == kTradeCancel) {
    OnCancelAnswered();
  } else {
    const queries::ListAnswer filed = queries::FileListAnswer(owner_.Document().m_Orders, answer);
    if (filed.kind == queries::ListAnswerKind::kComplete || filed.kind == queries::ListAnswerKind::kEmpty)
      ShowResult();
    else if (filed.kind == queries::ListAnswerKind::kFailed)
      platform::MessageBox(this, filed.message, queries::kRefusalCaption, platform::MB_OK);
  }
  list_->setFocus();
}

bool CEntrustList::Waiting() const { return wait_ && wait_->Result() != 0 && wait_->isVisible(); }

void CEntrustList::EndWait() {
  if (Waiting()) wait_->accept();
}

void CEntrustList::OnCancelAnswered() {
  // An answer after the wait gave up is not shown.
  if (!Waiting()) return;
  wait_->accept();
  platform::MessageBox(this, "撤单请求已发", "撤单委托结果", platform::MB_OK);
  if (cancelRow_ >= 0 && static_cast<size_t>(cancelRow_) < rows_.size()) {
    rows_[static_cast<size_t>(cancelRow_)].status = 'D';
    std::string text;
    shell::GetOrderStatusName('D', text);
    if (QTreeWidgetItem* item = list_->topLevelItem(cancelRow_))
      item->setText(queries::kOrderStatusColumn, QString::fromStdString(text));
  }
  SendQuery();
}

void CEntrustList::CancelOrder() {
  QTreeWidgetItem* item = list_->currentItem();
  if (!item || !item->isSelected()) return;
  const int index = list_->indexOfTopLevelItem(item);
  if (index < 0 || static_cast<size_t>(index) >= rows_.size()) return;
  const queries::OrderRow row = rows_[static_cast<size_t>(index)];
  if (!queries::IsCustomerAccount(row, owner_.LoginResult().Accounts())) return;
  if (!shell::CanCancelOrder({reinterpret_cast<const uint8_t*>(&row), sizeof row})) {
    platform::MessageBox(this, "该笔委托不允许撤单", "提示", platform::MB_OK);
    return;
  }
  if (!owner_.Prompts().ConfirmOrder(this, kCancelConfirmation, queries::CancelConfirmText(row))) return;
  // A cancel that did not go out has no answer to wait for.
  if (Submit(queries::BuildCancelRequest(row, owner_.FundAccount())) != kSubmitSent) return;
  cancelRow_ = index;
  CRequestWaitDlg wait(this, waitTimeoutMs_);
  wait.SetText(QString::fromUtf8(kWaitText));
  wait_ = &wait;
  wait.exec();
  wait_ = nullptr;
}


void CEntrustList::ShowStatistics() {
  if (rows_.empty()) return;
  const std::vector<std::string> entries = queries::StatisticsEntries(rows_);
  const int chosen = AskStatisticsEntry(entries);
  if (chosen < 0) return;
  const queries::StatisticsBox box = queries::OrderStatistics(rows_, entries[static_cast<size_t>(chosen)]);
  platform::MessageBox(this, box.text, box.caption, platform::MB_OK);
}

void CEntrustList::Print() { PrintList(*list_, PrintTitle(kPrintFormat)); }

void CEntrustList::Export() { ExportList(*list_, kExportTitle, kTextColumns); }

bool CEntrustList::eventFilter(QObject* watched, QEvent* event) {
  if (watched != list_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  CancelOrder();
  list_->setFocus();
  return true;
}
