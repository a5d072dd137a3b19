// The customer's positions as the sell page reads them, and its requests.
// The rows are trade::PositionRow (answer '6').
//
//   sell '2': the order request of the buy page with function '2', the
//   chosen position's fund account (the login's without one) and its
//   10 bytes at 122.
//   positions '6': function and the fund account only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/orders/OrderRecords.h"
#include "client/shell/SecurityEntry.h"

namespace orders {

using trade::PositionRow;

// Row `index` of a table of 144-byte rows; none outside it.
std::optional<PositionRow> PositionAt(std::span<const uint8_t> rows, size_t index);
// The account and code of a row's text fields.
std::string PositionAccount(const PositionRow& row);
std::string PositionCode(const PositionRow& row);

// A chosen position is kept by what it is, never by where it stood: the
// table is refilled after every sell.
struct PositionKey {
  std::string account;
  std::string code;
  bool operator==(const PositionKey&) const = default;
};
// The first row with the account and code.
std::optional<size_t> FindPosition(std::span<const uint8_t> rows, const PositionKey& key);
// The first row with the code, under any account.
std::optional<size_t> FindPositionOfCode(std::span<const uint8_t> rows, std::string_view code);

// The texts of a row in the positions list, the empty last column
// included. The cost and the last price take the decimals of the code in
// the security table (20-byte rows).
std::vector<std::string> PositionCells(const PositionRow& row, std::span<const shell::SecurityEntry> securityTable);

TradeRequest BuildPositionsRequest(std::string_view fundAccount);
// The sell (function '2', or another sell code) of `fields`, with what
// the chosen position carries, if any.
TradeRequest BuildSellRequest(uint8_t function, const OrderFields& fields, const PositionRow* position);

}  // namespace orders
