// The places in a fixed trade request's function-specific bytes (64 to
// 136; the head before them is TradeRequest's own) that the requests
// write, each named once for every request that uses it:
//
//   76  int32 target product id           fund conversion
//   78  order-type code (2 and a NUL)     market-price orders, their largest
//                                         quantity, the third board's
//   78  order number (11 bytes)           cancels of an order
//   80  char dividend mode                fund dividend choice
//   89  first day "yyyymmdd" (9 bytes)    date-range queries
//   92  char large-redemption mode        fund redemption
//   96  int32 product id                  fund business
//   100 last day "yyyymmdd" (9 bytes)     date-range queries
//   122 position's sell tag (10 bytes)    sells of a position; the cost
//                                         change's reference
#pragma once

#include <cstddef>

#include "common/TradeRequest.h"

namespace trade {

struct RequestField {
  size_t offset;
  size_t size;
};

inline constexpr RequestField kTargetProductField{76, 4};
inline constexpr RequestField kOrderTypeField{78, 3};
inline constexpr RequestField kOrderNumberField{78, 11};
inline constexpr RequestField kDividendModeField{80, 1};
inline constexpr RequestField kFirstDayField{89, 9};
inline constexpr RequestField kLargeRedeemModeField{92, 1};
inline constexpr RequestField kProductIdField{96, 4};
inline constexpr RequestField kLastDayField{100, 9};
inline constexpr RequestField kSellTagField{122, 10};

// Every field lies in the function-specific bytes.
constexpr bool InSpecificBytes(RequestField field) {
  return field.offset >= offsetof(TradeRequest, specific64) && field.offset + field.size <= sizeof(TradeRequest);
}
static_assert(InSpecificBytes(kTargetProductField) && InSpecificBytes(kOrderTypeField) &&
              InSpecificBytes(kOrderNumberField) && InSpecificBytes(kDividendModeField) &&
              InSpecificBytes(kFirstDayField) && InSpecificBytes(kLargeRedeemModeField) &&
              InSpecificBytes(kProductIdField) && InSpecificBytes(kLastDayField) && InSpecificBytes(kSellTagField));
// The fields one request writes together do not overlap.
static_assert(kTargetProductField.offset + kTargetProductField.size <= kDividendModeField.offset);
static_assert(kFirstDayField.offset + kFirstDayField.size <= kLastDayField.offset);
static_assert(kLargeRedeemModeField.offset < kProductIdField.offset);

}  // namespace trade
