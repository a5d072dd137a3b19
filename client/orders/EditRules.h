// What the price and quantity boxes of the order pages accept and how their
// arrow keys and the price spin step a value. Texts are the boxes' ASCII
// contents; a step that leaves the text as it is gives no value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orders {

// Whether `ch` typed into `text` with the caret at `caret` and `selected`
// characters selected may go in: digits, '.' and backspace only; one '.'
// and only after something; at most `decimals` digits behind the '.'.
bool AcceptPriceChar(std::string_view text, int caret, int selected, char ch, int decimals);

// An arrow key in a price box: +/- 0.001 ("%.3lf") with 3 decimals, else
// 0.01 ("%.2lf"); in amount mode +/- 100 ("%.3lf"), down to "0". Down
// stops while the value is not above one step.
std::optional<std::string> StepPriceKey(std::string_view text, bool up, int decimals, bool amountMode);

// The page's price spin: one step as above, down only above 0.01.
std::optional<std::string> StepPriceSpin(std::string_view text, bool up, int decimals);

// An arrow key in a quantity box: +/- step ("%ld"); down stays below the
// step, up stops at the largest quantity an order record holds.
std::optional<std::string> StepQuantity(std::string_view text, bool up, int step);

// The code a typed text stands for: 1 to 3 characters padded with '0' to
// six, four beginning with '0' get "00" in front, four beginning with '2'
// become "200" and their last three; anything else stays.
std::string CompleteStockCode(std::string_view text);

// The quote panel's texts a default price is chosen from.
struct QuoteTexts {
  std::string sidePrice;  // ask 1 for a buy, bid 1 for a sell
  std::string last;
  std::string lastCopy;   // the last price kept with the order book
  std::string prevClose;
  bool bookEmpty = false;
};
// The price an empty price box takes; none leaves it empty.
std::optional<std::string> ChooseDefaultPrice(const QuoteTexts& quote);

// Leading and trailing blanks removed.
std::string_view Trimmed(std::string_view text);

}  // namespace orders
