// The figures of an order as the gateway takes them, for every kind of
// order it books: a quantity is a whole number of shares above 0 that fits
// the request's 32-bit field, a price a finite number of yuan above 0
// and below 100,000,000; a limit price is moreover a whole number of the
// code's price steps, at least one (what the order page's price box can
// hold). Money and fund shares are whole numbers of hundredths, at least
// one, that the record that keeps them holds to the hundredth.
// Field-list orders carry their figures as text: a quantity of decimal
// digits only, a price or an amount of decimal digits with at most one
// point (blanks around it allowed, as the fund desk reads its amounts).
// Whatever else arrives ("1e3", "100abc", "4294970296", "-3.50", "nan",
// "inf", "1e308", "4.9e-324") is no figure, and the order is refused before
// anything is booked.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace jysim {

// The server's refusals of an order whose figures are none (UTF-8, sent
// as GB2312).
inline constexpr const char* kBadQuantityText = "委托数量不合法!";
inline constexpr const char* kBadPriceText = "委托价格不合法!";

// The price steps: prices with two decimals (the shares quoted in fen,
// the third board) and with three (funds, bonds, warrants, the Shanghai B
// shares quoted in US dollars, and codes the gateway does not list).
inline constexpr double kTwoDecimalTick = 0.01;
inline constexpr double kThreeDecimalTick = 0.001;

// The amount below which a double (the ledger's cash, fund orders and
// shares) holds every hundredth: 2^53 hundredths.
inline constexpr double kDoubleRecordLimit = 9007199254740992.0 / 100;

// The quantity of a request's int32 field or of a field-list value;
// nullopt unless it is one.
std::optional<int32_t> OrderQuantity(int64_t quantity);
std::optional<int32_t> OrderQuantity(std::string_view text);

// The price of a request's double field; nullopt unless it is one.
std::optional<double> OrderPrice(double price);
// A limit price of a request's double field or of a field-list value in
// steps of `tick`; nullopt unless it is one.
std::optional<double> OrderPrice(double price, double tick);
std::optional<double> OrderPrice(std::string_view text, double tick);

// An amount of money or of fund shares from a request's double field or a
// field-list value, below `limit`; nullopt unless it is one.
std::optional<double> HundredthsAmount(double amount, double limit);
std::optional<double> HundredthsAmount(std::string_view text, double limit);

// An amount of money that a 32-bit float of a record (the bank transfer
// record, the investment agreement) keeps to the fen: whole fen, at least
// one, whose float read back and rounded to the fen is the amount again.
// Every amount below 131,072 yuan is one; above, those that lie within
// half a fen of a float (200,000.00 and 200,000.02, not 200,000.01; whole
// yuan up to 2^24). Nullopt unless it is one.
std::optional<double> FloatRecordAmount(double amount);
std::optional<double> FloatRecordAmount(std::string_view text);

}  // namespace jysim
