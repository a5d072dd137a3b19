// Orders at the market price: instead of a price the order carries the
// code of an order type that the trade server listed at login, one list
// per market.
//
//   'd' buy / 'e' sell (TradeRequest, 136 bytes): as the priced order
//     with no price and the order-type code (at most 2 characters) at 78;
//     'e' carries the chosen position's fund account and 10 bytes at 122
//     as the priced sell does
//   'c' largest buy: 'd' without business sub-code and quantity; its
//     answer has the rows of the largest priced buy (code at 0, int32
//     quantity at 16)
//   answers 'd' / 'e': those of the priced order, and the order-type code
//     at 82
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "client/orders/OrderRecords.h"
#include "common/LoginRecords.h"
#include "common/trade/RequestFields.h"

namespace orders {

std::string OrderTypeCode(const JY::MarketOrderType& type);
// The caption as sent (GB2312).
std::string OrderTypeCaption(const JY::MarketOrderType& type);
// The caption of the first type of the list with the code.
std::optional<std::string> FindOrderTypeCaption(std::span<const JY::MarketOrderType> types, std::string_view code);

// Sets the order-type code of a request.
void PutOrderType(TradeRequest& request, std::string_view code);
TradeRequest BuildMarketMaxRequest(const OrderFields& fields, std::string_view typeCode);
// The order-type code of an order's answer, read within the answer.
std::string AnswerOrderType(std::span<const uint8_t> answer);

}  // namespace orders
