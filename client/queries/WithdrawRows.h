// The same-day cancellation list without a window: its columns, the query
// of today's orders that can still be cancelled, its status texts, the
// values by which rows are checked, and which checked rows a batch cancel
// takes.
//
//   query '4': the fund account at 3, '1' at 40 (only orders that can
//   still be cancelled), today at 89 and at 100.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/queries/OrderRows.h"
#include "client/shell/SecurityEntry.h"
#include "common/TradeRequest.h"

namespace queries {

// The list's column titles, the empty filler last; the order date is not
// shown.
extern const char* const kWithdrawColumnTitles[12];

inline constexpr const char* kWithdrawInitialText =
    "当日可撤单委托共 0 笔,可用鼠标双击或键盘回车,执行当前选中记录的撤单；或选中多条记录后,"
    "点击\"撤单\"按钮执行批量撤单。";

// The texts of a row in the same-day list.
std::vector<std::string> WithdrawCells(const OrderRow& row, std::span<const shell::SecurityEntry> securityTable);
// The query of today's (yyyymmdd) orders that can still be cancelled.
TradeRequest BuildCancellableQuery(const std::string& fundAccount, int today);

// The status line while the query is out and once its result is shown.
std::string WithdrawWaitingText();
std::string WithdrawResultText(size_t count);

// The values by which rows are checked, as the check-by-value menu lists them.
enum class OrderCategory { kAccount, kSecurity, kDirection, kStatus };
inline constexpr OrderCategory kOrderCategories[] = {OrderCategory::kAccount, OrderCategory::kSecurity,
                                                     OrderCategory::kDirection, OrderCategory::kStatus};
// The submenu titles, in the order of kOrderCategories.
extern const char* const kCategoryTitles[4];
// A row's value: its shareholder account, "name code" of its security, its
// direction text or its status text.
std::string CategoryValue(const OrderRow& row, OrderCategory category);
// The distinct values of the rows, in order of first appearance.
std::vector<std::string> CategoryValues(std::span<const OrderRow> rows, OrderCategory category);

// The checked rows, in list order, whose orders may be cancelled; the
// others are left out without a word.
std::vector<size_t> BatchRows(std::span<const OrderRow> rows, const std::vector<bool>& checked);

}  // namespace queries
