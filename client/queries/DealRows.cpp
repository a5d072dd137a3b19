/*
 * Turns raw deal rows into list texts, a status line and the totals of one security. The row
 * readers hand out a copy or none; the cell functions put a row's fields in the order of the
 * titles. For the statistics, DealStatisticsRows first brings the deals into the common row form;
 * DealStatistics then leaves the summing to SumUp and supplies only the wording of each group's
 * line.
 */
#include "client/queries/DealRows.h"

#include "client/queries/QueryRequest.h"
#include "client/queries/RecordText.h"
#include "client/shell/CodeTables.h"
#include "platform/Printf.h"

namespace queries {

// The cell functions below return their texts in this order and number, so a column added here
// needs its cell there, the empty filler staying last.
const char* const kDealDetailTitles[11] = {"证券账号 ", "方向",     "证券代码", "证券名称", "成交数量", "成交价格",
                                           "成交金额",  "成交日期", "成交时间", "委托号",   ""};
const char* const kDealSummaryTitles[10] = {"证券账号", "方向",     "证券代码", "证券名称", "成交数量",
                                            "成交均价", "成交金额", "成交笔数", "撤单数量", ""};

std::optional<DealRow> DealAt(std::span<const uint8_t> rows, size_t index) { return trade::RowAt<DealRow>(rows, index); }

std::optional<DealSummaryRow> DealSummaryAt(std::span<const uint8_t> rows, size_t index) {
  return trade::RowAt<DealSummaryRow>(rows, index);
}

std::vector<std::string> DealDetailCells(const DealRow& row, std::span<const shell::SecurityEntry> securityTable) {
  const std::string code = FieldText(row.code);
  return {FieldText(row.account),
          FieldText(row.directionText),
          code,
          FieldText(row.name),
          platform::Printf("%ld", static_cast<long>(row.quantity)),
          shell::FormatPriceByCode(row.price, code, securityTable),
          platform::Printf("%.2f", static_cast<double>(row.amount)),
          FieldText(row.date),
          FieldText(row.time),
          FieldText(row.orderNumber),
          ""};
}

std::vector<std::string> DealSummaryCells(const DealSummaryRow& row, std::span<const shell::SecurityEntry> securityTable) {
  const std::string code = FieldText(row.code);
  return {FieldText(row.account),
          FieldText(row.directionName),
          code,
          FieldText(row.name),
          platform::Printf("%ld", static_cast<long>(row.dealt)),
          shell::FormatPriceByCode(row.averagePrice, code, securityTable),
          platform::Printf("%.2f", row.amount),
          platform::Printf("%d", row.count),
          platform::Printf("%ld", static_cast<long>(row.cancelled)),
          ""};
}

// One deal and one summary row leave nothing to sort, so the hint is left out; 2 and 1 bring it.
// Counting a Chinese character or mark as two blanks, both tails are 55 wide: 26 + 29 with the
// hint, 2 + 53 without.
std::string DealResultText(size_t deals, size_t summaries) {
  // Blanks overwrite a longer earlier text.
  const std::string tail =
      deals > 1 || summaries > 1 ? "，单击列表的表头可以排序。" + std::string(29, ' ') : "。" + std::string(53, ' ');
  return platform::Printf("成交查询明细结果共 %ld 笔，汇总结果共 %ld 笔", static_cast<long>(deals),
                          static_cast<long>(summaries)) +
         tail;
}

std::vector<StatisticsRow> DealStatisticsRows(std::span<const DealRow> rows) {
  std::vector<StatisticsRow> view;
  for (const DealRow& row : rows) {
    // The amount is quantity times price, not the row's amount field: 200 at 10.5 counts as 2100.
    // A negative quantity, as a cancelled deal has, clears the flag, and the deal is counted among
    // the others.
    view.push_back({FieldText(row.code), FieldText(row.name), FieldText(row.directionText), row.direction,
                    row.quantity >= 0, row.quantity, 0, row.quantity * row.price});
  }
  return view;
}

StatisticsBox DealStatistics(std::span<const StatisticsRow> rows, const std::string& entry) {
  return SumUp(rows, entry, [](StatisticsGroup group, const StatisticsTotals& totals) {
    // The other group mixes directions, so its line has no amount.
    if (group == kOtherGroup)
      return platform::Printf("\n    其他: 成交数量 %lld, 记录数 %lld\n", totals.quantity, totals.rows);
    return platform::Printf(group == kBuyGroup ? "\n买入合计: 成交数量 %lld, 成交金额 %.2f, 记录数 %lld\n"
                                               : "\n卖出合计: 成交数量 %lld, 成交金额 %.2f, 记录数 %lld\n",
                            totals.quantity, totals.amount, totals.rows);
  });
}

}  // namespace queries
