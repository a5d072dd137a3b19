#include "client/queries/DealRows.h"

#include <algorithm>
#include <cstring>

#include "client/queries/QueryRequest.h"
#include "client/queries/RecordText.h"
#include "client/shell/CodeTables.h"
#include "platform/Printf.h"

namespace queries {

const char* const kDealDetailTitles[11] = {"证券账号 ", "方向",     "证券代码", "证券名称", "成交数量", "成交价格",
                                           "成交金额",  "成交日期", "成交时间", "委托号",   ""};
const char* const kDealSummaryTitles[10] = {"证券账号", "方向",     "证券代码", "证券名称", "成交数量",
                                            "成交均价", "成交金额", "成交笔数", "撤单数量", ""};

namespace {

// Buy, sell and other totals of one security; 64 bits, so that the sums of
// large quantities from the server cannot overflow.
struct Totals {
  long long quantity = 0;
  double amount = 0;
  long long rows = 0;
  void Add(const DealRow& row) {
    quantity += row.quantity;
    amount += row.quantity * row.price;
    ++rows;
  }
};

}  // namespace

std::optional<DealRow> DealAt(std::span<const uint8_t> rows, size_t index) { return trade::RowAt<DealRow>(rows, index); }

std::optional<DealSummaryRow> DealSummaryAt(std::span<const uint8_t> rows, size_t index) {
  return trade::RowAt<DealSummaryRow>(rows, index);
}

std::vector<std::string> DealDetailCells(const DealRow& row, std::span<const uint8_t> securityTable) {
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

std::vector<std::string> DealSummaryCells(const DealSummaryRow& row, std::span<const uint8_t> securityTable) {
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

TradeRequest BuildDealQuery(const std::string& fundAccount, int firstDay, int lastDay) {
  TradeRequest request = NewQueryRequest(kTradeDeals, fundAccount);
  PutDateRange(request, firstDay, lastDay);
  return request;
}

std::string DealWaitingText(int firstDay, int lastDay) {
  return platform::Printf("正在查询 %s至%s 内所有成交记录，请等待......",
                          shell::FormatDateText(DayText(firstDay)).c_str(),
                          shell::FormatDateText(DayText(lastDay)).c_str());
}

std::string DealResultText(size_t deals, size_t summaries) {
  // Blanks overwrite a longer earlier text.
  const std::string tail =
      deals > 1 || summaries > 1 ? "，单击列表的表头可以排序。" + std::string(29, ' ') : "。" + std::string(53, ' ');
  return platform::Printf("成交查询明细结果共 %ld 笔，汇总结果共 %ld 笔", static_cast<long>(deals),
                          static_cast<long>(summaries)) +
         tail;
}

std::vector<std::string> DealStatisticsEntries(std::span<const DealRow> rows) {
  std::vector<std::string> entries;
  for (const DealRow& row : rows) {
    std::string entry = FieldText(row.name) + " " + FieldText(row.code);
    if (std::find(entries.begin(), entries.end(), entry) == entries.end()) entries.push_back(std::move(entry));
  }
  return entries;
}

DealStatisticsBox DealStatistics(std::span<const DealRow> rows, const std::string& entry) {
  const std::string code = entry.size() >= 6 ? entry.substr(entry.size() - 6) : entry;
  Totals buy, sell, other;
  for (const DealRow& row : rows) {
    if (FieldText(row.code) != code) continue;
    const std::string direction = FieldText(row.directionText);
    const bool traded = direction.find("卖") != std::string::npos || direction.find("买") != std::string::npos;
    if (row.quantity >= 0 && traded && row.direction == '1')
      buy.Add(row);
    else if (row.quantity >= 0 && traded && row.direction == '2')
      sell.Add(row);
    else
      other.Add(row);
  }
  DealStatisticsBox box{platform::Printf("统计结果(%s)\n", entry.c_str()), {}};
  if (buy.rows > 0)
    box.text += platform::Printf("\n买入合计: 成交数量 %lld, 成交金额 %.2f, 记录数 %lld\n", buy.quantity, buy.amount,
                                 buy.rows);
  if (sell.rows > 0)
    box.text += platform::Printf("\n卖出合计: 成交数量 %lld, 成交金额 %.2f, 记录数 %lld\n", sell.quantity,
                                 sell.amount, sell.rows);
  if (other.rows > 0)
    box.text += platform::Printf("\n    其他: 成交数量 %lld, 记录数 %lld\n", other.quantity, other.rows);
  return box;
}

}  // namespace queries
