// The customer's stock orders as the order query and cancellation pages
// read them: the order row of answer '4', its list texts, the cancel
// request '3' and its confirmation, and the order totals of one security.
// The rows are trade::OrderRow.
//
//   query '4': the fund account, the first day at 89 and the last at 100;
//   40 stays 0 (all orders of the range).
//   cancel '3': 1 market, 3 fund account, 27 shareholder account,
//   40 business code, 41 security code, 48 int32 order quantity,
//   56 double order price, 78..88 the 11 bytes of the order number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/queries/RowStatistics.h"
#include "client/shell/SecurityEntry.h"
#include "common/LoginRecords.h"
#include "common/TradeRequest.h"
#include "common/trade/AnswerRows.h"

namespace queries {

using trade::OrderRow;

// The column of the status text.
inline constexpr int kOrderStatusColumn = 7;

// The print title of both order lists: branch name, fund account.
inline constexpr const char* kOrderPrintFormat =
    "特别提示：以下资料仅供参考，如有出入，以营业部提供的为准。\r\n\r\n    ****** 您的委托查询结果为 ******\r\n"
    "岚曜证券%s,资金账号:%s";

// The list's column titles, the empty filler last.
extern const char* const kOrderColumnTitles[13];

// Row `index` of a table of 312-byte rows; none outside it.
std::optional<OrderRow> OrderAt(std::span<const uint8_t> rows, size_t index);
// The texts of a row in the list; the price takes the decimals of the code
// in the security table (20-byte entries).
std::vector<std::string> OrderCells(const OrderRow& row, std::span<const shell::SecurityEntry> securityTable);

// The cancel of an order.
TradeRequest BuildCancelRequest(const OrderRow& row, const std::string& fundAccount);
// Whether the order belongs to one of the customer's shareholder accounts:
// the same market and the same account text (at most 11 characters).
bool IsCustomerAccount(const OrderRow& row, std::span<const JY::LoginRecord> accounts);
// The summary the cancel confirmation shows.
std::string CancelConfirmText(const OrderRow& row);

// The status line once the result is shown.
std::string OrderResultText(size_t count);

// The texts `text` gives of the rows, once each, in order of first
// appearance.
std::vector<std::string> DistinctTexts(std::span<const OrderRow> rows,
                                       const std::function<std::string(const OrderRow&)>& text);
// "name code" of the row's security.
std::string SecurityEntry(const OrderRow& row);
// The orders as the statistics read them: a buy or sell by the business
// code; a negative filled count is not a trade.
std::vector<StatisticsRow> OrderStatisticsRows(std::span<const OrderRow> rows);
// The buy, sell and other totals of the entry's security (its last six
// characters).
StatisticsBox OrderStatistics(std::span<const StatisticsRow> rows, const std::string& entry);

}  // namespace queries
