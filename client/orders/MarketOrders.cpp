/*
 * Reads and writes the order-type code that a market-price order carries in place of a price. The
 * codes and captions come from the login's type list, PutOrderType places a code in a request, and
 * AnswerOrderType takes it back out of the answer, so that FindOrderTypeCaption can name it.
 */
#include "client/orders/MarketOrders.h"

#include <algorithm>
#include <cstring>

#include "common/trade/FieldText.h"

namespace orders {

std::string OrderTypeCode(const JY::MarketOrderType& type) { return std::string(trade::FieldView(type.code)); }

std::string OrderTypeCaption(const JY::MarketOrderType& type) { return std::string(trade::FieldView(type.name)); }

std::optional<std::string> FindOrderTypeCaption(std::span<const JY::MarketOrderType> types, std::string_view code) {
  for (const JY::MarketOrderType& type : types) {
    if (OrderTypeCode(type) == code) return OrderTypeCaption(type);
  }
  return std::nullopt;
}

void PutOrderType(TradeRequest& request, std::string_view code) {
  trade::PutFieldText(reinterpret_cast<uint8_t*>(&request) + trade::kOrderTypeField.offset, trade::kOrderTypeField.size,
                      code);
}

// Starts from the priced largest-quantity request and then overrides its function code and price,
// so these lines must follow the build.
TradeRequest BuildMarketMaxRequest(const OrderFields& fields, std::string_view typeCode) {
  TradeRequest request = BuildMaxQuantityRequest(fields);
  request.functionCode = kTradeMarketMaxBuy;
  request.price = 0;
  PutOrderType(request, typeCode);
  return request;
}

std::string AnswerOrderType(std::span<const uint8_t> answer) {
  constexpr size_t kAt = trade::kOrderAnswerTypeOffset;
  // An answer that ends at or before the code's offset gives an empty code, and the subtraction
  // below cannot wrap around.
  if (answer.size() <= kAt) return {};
  const auto* text = reinterpret_cast<const char*>(answer.data() + kAt);
  // The read stops at a NUL, the field's end or the answer's end, whichever comes first: with one
  // byte left, at most one character is read.
  return std::string(text, strnlen(text, std::min(trade::kOrderTypeField.size, answer.size() - kAt)));
}

}  // namespace orders
