/*
 * Turns typed text, order data and table rows into fixed-layout trade requests. The builders start
 * from FundAccountRequest, which zeroes the request and sets the function code and account, and
 * then write their own fields through Store for numbers and codes or StoreText for texts. Fields
 * that do not apply to a request therefore stay zero. A builder that meets bad input returns
 * nullopt and drops the partly filled request.
 */
#include "common/trade/FundRequests.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/trade/FieldText.h"
#include "common/trade/RequestFields.h"

namespace trade {
namespace {

// A plan's name goes into the request as the plan cache holds it.
static_assert(kPlanTextField.size == kPlanPageNameSize);

// Copies the value's bytes to the field's offset, which therefore need not suit the alignment of
// T. The value's type must have exactly the field's width, or the copy would run into the next
// field or leave part of this one unset.
template <typename T>
void Store(TradeRequest& request, RequestField field, T value) {
  static_assert(std::is_trivially_copyable_v<T>);
  assert(field.size == sizeof value);
  std::memcpy(reinterpret_cast<uint8_t*>(&request) + field.offset, &value, sizeof value);
}

// The text and its NUL into the field; false when it does not fit or holds
// a NUL of its own.
bool StoreText(TradeRequest& request, RequestField field, std::string_view text) {
  // A NUL inside the text would make a reader that stops at the first zero see a shorter text.
  // When the text is too long, PutFieldText has already written the cut form, so a caller must
  // give up the request on false.
  return text.find('\0') == std::string_view::npos &&
         PutFieldText(reinterpret_cast<uint8_t*>(&request) + field.offset, field.size, text);
}

// Strips spaces, no other blanks. For " 12.50 " the first and last other characters are at 1 and
// 5, so five characters remain. The result points into the caller's text.
std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// The characters are checked before strtod runs, because strtod would also take signs, exponents,
// "nan" and hexadecimal numbers. ".5" and "5." both pass; a point alone has no digit and fails.
std::optional<double> ParseFundAmount(std::string_view text) {
  const std::string_view number = Trimmed(text);
  size_t digits = 0;
  size_t points = 0;
  for (char c : number) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return std::nullopt;
    }
  }
  // A double keeps any decimal number of up to 15 digits apart from its neighbours; more digits
  // could change the amount. Leading zeros count too.
  if (digits == 0 || points > 1 || digits > 15) return std::nullopt;
  // strtod needs a NUL at the end, which a string_view does not promise, hence the copy.
  const double value = std::strtod(std::string(number).c_str(), nullptr);
  if (!std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

std::optional<std::string> FundAmountField(std::string_view text) {
  const std::optional<double> amount = ParseFundAmount(text);
  if (!amount) return std::nullopt;
  // Ample room: at most 15 digits before the point, then the point, two decimals and the NUL make
  // 19 bytes.
  char field[32];
  std::snprintf(field, sizeof field, "%.2f", *amount);
  return std::string(field);
}

std::optional<TradeRequest> FundAccountRequest(uint8_t functionCode, std::string_view fundAccount) {
  TradeRequest request{};
  request.functionCode = functionCode;
  if (!StoreText(request, {offsetof(TradeRequest, fundAccount), sizeof request.fundAccount}, fundAccount)) {
    return std::nullopt;
  }
  return request;
}

// Two businesses share a function code in the buy and sell cases, so the sub-code is what tells
// them apart.
uint8_t FundBusinessCode(FundBusiness business) {
  switch (business) {
    case FundBusiness::Subscription:
    case FundBusiness::Purchase: return kTradeFundBuy;
    case FundBusiness::Redemption:
    case FundBusiness::Conversion: return kTradeFundSell;
    case FundBusiness::Dividend: break;
  }
  return kTradeFundDividend;
}

char FundBusinessSubCode(FundBusiness business) {
  // Indexed by the enum's value, so this table and FundBusiness must keep the same order:
  // Conversion is 3 and gives 'd', Dividend is 4 and gives 'c'.
  constexpr char kSubCodes[] = {'9', 'a', 'b', 'd', 'c'};
  return kSubCodes[static_cast<int>(business)];
}

std::optional<TradeRequest> FundBusinessRequest(const FundOrder& order) {
  std::optional<TradeRequest> request = FundAccountRequest(FundBusinessCode(order.business), order.fundAccount);
  if (!request || order.code.empty() ||
      !StoreText(*request, {offsetof(TradeRequest, securityCode), sizeof request->securityCode}, order.code)) {
    return std::nullopt;
  }
  request->businessCode = FundBusinessSubCode(order.business);
  Store(*request, kRegistrarNoField, order.registrarNo);
  Store(*request, kProductIdField, order.productId);
  // Leaves before the amount is parsed, so a dividend choice passes with an empty amount text.
  if (order.business == FundBusiness::Dividend) {
    Store(*request, kDividendModeField, order.dividendMode);
    return request;
  }
  const std::optional<double> amount = ParseFundAmount(order.amountText);
  if (!amount) return std::nullopt;
  switch (order.business) {
    case FundBusiness::Subscription:
    case FundBusiness::Purchase: Store(*request, kAmountField, *amount); break;
    case FundBusiness::Redemption:
      Store(*request, kSharesField, *amount);
      Store(*request, kLargeRedeemModeField, order.largeRedeemMode);
      break;
    case FundBusiness::Conversion:
      // Product ids start at 1 here; 0 is FundOrder's default and means that no target was chosen.
      if (order.targetProductId < 1) return std::nullopt;
      Store(*request, kSharesField, *amount);
      Store(*request, kTargetProductField, order.targetProductId);
      break;
    case FundBusiness::Dividend: break;
  }
  return request;
}

std::optional<TradeRequest> FundDateRangeRequest(uint8_t functionCode, std::string_view fundAccount, int firstDay,
                                                 int lastDay) {
  std::optional<TradeRequest> request = FundAccountRequest(functionCode, fundAccount);
  // The bounds keep a day to eight digits without a sign, so "%08d" gives exactly eight
  // characters, with 0 as "00000000".
  if (!request || firstDay < 0 || firstDay > 99991231 || lastDay < 0 || lastDay > 99991231) return std::nullopt;
  char day[kFirstDayField.size];
  std::snprintf(day, sizeof day, "%08d", firstDay);
  StoreText(*request, kFirstDayField, day);
  std::snprintf(day, sizeof day, "%08d", lastDay);
  StoreText(*request, kLastDayField, day);
  return request;
}

std::optional<TradeRequest> FundCancelRequest(const FundOrderRow& order, bool withTag) {
  std::optional<TradeRequest> request = FundAccountRequest(kTradeFundOrderCancel, FieldView(order.assetAccount));
  if (!request) return std::nullopt;
  if (!StoreText(*request, kOrderNumberField, std::to_string(order.orderNumber))) {
    return std::nullopt;
  }
  // The tag is looked at just when it is asked for, so a row whose tag does not fit can still be
  // cancelled without it.
  if (withTag && !StoreText(*request, kCancelTagField, FieldView(order.cancelTag))) {
    return std::nullopt;
  }
  return request;
}

std::optional<TradeRequest> PlanTextRequest(uint8_t functionCode, std::string_view fundAccount,
                                            std::string_view text) {
  std::optional<TradeRequest> request = FundAccountRequest(functionCode, fundAccount);
  if (!request || text.empty() || !StoreText(*request, kPlanTextField, text)) return std::nullopt;
  return request;
}

std::optional<int> ContractValidityDate(const ContractProductRow& product) {
  // Reads a run of digits at a fixed place and gives up at the first other character, which
  // includes the zero bytes of an empty field.
  const auto number = [&](size_t offset, size_t digits) -> std::optional<int> {
    int value = 0;
    for (size_t i = 0; i < digits; ++i) {
      const char c = product.validity[offset + i];
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    return value;
  };
  // Positions 4 and 7 are skipped unread, so "2027-12-31" and "2027/01/05" are both accepted.
  const std::optional<int> year = number(0, 4);
  const std::optional<int> month = number(5, 2);
  const std::optional<int> day = number(8, 2);
  if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
  // For "2027-12-31" this is 20270000 + 1200 + 31 = 20271231.
  return *year * 10000 + *month * 100 + *day;
}

}  // namespace trade
