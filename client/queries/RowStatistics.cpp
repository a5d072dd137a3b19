/*
 * Builds a menu of securities from a row view and totals the rows of the one picked.
 * StatisticsEntries gives the menu texts; SumUp takes such a text, has SumStatistics select the
 * matching rows by the code at its end, and lets the caller's function write the groups that have
 * rows.
 */
#include "client/queries/RowStatistics.h"

#include <algorithm>

#include "platform/Printf.h"

namespace queries {

std::string StatisticsEntry(const StatisticsRow& row) { return row.name + " " + row.code; }

std::vector<std::string> StatisticsEntries(std::span<const StatisticsRow> rows) {
  std::vector<std::string> entries;
  for (const StatisticsRow& row : rows) {
    std::string entry = StatisticsEntry(row);
    if (std::find(entries.begin(), entries.end(), entry) == entries.end()) entries.push_back(std::move(entry));
  }
  return entries;
}

std::array<StatisticsTotals, kStatisticsGroupCount> SumStatistics(std::span<const StatisticsRow> rows,
                                                                   const std::string& entry) {
  // Counted in bytes: an entry ending in " 600003" gives "600003". A shorter entry is compared
  // whole.
  const std::string code = entry.size() >= 6 ? entry.substr(entry.size() - 6) : entry;
  std::array<StatisticsTotals, kStatisticsGroupCount> groups{};
  for (const StatisticsRow& row : rows) {
    if (row.code != code) continue;
    const bool traded =
        row.direction.find("卖") != std::string::npos || row.direction.find("买") != std::string::npos;
    // A row leaves the rest only if it passes every test: a counted row with side '1' whose
    // direction names neither 买 nor 卖 stays here.
    StatisticsGroup group = kOtherGroup;
    if (row.counted && traded && row.side == '1') group = kBuyGroup;
    if (row.counted && traded && row.side == '2') group = kSellGroup;
    StatisticsTotals& totals = groups[group];
    totals.quantity += row.quantity;
    totals.filled += row.filled;
    totals.amount += row.amount;
    ++totals.rows;
  }
  return groups;
}

StatisticsBox SumUp(std::span<const StatisticsRow> rows, const std::string& entry, StatisticsLine line) {
  StatisticsBox box{platform::Printf("统计结果(%s)\n", entry.c_str()), {}};
  const auto groups = SumStatistics(rows, entry);
  for (int group = 0; group < kStatisticsGroupCount; ++group) {
    if (groups[group].rows > 0) box.text += line(static_cast<StatisticsGroup>(group), groups[group]);
  }
  return box;
}

}  // namespace queries
