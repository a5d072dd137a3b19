/*
 * Decides from a box's text alone whether a character may enter and what a step or completion
 * turns the text into; nothing is kept between calls. Numbers are read leniently, so empty or
 * unreadable text counts as 0.
 */
#include "client/orders/EditRules.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/Printf.h"

namespace orders {

namespace {

double ValueOf(std::string_view text) { return std::atof(std::string(text).c_str()); }

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The floor itself cannot be stepped down from: with two decimals and floor 0.01, "0.02" gives
// "0.01" and "0.01" gives no value.
std::optional<std::string> StepPrice(std::string_view text, bool up, int decimals, double floor) {
  const double value = ValueOf(text);
  const bool fine = decimals == 3;
  const double step = fine ? 0.001 : 0.01;
  const char* format = fine ? "%.3lf" : "%.2lf";
  if (up) return platform::Printf(format, value + step);
  if (!(value > floor)) return std::nullopt;
  return platform::Printf(format, value - step);
}

}  // namespace

// The result points into the argument, which must outlive it.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool AcceptPriceChar(std::string_view text, int caret, int selected, char ch, int decimals) {
  if (ch == '\b') return true;
  // A price holds one '.' at most, wherever the first one stands.
  if (ch == '.') return !text.empty() && text.find('.') == std::string_view::npos;
  if (!IsDigit(ch)) return false;
  const auto point = text.find('.');
  if (point == std::string_view::npos || caret <= static_cast<int>(point)) return true;
  // Selected characters will be replaced, so they don't count: in "12.34" with two decimals a
  // digit at the end is refused, but accepted when the "4" is selected.
  const int typed = static_cast<int>(text.size() - point - 1) - selected;
  return typed < decimals;
}

std::optional<std::string> StepPriceKey(std::string_view text, bool up, int decimals, bool amountMode) {
  if (!amountMode) return StepPrice(text, up, decimals, decimals == 3 ? 0.001 : 0.01);
  const double value = ValueOf(text);
  // Going down, "250" becomes "150.000", then "50.000", then "0".
  if (up) return platform::Printf("%.3lf", value + 100);
  if (value > 100) return platform::Printf("%.3lf", value - 100);
  return std::string("0");
}

std::optional<std::string> StepPriceSpin(std::string_view text, bool up, int decimals) {
  // The floor stays 0.01 even with three decimals, so "0.010" stops here while the arrow key goes
  // on to "0.009".
  return StepPrice(text, up, decimals, 0.01);
}

std::optional<std::string> StepQuantity(std::string_view text, bool up, int step) {
  // Read wide, so a long text clamps instead of wrapping.
  constexpr long long kLargest = std::numeric_limits<int32_t>::max();
  const long long value = std::clamp(std::strtoll(std::string(text).c_str(), nullptr, 10), 0LL, kLargest);
  if (up) return platform::Printf("%lld", std::min(value + step, kLargest));
  // A value equal to the step still goes down to "0"; 50 with a step of 100 stays.
  if (value < step) return std::nullopt;
  return platform::Printf("%lld", value - step);
}

std::string CompleteStockCode(std::string_view text) {
  const std::string typed(text);
  if (typed.size() == 4 && typed[0] == '0') return "00" + typed;
  // "2002" becomes "200002", as "700" and "0700" both become "000700".
  if (typed.size() == 4 && typed[0] == '2') return "200" + typed.substr(1);
  if (!typed.empty() && typed.size() <= 3) return std::string(6 - typed.size(), '0') + typed;
  return typed;
}

std::optional<std::string> ChooseDefaultPrice(const QuoteTexts& quote) {
  const std::string& candidate = quote.sidePrice == "0.00" ? quote.last : quote.sidePrice;
  const std::string_view trimmed = Trimmed(candidate);
  if (trimmed.empty()) {
    if (quote.lastCopy.empty()) return std::nullopt;
    return quote.lastCopy;
  }
  // A price below 0.001 counts as no price; yesterday's close replaces it only while the order
  // book is empty.
  if (ValueOf(trimmed) >= 0.001) return std::string(trimmed);
  if (quote.bookEmpty && !Trimmed(quote.prevClose).empty()) return std::string(Trimmed(quote.prevClose));
  return std::nullopt;
}

}  // namespace orders
