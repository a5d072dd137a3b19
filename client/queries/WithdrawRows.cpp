/*
 * Holds the data side of the cancellation list: request, cells, status texts and the choice of
 * rows. Cells are taken from the order query's list and rearranged, so a change to OrderCells
 * reaches this list too. CategoryValues offers the values to check by, and BatchRows reduces the
 * checked rows to those that can be cancelled.
 */
#include "client/queries/WithdrawRows.h"

#include "client/queries/QueryRequest.h"
#include "client/queries/RecordText.h"
#include "client/shell/CodeTables.h"
#include "platform/Printf.h"

namespace queries {

const char* const kWithdrawColumnTitles[12] = {"  委托号", "证券账号 ", "方向",     "证券代码", "证券名称", "委托数量",
                                               "委托价格", "状态  ",    "委托时间", "成交数量", "撤单数量", ""};

const char* const kCategoryTitles[4] = {"&A按账号选择", "&B按证券选择", "&C按买卖选择", "&D按状态选择"};

namespace {

// The query's offset 40: only the orders that can still be cancelled.
constexpr char kOnlyCancellable = '1';

}  // namespace

std::vector<std::string> WithdrawCells(const OrderRow& row, std::span<const shell::SecurityEntry> securityTable) {
  // The order query's texts, laid out in this list's column order.
  const std::vector<std::string> order = OrderCells(row, securityTable);
  // Each entry is the order list's column for that place here: the account, second in this list,
  // is cell 8 there. The entries must follow kWithdrawColumnTitles; cell 11 is skipped.
  constexpr int kFromOrderColumn[] = {0, 8, 2, 3, 4, 5, 6, 7, 1, 9, 10, 12};
  std::vector<std::string> cells;
  for (const int column : kFromOrderColumn) cells.push_back(order[static_cast<size_t>(column)]);
  return cells;
}

TradeRequest BuildCancellableQuery(const std::string& fundAccount, int today) {
  TradeRequest request = NewQueryRequest(kTradeTodayOrders, fundAccount);
  request.businessCode = kOnlyCancellable;
  // Today is both ends of the range.
  PutDateRange(request, today, today);
  return request;
}

std::string WithdrawWaitingText() { return "正在查询当日可撤单委托记录，请等待......" + std::string(21, ' '); }

std::string WithdrawResultText(size_t count) {
  // Blanks overwrite a longer earlier text.
  if (count == 0) return "当日可撤单委托共 0 笔。" + std::string(94, ' ');
  return platform::Printf(
      "当日可撤单委托共 %ld 笔,可用鼠标双击或键盘回车,执行当前选中记录的撤单;或选中多条记录后,"
      "点击\"撤单\"按钮执行批量撤单。",
      static_cast<long>(count));
}

std::string CategoryValue(const OrderRow& row, OrderCategory category) {
  switch (category) {
    case OrderCategory::kAccount:
      return FieldText(row.account);
    case OrderCategory::kSecurity:
      return SecurityEntry(row);
    case OrderCategory::kDirection:
      return FieldText(row.direction);
    case OrderCategory::kStatus:
      return FieldText(row.statusText);
  }
  // Reached only by a value outside the enumeration.
  return {};
}

std::vector<std::string> CategoryValues(std::span<const OrderRow> rows, OrderCategory category) {
  // Uses the same CategoryValue that rows are later matched with, so a value offered always fits
  // at least one row.
  return DistinctTexts(rows, [category](const OrderRow& row) { return CategoryValue(row, category); });
}

std::vector<size_t> BatchRows(std::span<const OrderRow> rows, const std::vector<bool>& checked) {
  std::vector<size_t> chosen;
  // Stops at the shorter of the two, so a row without a check state counts as unchecked. Checks
  // {true, false, true} with the third order not cancellable give {0}.
  for (size_t i = 0; i < rows.size() && i < checked.size(); ++i) {
    if (checked[i] && shell::CanCancelOrder(rows[i])) chosen.push_back(i);
  }
  return chosen;
}

}  // namespace queries
