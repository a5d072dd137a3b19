// The places in a fixed trade request that the requests write beyond
// TradeRequest's own head fields, each named once for every request that
// uses it. Most lie in the function-specific bytes (64 to 136); the fund
// and bank requests also give head fields another meaning:
//
//   40  bank code (5 bytes)               bank business, from the business
//                                         code onwards
//   41  cancel tag (9 bytes)              fund cancels, in place of the code
//   45  savings password (11 bytes)       bank business
//   56  new savings password (11 bytes)   the bank's password change
//   41  plan text (32 bytes)              plan pages, from the code onwards
//   48  int32 registrar number            fund business, in place of the quantity
//   56  double amount                     fund subscription and purchase, in
//                                         place of the price
//   64  double shares                     fund redemption and conversion
//   67  fund password (11 bytes)          bank business
//   76  int32 target product id           fund conversion
//   78  order-type code (2 and a NUL)     market-price orders, their largest
//                                         quantity, the third board's
//   78  order number (11 bytes)           cancels of an order
//   80  char dividend mode                fund dividend choice
//   80  double amount                     bank transfers
//   89  first day "yyyymmdd" (9 bytes)    date-range queries
//   92  char large-redemption mode        fund redemption
//   96  int32 product id                  fund business
//   100 last day "yyyymmdd" (9 bytes)     date-range queries
//   122 position's sell tag (10 bytes)    sells of a position; the cost
//                                         change's reference
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

#include "common/TradeRequest.h"

namespace trade {

struct RequestField {
  size_t offset;
  size_t size;
};

// The head's text fields, as a reader of a request's bytes names them.
inline constexpr RequestField kFundAccountField{offsetof(TradeRequest, fundAccount), sizeof(TradeRequest::fundAccount)};
inline constexpr RequestField kPasswordField{offsetof(TradeRequest, password), sizeof(TradeRequest::password)};
inline constexpr RequestField kShareholderCodeField{offsetof(TradeRequest, shareholderCode),
                                                    sizeof(TradeRequest::shareholderCode)};
inline constexpr RequestField kSecurityCodeField{offsetof(TradeRequest, securityCode), sizeof(TradeRequest::securityCode)};
// A password change's new password, as long as the password's field.
inline constexpr RequestField kNewPasswordField{kTradeNewPasswordOffset, sizeof(TradeRequest::password)};

inline constexpr RequestField kBankCodeField{40, 5};
inline constexpr RequestField kCancelTagField{41, 9};
inline constexpr RequestField kSavingsPasswordField{45, 11};
inline constexpr RequestField kNewSavingsPasswordField{56, 11};
inline constexpr RequestField kFundPasswordField{67, 11};
inline constexpr RequestField kTransferAmountField{80, 8};
inline constexpr RequestField kPlanTextField{41, 32};
inline constexpr RequestField kRegistrarNoField{48, 4};
inline constexpr RequestField kAmountField{56, 8};
inline constexpr RequestField kSharesField{64, 8};
inline constexpr RequestField kTargetProductField{76, 4};
inline constexpr RequestField kOrderTypeField{78, 3};
inline constexpr RequestField kOrderNumberField{78, 11};
inline constexpr RequestField kDividendModeField{80, 1};
inline constexpr RequestField kFirstDayField{89, 9};
inline constexpr RequestField kLargeRedeemModeField{92, 1};
inline constexpr RequestField kProductIdField{96, 4};
inline constexpr RequestField kLastDayField{100, 9};
inline constexpr RequestField kSellTagField{122, 10};

// The head fields given another meaning sit where the head's own do.
static_assert(kCancelTagField.offset == offsetof(TradeRequest, securityCode) &&
              kPlanTextField.offset == offsetof(TradeRequest, securityCode) &&
              kRegistrarNoField.offset == offsetof(TradeRequest, quantity) &&
              kAmountField.offset == offsetof(TradeRequest, price) &&
              kPlanTextField.offset + kPlanTextField.size <= sizeof(TradeRequest));
// Every other field lies in the function-specific bytes.
constexpr bool InSpecificBytes(RequestField field) {
  return field.offset >= offsetof(TradeRequest, specific64) && field.offset + field.size <= sizeof(TradeRequest);
}
static_assert(InSpecificBytes(kTargetProductField) && InSpecificBytes(kOrderTypeField) &&
              InSpecificBytes(kOrderNumberField) && InSpecificBytes(kDividendModeField) &&
              InSpecificBytes(kFirstDayField) && InSpecificBytes(kLargeRedeemModeField) &&
              InSpecificBytes(kProductIdField) && InSpecificBytes(kLastDayField) && InSpecificBytes(kSellTagField) &&
              InSpecificBytes(kSharesField));
// The bank fields begin at the business code and follow one another.
static_assert(kBankCodeField.offset == offsetof(TradeRequest, businessCode) &&
              kBankCodeField.offset + kBankCodeField.size == kSavingsPasswordField.offset &&
              kSavingsPasswordField.offset + kSavingsPasswordField.size == kNewSavingsPasswordField.offset &&
              kNewSavingsPasswordField.offset + kNewSavingsPasswordField.size == kFundPasswordField.offset &&
              kFundPasswordField.offset + kFundPasswordField.size <= kTransferAmountField.offset &&
              InSpecificBytes(kTransferAmountField));
// The fields one request writes together do not overlap.
static_assert(kTargetProductField.offset + kTargetProductField.size <= kDividendModeField.offset);
static_assert(kFirstDayField.offset + kFirstDayField.size <= kLastDayField.offset);
static_assert(kLargeRedeemModeField.offset < kProductIdField.offset);
static_assert(kSharesField.offset + kSharesField.size <= kTargetProductField.offset);

// A number field of a request as the gateway reads it; zero when the
// request is too short to hold it.
template <typename T>
T RequestFieldValue(std::span<const uint8_t> request, RequestField field) {
  static_assert(std::is_trivially_copyable_v<T>);
  T value{};
  if (field.size == sizeof value && request.size() >= field.offset + field.size) {
    std::memcpy(&value, request.data() + field.offset, sizeof value);
  }
  return value;
}

// A text field of a request up to its first zero; empty when the request is
// too short to hold it.
inline std::string_view RequestFieldText(std::span<const uint8_t> request, RequestField field) {
  if (request.size() < field.offset + field.size) return {};
  const auto* text = reinterpret_cast<const char*>(request.data() + field.offset);
  return {text, strnlen(text, field.size)};
}

}  // namespace trade
