// The figures of an order as the gateway takes them, for every kind of
// order it books: a quantity is a whole number of shares above 0 that fits
// the request's 32-bit field, a price a finite number of yuan above 0
// and below 100,000,000.
// Field-list orders carry both as text: a quantity of decimal digits only,
// a price of decimal digits with at most one point (blanks around it
// allowed, as the fund desk reads its amounts). Whatever else arrives
// ("1e3", "100abc", "4294970296", "-3.50", "nan", "inf", "1e308") is no figure, and
// the order is refused before anything is booked.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace jysim {

// The server's refusals of an order whose figures are none (UTF-8, sent
// as GB2312).
inline constexpr const char* kBadQuantityText = "委托数量不合法!";
inline constexpr const char* kBadPriceText = "委托价格不合法!";

// The quantity of a request's int32 field or of a field-list value;
// nullopt unless it is one.
std::optional<int32_t> OrderQuantity(int64_t quantity);
std::optional<int32_t> OrderQuantity(std::string_view text);

// The price of a request's double field or of a field-list value; nullopt
// unless it is one.
std::optional<double> OrderPrice(double price);
std::optional<double> OrderPrice(std::string_view text);

}  // namespace jysim
