// What the boxes that hold a figure (a price, a quantity, an amount) may
// hold, and a figure read whole from one: digits and at most one point,
// within the box's whole digits and decimals. Nothing is read from the
// front of a text: "100abc" is no 100, "1e3" no 1000, "nan" and "inf" no
// number at all.
#pragma once

#include <optional>
#include <string_view>

namespace widgets {

// At most `wholeDigits` digits before the point and, when `decimals` is
// above 0, one '.' with at most that many digits behind it; no sign, blank,
// exponent or any other character.
struct FigureRule {
  int wholeDigits;
  int decimals;
};
// Prices: the price columns of an order hold eight whole digits.
inline constexpr int kPriceWholeDigits = 8;
constexpr FigureRule PriceRule(int decimals) { return {kPriceWholeDigits, decimals}; }
// Quantities: digits only, as many as the order's 32-bit field can show.
inline constexpr FigureRule kQuantityRule{10, 0};
// Money amounts and fund shares: a price box's three decimals, and no
// more digits in all than an amount is read with.
inline constexpr FigureRule kAmountRule{12, 3};
// Amounts sent in whole cents.
inline constexpr FigureRule kCentAmountRule{12, 2};

// Whether a box of the rule may hold `text` whole, as its keys could have
// typed it (an empty text and a lone '.' included).
bool FitsFigureRule(std::string_view text, FigureRule rule);
// The figure `text` says, read whole: a text the rule fits with at least
// one digit; none for anything else.
std::optional<double> ReadFigure(std::string_view text, FigureRule rule);

}  // namespace widgets
