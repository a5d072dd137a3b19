// The customer's positions as the sell page reads them, and its requests.
//
//   PositionRow (144 bytes, rows of the positions answer '6' from +60)
//     0 market   1 shareholder account   12 security code   19 name
//     28 int32 total quantity   32 int32 available quantity
//     40 double market value   48 double reference profit
//     56 double reference cost   68 fund account   88 10 bytes that the
//     sell request carries back at its offset 122   104 int32 frozen
//     108 int32 in transit   140 int32 share balance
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

namespace orders {

#pragma pack(push, 1)
struct PositionRow {
  char market;
  char account[11];
  char code[7];
  char name[9];
  int32_t total;
  int32_t available;
  uint8_t reserved36[4];
  double marketValue;
  double profit;
  double cost;
  uint8_t reserved64[4];
  char fundAccount[20];
  uint8_t sellTag[10];
  uint8_t reserved98[6];
  int32_t frozen;
  int32_t inTransit;
  uint8_t reserved112[28];
  int32_t shareBalance;
};
#pragma pack(pop)
static_assert(sizeof(PositionRow) == kPositionRowSize);
static_assert(offsetof(PositionRow, account) == 1);
static_assert(offsetof(PositionRow, code) == 12);
static_assert(offsetof(PositionRow, name) == 19);
static_assert(offsetof(PositionRow, total) == 28);
static_assert(offsetof(PositionRow, available) == 32);
static_assert(offsetof(PositionRow, marketValue) == 40);
static_assert(offsetof(PositionRow, profit) == 48);
static_assert(offsetof(PositionRow, cost) == 56);
static_assert(offsetof(PositionRow, fundAccount) == 68);
static_assert(offsetof(PositionRow, sellTag) == 88);
static_assert(offsetof(PositionRow, frozen) == 104);
static_assert(offsetof(PositionRow, inTransit) == 108);
static_assert(offsetof(PositionRow, shareBalance) == 140);

inline constexpr size_t kSellTagOffset = 122;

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
std::vector<std::string> PositionCells(const PositionRow& row, std::span<const uint8_t> securityTable);

TradeRequest BuildPositionsRequest(std::string_view fundAccount);
// The sell (function '2', or another sell code) of `fields`, with what
// the chosen position carries, if any.
TradeRequest BuildSellRequest(uint8_t function, const OrderFields& fields, const PositionRow* position);

}  // namespace orders
