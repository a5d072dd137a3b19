/*
 * Keeps a copy of the position records, formats their cells and sorts them in place. Replace loads
 * the copy and SortBy reorders it; Cell, GetRowProfitSign and DocumentIndex take an index into the
 * current order, so an index kept across either call may mean another row. These three do not
 * check the index, which must be below Count(). DocumentIndex leads from a sorted row back to the
 * document by comparing bytes.
 */
#include "client/queries/PositionList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "client/queries/AccountFigures.h"
#include "client/shell/CodeTables.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"

namespace queries {
namespace {

// Doubles closer than this compare equal.
constexpr double kSameValue = 0.00001;

// The record holds no price, so it is derived: a value of 1050 for 100 shares gives 10.5. Without
// a positive value and quantity there is none.
std::optional<double> LastPrice(const trade::PositionRow& row) {
  if (row.marketValue <= 0 || row.total < 1) return std::nullopt;
  return row.marketValue / row.total;
}

// The profit rate in percent, when the row has a cost and a quantity.
std::optional<double> ProfitRate(const trade::PositionRow& row) {
  // A zero in either would make the divisor zero. With 100 shares at a cost of 10 and a profit of
  // 50, the rate is 50 / 1000 * 100 = 5 percent.
  if (row.total == 0 || row.cost == 0) return std::nullopt;
  return row.profit / (row.total * row.cost) * 100;
}

int CompareDoubles(double a, double b) {
  if (std::abs(a - b) <= kSameValue) return 0;
  return a < b ? -1 : 1;
}

// Compares the raw bytes of the record, before the conversion to UTF-8 that Cell makes, so names
// sort by their code page bytes.
int CompareTexts(std::string_view a, std::string_view b) { return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1); }

int CompareOptional(std::optional<double> a, std::optional<double> b) {
  // A row without the figure compares equal to any other.
  if (!a || !b) return 0;
  return CompareDoubles(*a, *b);
}

// Figures are compared as numbers, not as the texts shown, so 200 comes before 1000.
int Compare(const trade::PositionRow& a, const trade::PositionRow& b, int column) {
  switch (column) {
    case kAccountColumn: return CompareTexts(FieldView(a.account), FieldView(b.account));
    case kCodeColumn: return CompareTexts(FieldView(a.code), FieldView(b.code));
    case kNameColumn: return CompareTexts(FieldView(a.name), FieldView(b.name));
    // Two comparisons give -1, 0 or 1 without a subtraction of the quantities, which could
    // overflow.
    case kTotalColumn: return (a.total > b.total) - (a.total < b.total);
    case kAvailableColumn: return (a.available > b.available) - (a.available < b.available);
    case kCostColumn: return CompareDoubles(a.cost, b.cost);
    case kPriceColumn: return CompareOptional(LastPrice(a), LastPrice(b));
    case kValueColumn: return CompareDoubles(a.marketValue, b.marketValue);
    case kProfitColumn: return CompareDoubles(a.profit, b.profit);
    case kProfitRateColumn: return CompareOptional(ProfitRate(a), ProfitRate(b));
    case kFrozenColumn: return (a.frozen > b.frozen) - (a.frozen < b.frozen);
    case kTransitColumn: return (a.inTransit > b.inTransit) - (a.inTransit < b.inTransit);
    case kShareBalanceColumn: return (a.shareBalance > b.shareBalance) - (a.shareBalance < b.shareBalance);
    default: return 0;  // the filler column
  }
}

}  // namespace

void CPositionList::Replace(std::span<const uint8_t> documentRows) {
  // Counts whole rows only: 300 bytes give two rows of 144, and the last 12 bytes are dropped.
  rows_.resize(documentRows.size() / kPositionRowSize);
  // An empty span may have a null pointer, which must not reach memcpy.
  if (!rows_.empty()) std::memcpy(rows_.data(), documentRows.data(), rows_.size() * kPositionRowSize);
}

std::string CPositionList::Cell(size_t index, int column, std::span<const shell::SecurityEntry> securityTable) const {
  const trade::PositionRow& row = rows_[index];
  switch (column) {
    case kAccountColumn: return platform::AnsiToUtf8(std::string(FieldView(row.account)));
    case kCodeColumn: return platform::AnsiToUtf8(std::string(FieldView(row.code)));
    case kNameColumn: return platform::AnsiToUtf8(std::string(FieldView(row.name)));
    case kTotalColumn: return std::to_string(row.total);
    case kAvailableColumn: return std::to_string(row.available);
    case kFrozenColumn: return std::to_string(row.frozen);
    case kTransitColumn: return std::to_string(row.inTransit);
    case kShareBalanceColumn: return std::to_string(row.shareBalance);
    case kCostColumn: return platform::Printf("%.3f", row.cost);
    case kPriceColumn:
      if (row.marketValue <= 0 || row.total == 0) return "---";
      return shell::FormatPriceByCode(row.marketValue / row.total, FieldView(row.code), securityTable);
    // Market '3' shows three decimals here and in the profit column, the other markets shown there
    // two.
    case kValueColumn: return platform::Printf(row.market == '3' ? "%.3f" : "%.2f", row.marketValue);
    case kProfitColumn:
      if (row.market == '3') return platform::Printf("%.3f", row.profit);
      if (row.market == '1' || row.market == '2' || row.market == '4') return platform::Printf("%.2f", row.profit);
      return "";  // the third board reports no profit
    case kProfitRateColumn:
      // A holding of no quantity has no rate, whatever its value.
      if (row.marketValue <= 1.0 || row.cost <= 0 || row.total == 0) return "---";
      // The doubled percent sign prints one, so a rate of 5 reads "5.00%".
      return platform::Printf("%.2f%%", row.profit / (row.cost * row.total) * 100);
    default: return "--";
  }
}

// Tests the exact figure, not the rounded text: a profit of 0.001 gives kProfitAbove although two
// decimals show 0.00.
int CPositionList::GetRowProfitSign(size_t index) const {
  const double profit = rows_[index].profit;
  if (profit > 0) return kProfitAbove;
  if (profit < 0) return kProfitBelow;
  return kProfitZero;
}

bool CPositionList::SortBy(int column) {
  if (rows_.empty()) return false;
  // Clicks on a new column give ascending, descending, ascending. The list starts as ascending on
  // the account column, so a first click on that column sorts descending.
  ascending_ = !(column == sortColumn_ && ascending_);
  sortColumn_ = column;
  const bool ascending = ascending_;
  std::stable_sort(rows_.begin(), rows_.end(), [column, ascending](const auto& a, const auto& b) {
    // Descending swaps the arguments instead of reversing the result, so that rows that compare
    // equal keep their order in both directions.
    return ascending ? Compare(a, b, column) < 0 : Compare(b, a, column) < 0;
  });
  return true;
}

int CPositionList::DocumentIndex(size_t index, std::span<const uint8_t> documentRows) const {
  const auto* wanted = reinterpret_cast<const uint8_t*>(&rows_[index]);
  for (size_t i = 0; i < documentRows.size() / kPositionRowSize; ++i) {
    // Of several identical rows in the document, the first one's index is returned.
    if (std::memcmp(documentRows.data() + i * kPositionRowSize, wanted, kPositionRowSize) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace queries
