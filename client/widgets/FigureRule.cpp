#include "client/widgets/FigureRule.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace widgets {
namespace {

bool AllDigits(std::string_view part) {
  return std::all_of(part.begin(), part.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

}  // namespace

bool FitsFigureRule(std::string_view text, FigureRule rule) {
  const auto point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  if (!AllDigits(whole) || static_cast<int>(whole.size()) > rule.wholeDigits) return false;
  if (point == std::string_view::npos) return true;
  const std::string_view fraction = text.substr(point + 1);
  return rule.decimals > 0 && AllDigits(fraction) && static_cast<int>(fraction.size()) <= rule.decimals;
}

std::optional<double> ReadFigure(std::string_view text, FigureRule rule) {
  const bool digit = std::any_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  if (!digit || !FitsFigureRule(text, rule)) return std::nullopt;
  // Digits and a point only, so strtod reads all of it, and their bounded
  // count keeps the value finite.
  return std::strtod(std::string(text).c_str(), nullptr);
}

}  // namespace widgets
