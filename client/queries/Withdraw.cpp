/*
 * Shows today's cancellable orders with check boxes and cancels the checked ones in a batch. A
 * result arrives in ShowResult, which fills the list and clears every box; the buttons and menus
 * then only change boxes, and CancelChecked reads them back to pick orders. List rows and rows_
 * are addressed by the same index throughout, so both must keep the same order. A batch that has
 * started is followed by a new query, which replaces list and checks.
 */
#include "client/queries/Withdraw.h"

#include <QCursor>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

#include "client/queries/BatchCancelDlg.h"
#include "client/widgets/SortReportListCtrl.h"
#include "platform/qt/FindControl.h"

namespace {

// Shareholder account (B) and security code (D) keep their leading zeros.
constexpr int kTextColumns[] = {1, 3};

ListQuery Query() {
  return {.dateRange = false,
          .templateText = "当日委托",
          .printFormat = queries::kOrderPrintFormat,
          .exportTitle = CWithdraw::kExportTitle,
          .textColumns = kTextColumns};
}

}  // namespace

CWithdraw::CWithdraw(CPageServices& owner, QWidget* parent, int waitTimeoutMs)
    : COrderListPage(owner, parent, Query(), waitTimeoutMs) {
  WrapStatus();
  SetStatus(QString::fromUtf8(queries::kWithdrawInitialText));
  // Lets several rows be selected at once, which the right-click menu needs to act on more than
  // one.
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Without this policy Qt does not emit the signal connected below, and OnListMenu would not open
  // on a right click.
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  AddButton("撤单(&D)", kCancelCommandId, [this] { CancelChecked(); });
  AddButton("全选(&A)", kCheckAllId, [this] { CheckAll(true); });
  AddButton("全不选(&C)", kUncheckAllId, [this] { CheckAll(false); });
  AddButton("批量选择(&M)", kSelectByCategoryId, [this] { SelectByCategory(); });
  AddButton("打印", kPrintButtonId, [this] { Print(); });
  AddButton("导出", kWithdrawExportId, [this] { Export(); });
  LayOut();
  connect(list_, &QWidget::customContextMenuRequested, this, &CWithdraw::OnListMenu);
}

TradeRequest CWithdraw::BuildQuery(int today, int) const {
  return queries::BuildCancellableQuery(owner_.FundAccount(), today);
}

std::string CWithdraw::WaitingText(int, int) const { return queries::WithdrawWaitingText(); }

void CWithdraw::ShowResult() {
  FillList(*list_, queries::kWithdrawColumnTitles, LoadRows(&queries::WithdrawCells));
  for (int row = 0; row < list_->RowCount(); ++row) {
    // The flag lets the user toggle the box, but Qt draws one only once a check state is set, so
    // SetChecked(false) is what makes the empty box appear.
    list_->topLevelItem(row)->setFlags(list_->topLevelItem(row)->flags() | Qt::ItemIsUserCheckable);
    SetChecked(row, false);
  }
  // The first column makes room for the check boxes.
  list_->AutoSizeColumns();
  SetStatus(QString::fromStdString(queries::WithdrawResultText(rows_.size())), Qt::black);
  if (QWidget* cancel = platform::FindControl(this, kCancelCommandId)) cancel->setEnabled(true);
}

// A row outside the list has no item: it reads as unchecked here, and SetChecked ignores it.
bool CWithdraw::IsChecked(int row) const {
  const QTreeWidgetItem* item = list_->topLevelItem(row);
  return item && item->checkState(0) == Qt::Checked;
}

void CWithdraw::SetChecked(int row, bool checked) {
  if (QTreeWidgetItem* item = list_->topLevelItem(row)) item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void CWithdraw::CheckAll(bool checked) {
  for (int row = 0; row < list_->RowCount(); ++row) SetChecked(row, checked);
}

void CWithdraw::OnListMenu() {
  const int first = FirstSelectedRow();
  if (first < 0) return;
  // The first selected row sets the default entry: if it is checked, unchecking is offered. The
  // one answer then goes to every selected row, even where their boxes differed.
  const std::optional<bool> check = AskCheck(IsChecked(first));
  if (!check) return;
  for (int row = first; row < list_->RowCount(); ++row) {
    if (list_->topLevelItem(row)->isSelected()) SetChecked(row, *check);
  }
}

void CWithdraw::SelectByCategory() {
  if (rows_.empty()) return;
  const int first = FirstSelectedRow();
  std::vector<std::vector<std::string>> values;
  std::vector<size_t> defaults;
  for (const queries::OrderCategory category : queries::kOrderCategories) {
    values.push_back(queries::CategoryValues(rows_, category));
    size_t chosen = 0;
    if (first >= 0) {
      const std::string value = queries::CategoryValue(rows_[static_cast<size_t>(first)], category);
      // With values {A, B} and a selected row of value B this gives 1. With no row selected the
      // first value stays the default.
      chosen = static_cast<size_t>(std::find(values.back().begin(), values.back().end(), value) - values.back().begin());
    }
    defaults.push_back(chosen);
  }
  const std::optional<std::pair<size_t, size_t>> choice = AskCategoryValue(values, defaults);
  // AskCategoryValue can be overridden, so both indexes are checked before they are used.
  if (!choice || choice->first >= values.size() || choice->second >= values[choice->first].size()) return;
  const queries::OrderCategory category = queries::kOrderCategories[choice->first];
  const std::string& value = values[choice->first][choice->second];
  // Rows that don't match keep their boxes, so choosing twice checks the rows of both values
  // together.
  for (size_t row = 0; row < rows_.size(); ++row) {
    if (queries::CategoryValue(rows_[row], category) != value) continue;
    SetChecked(static_cast<int>(row), true);
    list_->topLevelItem(static_cast<int>(row))->setSelected(true);
  }
}

void CWithdraw::CancelChecked() {
  std::vector<bool> checked;
  for (int row = 0; row < list_->RowCount(); ++row) checked.push_back(IsChecked(row));
  std::vector<queries::OrderRow> orders;
  for (const size_t row : queries::BatchRows(rows_, checked)) orders.push_back(rows_[row]);
  // Also reached when rows are checked but BatchRows finds none of them cancellable.
  if (orders.empty()) {
    SetStatus(QStringLiteral("没有勾选要撤单的委托：请先勾选委托，再点击“撤单”。"));
    return;
  }
  // Declared before the dialog that is given it, so it outlives the dialog. While it stays false,
  // the list and its checks are left as they were.
  bool started = false;
  CBatchCancelDlg dialog(owner_, std::move(orders), started, this);
  RunBatch(dialog);
  if (started) SendQuery();
}

// exec returns once the dialog is closed, so CancelChecked reads `started` after the batch is
// over.
void CWithdraw::RunBatch(CBatchCancelDlg& dialog) { dialog.exec(); }

std::optional<bool> CWithdraw::AskCheck(bool uncheckFirst) {
  QMenu menu(this);
  QAction* check = menu.addAction(QStringLiteral("选中"));
  QAction* uncheck = menu.addAction(QStringLiteral("取消"));
  menu.setDefaultAction(uncheckFirst ? uncheck : check);
  const QAction* chosen = menu.exec(QCursor::pos());
  // Dismissing the menu must differ from false, which would uncheck the selected rows.
  if (!chosen) return std::nullopt;
  return chosen == check;
}

std::optional<std::pair<size_t, size_t>> CWithdraw::AskCategoryValue(
    const std::vector<std::vector<std::string>>& values, const std::vector<size_t>& defaults) {
  QMenu menu(this);
  // Mirrors `values` by position, so the place of the chosen action is the answer: the third entry
  // of the second submenu gives {1, 2}. A dismissed menu yields null, which matches no stored
  // action and falls through to none.
  std::vector<std::vector<QAction*>> actions(values.size());
  for (size_t c = 0; c < values.size(); ++c) {
    QMenu* sub = menu.addMenu(QString::fromUtf8(queries::kCategoryTitles[c]));
    for (const std::string& value : values[c]) actions[c].push_back(sub->addAction(QString::fromStdString(value)));
    if (defaults[c] < actions[c].size()) sub->setDefaultAction(actions[c][defaults[c]]);
  }
  const QAction* chosen = menu.exec(QCursor::pos());
  for (size_t c = 0; c < actions.size(); ++c) {
    const auto found = std::find(actions[c].begin(), actions[c].end(), chosen);
    if (found != actions[c].end()) return std::make_pair(c, static_cast<size_t>(found - actions[c].begin()));
  }
  return std::nullopt;
}
