// The statistics of a list page: over the rows the page shows, the totals
// of one security split into buys, sells and the rest. Each list gives its
// rows as a row view and says how a group's line reads; the grouping, the
// sums and the menu of securities are the same for every list.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

namespace queries {

// One listed row as the statistics read it.
struct StatisticsRow {
  std::string code;       // UTF-8
  std::string name;       // UTF-8
  std::string direction;  // the row's direction text; a buy or sell names 买 or 卖
  char side = 0;          // '1' buy, '2' sell
  // False when the server marks the row's figure as not a trade (a
  // negative count): the row goes to the rest.
  bool counted = true;
  long long quantity = 0;
  long long filled = 0;
  double amount = 0;
};

// Sums of one group; 64 bits, so that the sums of large quantities from
// the server cannot overflow.
struct StatisticsTotals {
  long long quantity = 0;
  long long filled = 0;
  double amount = 0;
  long long rows = 0;
};

enum StatisticsGroup { kBuyGroup, kSellGroup, kOtherGroup, kStatisticsGroupCount };

// "name code" of the row's security.
std::string StatisticsEntry(const StatisticsRow& row);
// The statistics menu: the entry of every security, once each, in order of
// first appearance.
std::vector<std::string> StatisticsEntries(std::span<const StatisticsRow> rows);
// The totals of the entry's security (its last six characters) per group.
std::array<StatisticsTotals, kStatisticsGroupCount> SumStatistics(std::span<const StatisticsRow> rows,
                                                                   const std::string& entry);

// The box the statistics button shows: the caption names the entry; the
// text has a line for each group that has rows, as `line` writes it.
struct StatisticsBox {
  std::string caption;
  std::string text;
};
using StatisticsLine = std::string (*)(StatisticsGroup group, const StatisticsTotals& totals);
StatisticsBox SumUp(std::span<const StatisticsRow> rows, const std::string& entry, StatisticsLine line);

}  // namespace queries
