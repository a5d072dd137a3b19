// The texts of one quote-list row, computed from a stock's descriptor, its
// realtime quote and its finance and earnings records; the statistics row
// over the rows on screen; and the quote field that a sortable caption
// stands for. Free of Qt so that the tests drive it headless.
#pragma once

#include "quillon/market/records/MarketRecords.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Texts a row hands to the grid: every column but the row-index and
// row-number columns, in the fixed data order of kQuoteDataCaptions.
inline constexpr int kQuoteRowTexts = 51;
using QuoteRowTextArray = std::array<std::string, kQuoteRowTexts>;

// The six earnings captions for the local year: two years back, last
// year's third quarter, last year, this year's first quarter, interim and
// third quarter.
std::array<std::string, 6> EarningsCaptions(int year);

// The captions of the row texts in data order; the earnings captions are
// built for year.
std::array<std::string, kQuoteRowTexts> QuoteDataCaptions(int year);

// "%.0f" of value, the empty mark for 0.
std::string FormatIntegerText(double value);
// "%.2f" of value, the empty mark for 0.
std::string FormatTwoDecimalText(double value);
// Value against reference with its sign mark, value / divisor printed with
// decimals; the empty mark for exactly 0.
std::string FormatSignedFloat(float value, float reference, float divisor, int decimals);

// The earnings a price-earnings ratio divides by: last year's when
// positive, else two years back when last year's is blank and that is
// positive; 0 when neither (no ratio).
double PeEarnings(const ProfitRecord56& profit);
// This year's earnings scaled to a whole year from the latest period
// reported (third quarter, interim, first quarter, then last year's and
// last year's three quarters); 0 when every period is blank.
double AnnualisedEarnings(const ProfitRecord56& profit);

// What a row is computed from. finance and profit are null when the
// directory has no record of the stock.
struct QuoteRowInput {
  StockEntry31 stock;
  QuoteRecord129 quote{};
  const FinanceRecord120* finance = nullptr;
  const ProfitRecord56* profit = nullptr;
  int tradingMinutes = 0;  // of the stock's market, 0 when unknown
  int minuteIndex = 0;     // the slot of the last realtime reply
};

QuoteRowTextArray BuildQuoteRowTexts(const QuoteRowInput& input);

// A stock on screen for the statistics row; skipped when its market is
// unknown or its class is an index class.
struct QuoteStatInput {
  QuoteRowInput row;
  bool skip = false;
};

std::string BuildQuoteStatText(std::span<const QuoteStatInput> stocks);

// The byte offset and width in QuoteRecord129 of the field a caption sorts
// by; false for a caption without a field.
bool GetQuoteSortField(std::string_view caption, std::uint16_t& offset, std::uint16_t& width);
// Captions the server is never asked to sort by.
bool IsQuoteCaptionSortable(std::string_view caption);
