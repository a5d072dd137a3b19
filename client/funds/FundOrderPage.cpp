/*
 * Lists fund orders and cancels the selected one. ShowResult copies the table into rows_ and marks
 * each list line with its index there; CancelOrder uses that mark to find the order, sends the
 * request and waits in round_. OnAnswer ends the wait, and an accepted cancel asks for the orders
 * again.
 */
#include "client/funds/FundOrderPage.h"

#include <QTreeWidgetItem>

#include "client/queries/QueryAnswer.h"
#include "client/session/RequestRound.h"
#include "client/shell/ClientDoc.h"
#include "client/widgets/RequestWaitDlg.h"
#include "client/widgets/SortReportListCtrl.h"
#include "common/trade/FundRequests.h"
#include "common/trade/TradeCodes.h"
#include "platform/qt/MessageBox.h"

namespace funds {
namespace {

// The list item's data: the index of its order in the page's rows.
constexpr int kRowRole = Qt::UserRole;

}  // namespace

CFundOrderPage::CFundOrderPage(CPageServices& owner, QWidget* parent, const ListQuery& query,
                               const FundOrderPageKind& kind, int waitTimeoutMs)
    : CListPage(owner, parent, query), kind_(kind), round_(waitTimeoutMs) {
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { CancelOrder(); });
}

void CFundOrderPage::ShowResult() {
  const CResultTable& orders = owner_.Document().m_FundOrders;
  rows_.clear();
  std::vector<std::vector<std::string>> cells;
  for (size_t i = 0; i < orders.GetSize(); ++i) {
    // A row that cannot be read becomes a blank order instead of being skipped, which keeps rows_
    // and the list lines in step.
    rows_.push_back(orders.RowAt<trade::FundOrderRow>(i).value_or(trade::FundOrderRow{}));
    cells.push_back(FundOrderCells(rows_.back(), kind_.columns));
  }
  FillList(*list_, FundOrderTitles(kind_.columns), cells);
  // Must follow FillList directly, while lines still stand in the order of rows_. Sorting later
  // moves the mark along with its item.
  for (int line = 0; line < list_->RowCount(); ++line) list_->topLevelItem(line)->setData(0, kRowRole, line);
  SetStatus(QString::fromStdString(FundOrderResultText(kind_.resultFormat, rows_.size())), Qt::black);
}

void CFundOrderPage::CancelOrder() {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  const int index = selected.isEmpty() ? -1 : selected.front()->data(0, kRowRole).toInt();
  if (index < 0 || static_cast<size_t>(index) >= rows_.size()) {
    platform::MessageBox(this, "请选中一条委托记录", "提示", platform::MB_OK);
    return;
  }
  // A copy, so a refill of rows_ while the confirmation is open cannot change which order is
  // cancelled.
  const trade::FundOrderRow order = rows_[static_cast<size_t>(index)];
  if (!kind_.cancelsRegularInvestment && IsRegularInvestment(order)) return;
  if (platform::MessageBox(this, FundCancelConfirmText(order), "撤单确认",
                           platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
    list_->setFocus();
    return;
  }
  const std::optional<TradeRequest> request = trade::FundCancelRequest(order, kind_.cancelCarriesTag);
  if (!request) return;
  // A cancel that did not go out has no answer to wait for.
  const int sent = Submit(*request);
  if (!session::AnswerDue(sent)) return;
  CRequestWaitDlg wait(this);
  wait.SetText(QString::fromUtf8(session::kAnswerWaitText));
  round_.Run(sent, wait);
}

void CFundOrderPage::OnAnswer(std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  if (!head.IsValid()) return;
  const uint8_t code = head.FunctionCode();
  if (code != kTradeFundOrders && code != kTradeFundOrderCancel) return;
  // A refusal of either function ends a running wait, and does so before its text is shown. An
  // accepted cancel is left for OnCancelAnswered to take.
  if (head.Status() != 0 && round_.Waiting()) round_.Take();
  if (code == kTradeFundOrders) {
    CListPage::OnAnswer(answer);
  } else if (head.Status() != 0) {
    platform::MessageBox(this, queries::RefusalText(answer), queries::kRefusalCaption, platform::MB_OK);
  } else {
    OnCancelAnswered();
  }
  FocusInView(*list_);
}

void CFundOrderPage::OnCancelAnswered() {
  // An answer after the wait gave up changes nothing.
  if (!round_.Waiting() || round_.Take() != session::AnswerFit::kAwaited) return;
  platform::MessageBox(this, "撤单请求已发", "撤单委托结果", platform::MB_OK);
  // Refreshes the list so that it shows the orders as they stand after the cancel.
  SendQuery();
}

}  // namespace funds
