// The open-end fund requests as the fund pages send them, and the readers
// of what their answers carry beyond plain rows. Every builder checks what
// the customer typed and what goes into a fixed field, and refuses
// (nullopt) rather than send a number that was not one or a cut text.
//
//   fund business request (0x11, 0x12, 0x13; TradeRequest, 136 bytes)
//     3   fund account   40  business sub-code   41  fund code (6 and a NUL)
//     48  int32 registrar number   56  double amount (subscription, purchase)
//     64  double shares (redemption, conversion)   76  int32 target product id
//     80  dividend mode code   92  large-redemption mode code   96  int32 product id
//   date-range queries (0x0A fund orders, 0x0B fund deals)
//     3   fund account   89  first day "yyyymmdd"   100  last day "yyyymmdd"
//   cancel 'y'
//     3   the order's asset account   41  the order's text at its 39 (when asked)
//     78  the order number, decimal
//   plan pages 0x19 and risk match 0x17
//     3   fund account   41  the page name (0x19) or the plan code (0x17)
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/TradeRequest.h"
#include "common/trade/FundRows.h"

namespace trade {

// An amount or a number of shares as typed: blanks around, digits with at
// most one decimal point; nullopt unless it is a finite number above 0.
std::optional<double> ParseFundAmount(std::string_view text);
// The same amount as a field-list value ("%.2f"), for the agreement's
// ORDER_AMT; nullopt as above.
std::optional<std::string> FundAmountField(std::string_view text);

// A zeroed request with the function code and the fund account (at most 12
// bytes); the plain form of the fund queries (0x01, 0x02, 0x05, 0x07,
// 0x0F, 0x15, '8', 'O', 'q', 'r', 's').
std::optional<TradeRequest> FundAccountRequest(uint8_t functionCode, std::string_view fundAccount);

// The five businesses of the fund business page, in the order of its modes.
enum class FundBusiness { Subscription, Purchase, Redemption, Conversion, Dividend };

struct FundOrder {
  FundBusiness business = FundBusiness::Purchase;
  std::string fundAccount;
  std::string code;  // as the fund-code box gives it
  int32_t registrarNo = 0;
  int32_t productId = 0;
  std::string amountText;  // yuan or shares as typed; not read for a dividend choice
  int32_t targetProductId = 0;  // conversion: at least 1
  char dividendMode = '0';      // dividend choice
  char largeRedeemMode = '1';   // redemption
};

// Function code and business sub-code of a business.
uint8_t FundBusinessCode(FundBusiness business);
char FundBusinessSubCode(FundBusiness business);

// Refused for an amount that is no number above 0 (all but the dividend
// choice), a conversion without a target, an empty code or a text longer
// than its field.
std::optional<TradeRequest> FundBusinessRequest(const FundOrder& order);

// 0x0A or 0x0B for the days (yyyymmdd, 0 for "00000000").
std::optional<TradeRequest> FundDateRangeRequest(uint8_t functionCode, std::string_view fundAccount, int firstDay,
                                                 int lastDay);

// The cancel of the order shown in a row: the row itself, never an index
// into a table another page may refill. `withTag` copies the row's text at
// 39 to the request's 41, as the same-day cancellation page does.
std::optional<TradeRequest> FundCancelRequest(const FundOrderRow& order, bool withTag);

// 0x17 (plan code) or 0x19 (page name, at most 31 bytes).
std::optional<TradeRequest> PlanTextRequest(uint8_t functionCode, std::string_view fundAccount,
                                            std::string_view text);

// A plan's validity date (year at 284, month at 289, day at 292 of its
// row) as yyyymmdd, the signing request's LIMIT_DATE; nullopt unless all
// eight are digits and the month and day can be.
std::optional<int> ContractValidityDate(const ContractProductRow& product);

}  // namespace trade
