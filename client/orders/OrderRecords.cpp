#include "client/orders/OrderRecords.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteOrder.h"

namespace orders {

namespace {

template <size_t N>
void PutText(char (&field)[N], std::string_view text) {
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// The text at `offset`, at most `size` bytes and never past the answer.
std::string TextAt(std::span<const uint8_t> bytes, size_t offset, size_t size) {
  if (offset >= bytes.size()) return {};
  const size_t held = std::min(size, bytes.size() - offset);
  const auto* text = reinterpret_cast<const char*>(bytes.data() + offset);
  return std::string(text, strnlen(text, held));
}

TradeRequest BaseRequest(uint8_t function, const OrderFields& fields) {
  TradeRequest request{};
  request.functionCode = function;
  request.market = fields.market;
  request.currency = fields.currency;
  PutText(request.fundAccount, fields.fundAccount);
  PutText(request.shareholderCode, fields.shareholderCode);
  PutText(request.securityCode, fields.code);
  request.price = fields.price;
  return request;
}

}  // namespace

TradeRequest BuildOrderRequest(uint8_t function, const OrderFields& fields) {
  TradeRequest request = BaseRequest(function, fields);
  request.businessCode = '0';
  request.quantity = fields.quantity;
  return request;
}

TradeRequest BuildMaxQuantityRequest(const OrderFields& fields) {
  return BaseRequest(kTradeMaxBuyQuantity, fields);
}

TradeRequest BuildFundsRequest(std::string_view fundAccount) {
  TradeRequest request{};
  request.functionCode = kTradeFunds;
  PutText(request.fundAccount, fundAccount);
  return request;
}

OrderAnswer ReadOrderAnswer(std::span<const uint8_t> bytes) {
  OrderAnswer read;
  if (bytes.size() < kTradeAnswerMinSize) return read;
  read.shareholderCode = TextAt(bytes, offsetof(TradeRequest, shareholderCode), sizeof(TradeRequest::shareholderCode));
  read.code = TextAt(bytes, 40, 8);
  read.quantity = platform::LoadLE<int32_t>(bytes.data() + 48);
  std::memcpy(&read.price, bytes.data() + 56, sizeof read.price);
  read.orderNumber = TextAt(bytes, 64, bytes.size() - 64);
  return read;
}

std::optional<MaxQuantityRow> ReadLastMaxQuantityRow(const TradeAnswer& answer) {
  const uint32_t rows = answer.RowCount(kMaxQuantityRowSize);
  if (rows == 0) return std::nullopt;
  const std::span<const uint8_t> row = answer.Row(rows - 1, kMaxQuantityRowSize);
  MaxQuantityRow read;
  read.code = TextAt(row, 0, 8);
  std::memcpy(&read.price, row.data() + 8, sizeof read.price);
  read.quantity = platform::LoadLE<int32_t>(row.data() + 16);
  return read;
}

std::optional<double> AvailableFunds(std::span<const uint8_t> rows, size_t rowSize, char currency) {
  if (rowSize < 24) return std::nullopt;
  for (size_t offset = 0; offset + rowSize <= rows.size(); offset += rowSize) {
    if (static_cast<char>(rows[offset]) != currency) continue;
    double amount = 0;
    std::memcpy(&amount, rows.data() + offset + 16, sizeof amount);
    return amount;
  }
  return std::nullopt;
}

BridgeStockRecord MakeBridgeStockRecord(char market, std::string_view code) {
  BridgeStockRecord record{};
  record.type = kBridgeShowStock;
  record.market = market;
  std::memcpy(record.code, code.data(), std::min(code.size(), sizeof record.code));
  return record;
}

}  // namespace orders
