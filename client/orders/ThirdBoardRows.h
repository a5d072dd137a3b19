// The third board's answer rows as its pages show them: an intention quote
// ')' as the cells of its list, a listed security '+' as its code and its
// line in the code box, and the price that the price query '*' answers.
// The rows are trade::IntentionQuoteRow, trade::ThirdBoardCodeRow and
// trade::ThirdBoardPriceRow.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/TradeRequest.h"
#include "common/trade/AnswerRows.h"

namespace orders {

// The intention-quote list's column titles, the empty filler last.
extern const char* const kIntentionQuoteTitles[17];

// The texts of a row in the list's column order (UTF-8); the filler stays
// empty.
std::vector<std::string> IntentionQuoteCells(const trade::IntentionQuoteRow& row);

// The security's code, without the blanks around it.
std::string ThirdBoardCode(const trade::ThirdBoardCodeRow& row);
// The code box's line of the security: its code, a blank and its name
// (UTF-8).
std::string ThirdBoardCodeLine(const trade::ThirdBoardCodeRow& row);

// The price to offer: that of the answer's last row, or its reference
// price when the row has none; none for an answer without a whole row or
// with a price no order can carry (0 in two decimals, negative, infinite,
// NaN, beyond eight whole digits).
std::optional<double> ThirdBoardPrice(const TradeAnswer& answer);

}  // namespace orders
