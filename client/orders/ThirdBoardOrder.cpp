/*
 * Builds the bytes of a third-board order: a request head, then one value for each entry of
 * kThirdBoardOrderFields, matched by position. IsThirdBoardPrice applies the same text and field
 * check as the order, so a price it accepts is not refused later.
 */
#include "client/orders/ThirdBoardOrder.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/trade/FieldText.h"
#include "platform/Printf.h"

namespace orders {

namespace {

constexpr size_t kPriceField = 7;
// Reordering the field table stops the build here, before prices are checked against another
// field.
static_assert(std::string_view(kThirdBoardOrderFields[kPriceField].name) == "PRICE");

}  // namespace

std::string ThirdBoardPriceText(double price) { return platform::Printf("%.*f", kThirdBoardDecimals, price); }

bool IsThirdBoardPrice(double price) {
  // The rounded text is judged, not the number: 99999999.999 becomes "100000000.00", nine whole
  // digits, and does not fit.
  return FitsField(kThirdBoardOrderFields[kPriceField], ThirdBoardPriceText(price));
}

std::optional<std::vector<uint8_t>> BuildThirdBoardOrder(const ThirdBoardOrder& order, std::string* refused) {
  TradeRequest head{};
  head.functionCode = kTradeThirdBoardOrder;
  head.market = '6';
  head.currency = order.currency;
  trade::PutFieldText(head.fundAccount, order.fundAccount);
  trade::PutFieldText(head.shareholderCode, order.shareholderCode);
  // An empty string holds the place of a field sent blank; dropping one would shift the later
  // values under wrong names.
  const std::string values[] = {"",
                                "",
                                "",
                                "",
                                order.seat,
                                order.code,
                                order.tradeCode,
                                ThirdBoardPriceText(order.price),
                                std::to_string(order.quantity),
                                "",
                                "",
                                "",
                                "",
                                order.matchSeat,
                                order.matchNumber};
  static_assert(std::size(values) == std::size(kThirdBoardOrderFields));
  CFieldListRequest request(head, kThirdBoardOrderFields);
  for (size_t i = 0; i < std::size(values); ++i) {
    // The first misfit ends the build, so no partial request leaves; on success `refused` is not
    // touched.
    if (request.Append(values[i])) continue;
    if (refused != nullptr) *refused = kThirdBoardOrderFields[i].label;
    return std::nullopt;
  }
  return request.Bytes();
}

}  // namespace orders
