#include "sim/OrderFigures.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "common/trade/FundRequests.h"

namespace jysim {
namespace {

// Whether a finite figure above 0 is a whole number of `step`s, at least
// one. The request's double holds a decimal such as 3.51 only to within
// a few units of its last bit: a figure that far from the step counts as
// on it, one of a digit beyond the step as off it.
bool InSteps(double figure, double step) {
  const double steps = std::round(figure / step);
  return steps >= 1 && std::abs(figure - steps * step) <= figure * 1e-12;
}

}  // namespace

std::optional<int32_t> OrderQuantity(int64_t quantity) {
  if (quantity <= 0 || quantity > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(quantity);
}

std::optional<int32_t> OrderQuantity(std::string_view text) {
  // from_chars alone would take a sign and stop at the first non-digit.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  int64_t quantity = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), quantity);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return OrderQuantity(quantity);
}

std::optional<double> OrderPrice(double price) {
  // The gateway's price columns hold eight whole digits: a larger price is
  // no price, and keeps every amount and profit of the ledger finite.
  constexpr double kPriceLimit = 1e8;
  if (!std::isfinite(price) || !(price > 0) || price >= kPriceLimit) return std::nullopt;
  return price;
}

std::optional<double> OrderPrice(double price, double tick) {
  if (!OrderPrice(price) || !InSteps(price, tick)) return std::nullopt;
  return price;
}

std::optional<double> OrderPrice(std::string_view text, double tick) {
  const std::optional<double> price = trade::ParseFundAmount(text);
  return price ? OrderPrice(*price, tick) : std::nullopt;
}

std::optional<double> HundredthsAmount(double amount, double limit) {
  // Above 0 and below the limit: neither NaN nor infinite.
  if (!(amount > 0) || !(amount < limit) || !InSteps(amount, 0.01)) return std::nullopt;
  return amount;
}

std::optional<double> HundredthsAmount(std::string_view text, double limit) {
  const std::optional<double> amount = trade::ParseFundAmount(text);
  return amount ? HundredthsAmount(*amount, limit) : std::nullopt;
}

std::optional<double> FloatRecordAmount(double amount) {
  // Below the double's limit the amount is also far inside a float's range.
  if (!HundredthsAmount(amount, kDoubleRecordLimit)) return std::nullopt;
  const double kept = static_cast<float>(amount);
  if (std::round(kept * 100) != std::round(amount * 100)) return std::nullopt;
  return amount;
}

std::optional<double> FloatRecordAmount(std::string_view text) {
  const std::optional<double> amount = trade::ParseFundAmount(text);
  return amount ? FloatRecordAmount(*amount) : std::nullopt;
}

}  // namespace jysim
