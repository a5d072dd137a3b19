// Selection by a stock's finance figures: the field table, the figures of
// a stock as the market directory holds them, the value of a field, and
// the test of a list of conditions, each joined to the result before it
// by the connector shown in front of it.
#pragma once

#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/records/MarketRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace selection {

enum FinanceComparison : int32_t { kGreater = 0, kLess = 1, kEqual = 2 };
inline constexpr const char* kComparisonWords[] = {"大于", "小于", "等于"};

struct FinanceCondition {
  int32_t join = 0;  // 0 and, 1 or
  int32_t comparison = kGreater;
  int32_t source = 0;  // 0 the finance figures, the only source offered
  int32_t field = 0;   // index into FinanceFields
  double value = 0;
};

struct FinanceField {
  std::string text;
  std::string unit;
};
inline constexpr int kFinanceFieldCount = 18;
// The fields in list order; texts with years name them from `year`, the
// current local year.
std::vector<FinanceField> FinanceFields(int year);

// What a condition test reads of a stock.
struct FinanceFigures {
  FinanceRecord120 finance{};
  ProfitRecord56 profit{};
  // The latest price, or the previous close while there is none.
  double price = 0;
};
// The stock's figures; false when its table, its finance record or its
// profit record is missing, or when the finance table had no row for it
// (its record was left all zero): a stock without figures is not tested.
bool LoadFinanceFigures(const MarketDirectory& directory, const StockEntry31& stock, FinanceFigures& out);
// Whether the stock is one that finance figures are kept for: a share of
// its table. An index, a fund or a bond has none by design and does not
// count as lacking them.
bool TakesFinanceFigures(const MarketDirectory& directory, const StockEntry31& stock);

// The stock's value of a field; false when it has none (the price-earnings
// ratio without positive earnings, a field outside the table).
bool FinanceFieldValue(const FinanceFigures& figures, int field, double& out);

// The conditions in list order, each folded into the result so far by its
// own join, left to right; any field without a value fails the stock.
// Equal compares the two values printed with two decimals.
bool StockMatches(const FinanceFigures& figures, const std::vector<FinanceCondition>& conditions);

// A condition's line without its connector: field, comparison word,
// value with two decimals and unit.
std::string FinanceConditionText(const FinanceCondition& condition, const std::vector<FinanceField>& fields);

}  // namespace selection
