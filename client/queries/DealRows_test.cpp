// The deals page's texts and statistics, without windows.
#include "client/queries/DealRows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/CodePage.h"

namespace {

// Builds a deal with its texts in the ANSI code page, as the rows carry them. The row starts
// zeroed, so a text shorter than its field ends at a zero byte. Only the name is cut to its field,
// with one byte kept free; code and direction text have to fit.
queries::DealRow Deal(const char* code, const char* name, char direction, const char* text, int32_t quantity,
                      double price) {
  queries::DealRow row{};
  std::memcpy(row.code, code, std::strlen(code));
  const std::string ansiName = platform::Utf8ToAnsi(name);
  std::memcpy(row.name, ansiName.data(), std::min(ansiName.size(), sizeof row.name - 1));
  row.direction = direction;
  const std::string ansiText = platform::Utf8ToAnsi(text);
  std::memcpy(row.directionText, ansiText.data(), ansiText.size());
  row.quantity = quantity;
  row.price = price;
  return row;
}

// Traced for 600001: the buys give 100 * 10.0 + 200 * 10.5 = 3100 for a quantity of 300, the sell
// 50 * 11.0 = 550, and the others -30 + 40 + 10 = 20 in three rows. The deal of 000002 must not
// enter these sums.
TEST(DealStatistics, GroupsByDirectionCodeOnlyForBuyOrSellTextsAndCancelsCountAsOther) {
  const auto rows = queries::DealStatisticsRows(std::vector<queries::DealRow>{
      Deal("600001", "甲", '1', "买入", 100, 10.0),
      Deal("600001", "甲", '1', "买入", 200, 10.5),
      Deal("600001", "甲", '2', "卖出", 50, 11.0),
      Deal("600001", "甲", '1', "买入", -30, 10.0),     // cancelled: other
      Deal("600001", "甲", '1', "红股入帐", 40, 0.0),  // neither buy nor sell: other
      Deal("600001", "甲", '3', "融资买入", 10, 9.0),   // a buy text of another code: other
      Deal("000002", "乙", '1', "买入", 1000, 1.0),     // another security
  });
  // One entry for each security, however many deals it has.
  EXPECT_EQ(queries::StatisticsEntries(rows), (std::vector<std::string>{"甲 600001", "乙 000002"}));
  const queries::StatisticsBox box = queries::DealStatistics(rows, "甲 600001");
  EXPECT_EQ(box.caption, "统计结果(甲 600001)\n");
  EXPECT_EQ(box.text,
            "\n买入合计: 成交数量 300, 成交金额 3100.00, 记录数 2\n"
            "\n卖出合计: 成交数量 50, 成交金额 550.00, 记录数 1\n"
            "\n    其他: 成交数量 20, 记录数 3\n");
  // Only the groups with rows have a line.
  EXPECT_EQ(queries::DealStatistics(rows, "乙 000002").text, "\n买入合计: 成交数量 1000, 成交金额 1000.00, 记录数 1\n");
}

// Tries both sides of the limit: one row in each list gives no hint, a second row in either list
// does. The trailing blanks are compared too, as they are part of the text.
TEST(DealResultText, TheSortHintNeedsMoreThanOneRowInEitherList) {
  struct Case {
    size_t deals, summaries;
    bool hint;
  };
  for (const Case& c : {Case{0, 0, false}, Case{1, 1, false}, Case{2, 1, true}, Case{1, 2, true}}) {
    const std::string text = queries::DealResultText(c.deals, c.summaries);
    const std::string head = "成交查询明细结果共 " + std::to_string(c.deals) + " 笔，汇总结果共 " +
                             std::to_string(c.summaries) + " 笔";
    EXPECT_EQ(text, head + (c.hint ? "，单击列表的表头可以排序。" + std::string(29, ' ') : "。" + std::string(53, ' ')))
        << c.deals << "/" << c.summaries;
  }
}

TEST(DealCells, DetailAndSummaryTextsInColumnOrder) {
  queries::DealRow row = Deal("600001", "甲", '1', "买入", 100, 10.0);
  std::memcpy(row.account, "A100000001", 10);
  std::memcpy(row.orderNumber, "900001", 6);
  std::memcpy(row.date, "20261216", 8);
  std::memcpy(row.time, "09:31:06", 8);
  // Not the product 100 * 10.0 = 1000, so the expected 1000.50 shows that the cell takes the
  // amount field.
  row.amount = 1000.5f;
  // Two security rows, the code's flag clear: two decimals.
  std::vector<shell::SecurityEntry> securities(2);
  std::memcpy(securities[0].code, "600001", 6);
  EXPECT_EQ(queries::DealDetailCells(row, securities),
            (std::vector<std::string>{"A100000001", "买入", "600001", "甲", "100", "10.00", "1000.50", "20261216",
                                      "09:31:06", "900001", ""}));

  // The name stays zeroed and has to come out as an empty cell.
  queries::DealSummaryRow summary{};
  std::memcpy(summary.account, "A100000001", 10);
  std::memcpy(summary.code, "600001", 6);
  const std::string sell = platform::Utf8ToAnsi("卖出");
  std::memcpy(summary.directionName, sell.data(), sell.size());
  summary.dealt = 300;
  summary.cancelled = -100;
  // The amount by the quantity, 3037.5 / 300. With the empty security table passed below, the
  // price is expected with three decimals.
  summary.averagePrice = 10.125;
  summary.count = 3;
  summary.amount = 3037.5;
  EXPECT_EQ(queries::DealSummaryCells(summary, {}),
            (std::vector<std::string>{"A100000001", "卖出", "600001", "", "300", "10.125", "3037.50", "3", "-100", ""}));
}

}  // namespace
