/*
 * Reads positions out of a raw byte table and builds the sell page's requests. Row reads go
 * through PositionAt, which copies the row out, so a caller holds no pointer into the table; both
 * searches share FindRow and give an index that fits only the table they were run on. The requests
 * start from the funds and order builders and change just what differs.
 */
#include "client/orders/PositionRecords.h"

#include <algorithm>
#include <cstring>

#include "client/shell/CodeTables.h"
#include "common/trade/RequestFields.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"

namespace orders {

namespace {

template <typename Match>
std::optional<size_t> FindRow(std::span<const uint8_t> rows, Match match) {
  // The division leaves out a row cut short at the end, so PositionAt has a value for each index
  // tried here and can be dereferenced.
  for (size_t index = 0; index < rows.size() / kPositionRowSize; ++index) {
    if (match(*PositionAt(rows, index))) return index;
  }
  return std::nullopt;
}

}  // namespace

std::optional<PositionRow> PositionAt(std::span<const uint8_t> rows, size_t index) {
  if (index >= rows.size() / kPositionRowSize) return std::nullopt;
  PositionRow row;
  // Copied rather than cast in place, since the bytes need not be aligned for a PositionRow.
  std::memcpy(&row, rows.data() + index * kPositionRowSize, sizeof row);
  return row;
}

std::string PositionAccount(const PositionRow& row) { return std::string(trade::FieldView(row.account)); }
std::string PositionCode(const PositionRow& row) { return std::string(trade::FieldView(row.code)); }

std::optional<size_t> FindPosition(std::span<const uint8_t> rows, const PositionKey& key) {
  return FindRow(rows, [&](const PositionRow& row) {
    return PositionAccount(row) == key.account && PositionCode(row) == key.code;
  });
}

std::optional<size_t> FindPositionOfCode(std::span<const uint8_t> rows, std::string_view code) {
  return FindRow(rows, [&](const PositionRow& row) { return PositionCode(row) == code; });
}

std::vector<std::string> PositionCells(const PositionRow& row, std::span<const shell::SecurityEntry> securityTable) {
  const std::string code = PositionCode(row);
  const char* money = row.market == '3' ? "%.3f" : "%.2f";
  // The last price is worked out from the holding: a value of 10250 over 1000 shares gives 10.25.
  // Testing the total keeps a zero out of that division.
  const bool priced = row.marketValue > 0 && row.total != 0;
  return {platform::AnsiToUtf8(PositionAccount(row)),
          code,
          platform::AnsiToUtf8(std::string(trade::FieldView(row.name))),
          std::to_string(row.total),
          std::to_string(row.available),
          shell::FormatPriceByCode(row.cost, code, securityTable),
          priced ? shell::FormatPriceByCode(row.marketValue / row.total, code, securityTable) : "---",
          platform::Printf(money, row.marketValue),
          platform::Printf(money, row.profit),
          ""};
}

TradeRequest BuildPositionsRequest(std::string_view fundAccount) {
  TradeRequest request = BuildFundsRequest(fundAccount);
  request.functionCode = kTradePositions;
  return request;
}

TradeRequest BuildSellRequest(uint8_t function, const OrderFields& fields, const PositionRow* position) {
  if (position == nullptr) return BuildOrderRequest(function, fields);
  // A copy, so the caller's fields keep their own fund account.
  OrderFields sold = fields;
  sold.fundAccount = std::string(trade::FieldView(position->fundAccount));
  TradeRequest request = BuildOrderRequest(function, sold);
  // Keeps the raw copy below exactly as long as the request's field, so it cannot run into the
  // bytes behind it.
  static_assert(sizeof position->sellTag == trade::kSellTagField.size);
  std::memcpy(reinterpret_cast<uint8_t*>(&request) + trade::kSellTagField.offset, position->sellTag, sizeof position->sellTag);
  return request;
}

}  // namespace orders
