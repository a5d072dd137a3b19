/*
 * Adds the cancelling of an order to a list page. CancelOrder, started by a double click or Enter,
 * checks and confirms the selected order, sends the cancel and stays in round_.Run until OnAnswer
 * settles the round. rows_ holds the orders behind the list, and a list row's index is used
 * directly as an index into it, so the list must show the rows of LoadRows in their order.
 * cancelRow_ carries the index from the send to the answer.
 */
#include "client/queries/OrderListPage.h"

#include <QKeyEvent>
#include <QPushButton>

#include "client/shell/LoginResult.h"
#include "client/widgets/OrderPrompts.h"
#include "client/queries/QueryAnswer.h"
#include "client/session/RequestRound.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/CodeTables.h"
#include "client/widgets/RequestWaitDlg.h"
#include "client/widgets/SortReportListCtrl.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"

namespace {

// The cancel confirmation's kind.
constexpr int kCancelConfirmation = 3;

// Both order pages ask for the orders ('4'), file them into the orders
// table and list them in the same list.
ListQuery WithOrders(ListQuery query) {
  // These four fields replace whatever the page's own description says; the others pass through.
  query.functionCode = kTradeTodayOrders;
  query.table = &CClientDoc::m_Orders;
  query.listId = COrderListPage::kListId;
  query.statistics = &queries::OrderStatistics;
  return query;
}

}  // namespace

COrderListPage::COrderListPage(CPageServices& owner, QWidget* parent, ListQuery query, int waitTimeoutMs)
    : CListPage(owner, parent, WithOrders(query)), round_(waitTimeoutMs) {
  // Sorting would move list rows away from their places in rows_, and a cancel would then hit
  // another order.
  list_->SetSortable(false);
  list_->installEventFilter(this);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { CancelOrder(); });
}

std::vector<std::vector<std::string>> COrderListPage::LoadRows(
    std::vector<std::string> (*cells)(const queries::OrderRow&, std::span<const shell::SecurityEntry>)) {
  const CResultTable& orders = owner_.Document().m_Orders;
  rows_.clear();
  std::vector<std::vector<std::string>> texts;
  for (size_t i = 0; i < orders.GetSize(); ++i) {
    // Each order is copied, so rows_ keeps what the list shows until the next LoadRows, even if
    // the document's table changes first.
    rows_.push_back(*queries::OrderAt(orders.Bytes(), i));
    texts.push_back(cells(rows_.back(), owner_.SecurityTable()));
  }
  return texts;
}

std::vector<queries::StatisticsRow> COrderListPage::StatisticsRows() const {
  return queries::OrderStatisticsRows(rows_);
}

// With several rows selected the topmost counts; -1 means none is.
int COrderListPage::FirstSelectedRow() const {
  for (int i = 0; i < list_->RowCount(); ++i) {
    if (list_->topLevelItem(i)->isSelected()) return i;
  }
  return -1;
}

void COrderListPage::OnAnswer(std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  if (!head.IsValid()) return;
  const uint8_t code = head.FunctionCode();
  if (code != kTradeTodayOrders && code != kTradeCancel) return;
  // A refusal of either request ends a running wait, before a message box comes up.
  if (head.Status() != 0) EndWait();
  if (code == kTradeCancel && head.Status() != 0) {
    platform::MessageBox(this, queries::RefusalText(answer), queries::kRefusalCaption, platform::MB_OK);
  } else if (code == kTradeCancel) {
    OnCancelAnswered();
  } else {
    CListPage::OnAnswer(answer);
  }
  // The list gets the focus back after either answer, so that Enter works on it again.
  FocusInView(*list_);
}

void COrderListPage::EndWait() {
  if (round_.Waiting()) round_.Take();
}

void COrderListPage::OnCancelAnswered() {
  // An answer after the wait gave up is not shown.
  if (!round_.Waiting() || round_.Take() != session::AnswerFit::kAwaited) return;
  platform::MessageBox(this, "撤单请求已发", "撤单委托结果", platform::MB_OK);
  // The list may have been loaded again during the wait, so the remembered index is checked
  // against the present rows.
  if (cancelRow_ >= 0 && static_cast<size_t>(cancelRow_) < rows_.size()) {
    // The new status goes into both rows_ and the visible cell at once; the query sent below then
    // brings the server's own state.
    rows_[static_cast<size_t>(cancelRow_)].status = 'D';
    std::string text;
    shell::GetOrderStatusName('D', text);
    if (QTreeWidgetItem* item = list_->topLevelItem(cancelRow_))
      item->setText(queries::kOrderStatusColumn, QString::fromStdString(text));
  }
  SendQuery();
}

void COrderListPage::CancelOrder() {
  const int index = FirstSelectedRow();
  if (index < 0 || static_cast<size_t>(index) >= rows_.size()) return;
  // A copy, because answers can arrive while the question is open and LoadRows would clear the row
  // under a reference.
  const queries::OrderRow row = rows_[static_cast<size_t>(index)];
  if (!queries::IsCustomerAccount(row, owner_.LoginResult().Accounts())) return;
  if (!shell::CanCancelOrder(row)) {
    platform::MessageBox(this, "该笔委托不允许撤单", "提示", platform::MB_OK);
    return;
  }
  if (!owner_.Prompts().ConfirmOrder(this, kCancelConfirmation, queries::CancelConfirmText(row))) return;
  // A cancel that did not go out has no answer to wait for.
  const int sent = Submit(queries::BuildCancelRequest(row, owner_.FundAccount()));
  if (!session::AnswerDue(sent)) return;
  // Set before Run, since OnCancelAnswered reads it while Run is still waiting.
  cancelRow_ = index;
  CRequestWaitDlg wait(this);
  wait.SetText(QString::fromUtf8(session::kAnswerWaitText));
  round_.Run(sent, wait);
}

bool COrderListPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched != list_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  // Returning false lets all other keys reach the list. Enter is consumed, so the list does not
  // act on it a second time.
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  CancelOrder();
  list_->setFocus();
  return true;
}
