/*
 * Builds the fixed requests of the order pages and reads fields out of the answers. The order and
 * largest-quantity requests share BaseRequest and differ in what is added to it, while the funds
 * query needs only its account. The readers check what the bytes hold before using them, and
 * report a lacking record or row as an empty result.
 */
#include "client/orders/OrderRecords.h"

#include <algorithm>
#include <cstring>

#include "common/trade/FieldText.h"
#include "platform/ByteOrder.h"

namespace orders {

namespace {

// The text at `offset`, at most `size` bytes and never past the answer.
std::string TextAt(std::span<const uint8_t> bytes, size_t offset, size_t size) {
  // Must come first: with an offset past the end, the subtraction below would wrap to a huge size.
  if (offset >= bytes.size()) return {};
  // With 150 bytes and an offset of 140, at most 10 are looked at, whatever size was asked.
  const size_t held = std::min(size, bytes.size() - offset);
  const auto* text = reinterpret_cast<const char*>(bytes.data() + offset);
  return std::string(text, strnlen(text, held));
}

TradeRequest BaseRequest(uint8_t function, const OrderFields& fields) {
  // The braces zero the request, so fields a builder does not set go out as 0.
  TradeRequest request{};
  request.functionCode = function;
  request.market = fields.market;
  request.currency = fields.currency;
  trade::PutFieldText(request.fundAccount, fields.fundAccount);
  trade::PutFieldText(request.shareholderCode, fields.shareholderCode);
  trade::PutFieldText(request.securityCode, fields.code);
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
  // Quantity and sub-code stay 0, which sets this query apart from an order.
  return BaseRequest(kTradeMaxBuyQuantity, fields);
}

TradeRequest BuildFundsRequest(std::string_view fundAccount) {
  // No currency is named here; AvailableFunds picks the row by currency.
  TradeRequest request{};
  request.functionCode = kTradeFunds;
  trade::PutFieldText(request.fundAccount, fundAccount);
  return request;
}

OrderAnswer ReadOrderAnswer(std::span<const uint8_t> bytes) {
  OrderAnswer read;
  const auto record = trade::RowAt<trade::OrderAnswerRecord>(bytes, 0);
  if (!record) return read;
  read.shareholderCode = trade::FieldView(record->shareholderCode);
  read.code = trade::FieldView(record->code);
  read.quantity = record->quantity;
  read.price = record->price;
  // Read from the bytes, not the record, so the number may run on to a zero byte or the end of the
  // answer.
  read.orderNumber = TextAt(bytes, offsetof(trade::OrderAnswerRecord, orderNumber), bytes.size());
  return read;
}

std::optional<MaxQuantityRow> ReadLastMaxQuantityRow(const TradeAnswer& answer) {
  const uint32_t rows = answer.RowCount(kMaxQuantityRowSize);
  // Without this, rows - 1 would wrap around.
  if (rows == 0) return std::nullopt;
  const auto row = trade::RowAt<trade::LargestQuantityRow>(answer.Row(rows - 1, kMaxQuantityRowSize), 0);
  return MaxQuantityRow{std::string(trade::FieldView(row->code)), row->price, row->quantity};
}

std::optional<double> AvailableFunds(std::span<const uint8_t> rows, size_t rowSize, char currency) {
  // Also turns away a row size of 0, with which the loop would not advance.
  if (rowSize < offsetof(trade::FundsRow, available) + sizeof(double)) return std::nullopt;
  // An incomplete last row is skipped: 250 bytes in rows of 100 give two rows.
  for (size_t offset = 0; offset + rowSize <= rows.size(); offset += rowSize) {
    trade::FundsRow row{};
    // Rows may be longer or shorter than FundsRow; the extra bytes are dropped and lacking ones
    // stay 0.
    std::memcpy(&row, rows.data() + offset, std::min(rowSize, sizeof row));
    if (row.currency == currency) return row.available;
  }
  return std::nullopt;
}

}  // namespace orders
