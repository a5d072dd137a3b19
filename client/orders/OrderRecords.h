// The requests an order page sends and what it reads of their answers.
//
//   order '1' / largest quantity 'P' (TradeRequest, 136 bytes, rest 0)
//     0 function   1 account market   2 account currency   3 fund account
//     27 shareholder code   41 security code
//     '1' only: 40 business sub-code '0', 48 int32 quantity
//     56 double price
//   answers: '1' a trade::OrderAnswerRecord, 'P' trade::LargestQuantityRow
//   rows, '8' trade::FundsRow rows
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/TradeRequest.h"
#include "common/trade/AnswerRows.h"

namespace orders {

struct OrderFields {
  char market = 0;
  char currency = 0;
  std::string fundAccount;
  std::string shareholderCode;
  std::string code;
  int32_t quantity = 0;
  double price = 0;
};

// Function code '1' (or another order code) with the quantity, or 'P'
// without it.
TradeRequest BuildOrderRequest(uint8_t function, const OrderFields& fields);
TradeRequest BuildMaxQuantityRequest(const OrderFields& fields);
// The funds query '8' of a fund account.
TradeRequest BuildFundsRequest(std::string_view fundAccount);

// What a successful order answer tells.
struct OrderAnswer {
  std::string shareholderCode;
  std::string code;
  int32_t quantity = 0;
  double price = 0;
  std::string orderNumber;
};
// Needs a valid answer (at least 144 bytes).
OrderAnswer ReadOrderAnswer(std::span<const uint8_t> answer);

inline constexpr size_t kMaxQuantityRowSize = sizeof(trade::LargestQuantityRow);
struct MaxQuantityRow {
  std::string code;
  double price = 0;
  int32_t quantity = 0;
};
// The last row the answer holds; none when it holds no row.
std::optional<MaxQuantityRow> ReadLastMaxQuantityRow(const TradeAnswer& answer);

// The available amount of the first funds row of the currency.
std::optional<double> AvailableFunds(std::span<const uint8_t> rows, size_t rowSize, char currency);

}  // namespace orders
