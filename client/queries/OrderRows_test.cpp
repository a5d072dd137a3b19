// The order rows without a window: the statistics of one security, whose
// orders a customer may cancel, and the texts of a row.
#include "client/queries/OrderRows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/CodePage.h"

namespace {

using queries::OrderRow;

// Converts to the ANSI code page the records use and cuts at the field's size. It writes no
// terminator and leaves the rest of the field alone, so the field should be zero beforehand.
template <size_t N>
void Put(char (&field)[N], const std::string& utf8) {
  const std::string ansi = platform::Utf8ToAnsi(utf8);
  std::memcpy(field, ansi.data(), std::min(ansi.size(), N));
}

OrderRow Order(const char* code, const char* name, char business, const char* direction, int quantity, int filled) {
  // Zeroing the row gives terminators to the texts that Put writes shorter than their fields.
  OrderRow row{};
  row.market = '1';
  Put(row.account, "A100000001");
  Put(row.code, code);
  Put(row.name, name);
  row.businessCode = business;
  Put(row.direction, direction);
  row.quantity = quantity;
  row.filled = filled;
  row.price = 10.5;
  Put(row.orderNumber, "1234567890");
  return row;
}

TEST(OrderRows, StatisticsGroupBuysSellsAndOthersOfTheChosenSecurity) {
  const auto rows = queries::OrderStatisticsRows(std::vector<OrderRow>{
      Order("600001", "持仓甲", '1', "买入", 1000, 500), Order("000003", "持仓丙", '1', "买入", 300, 0),
      Order("600001", "持仓甲", '2', "卖出", 200, 0)});
  // Three orders give two entries, since the third order repeats the first one's security.
  EXPECT_EQ(queries::StatisticsEntries(rows), (std::vector<std::string>{"持仓甲 600001", "持仓丙 000003"}));
  const queries::StatisticsBox box = queries::OrderStatistics(rows, "持仓甲 600001");
  EXPECT_EQ(box.caption, "统计结果(持仓甲 600001)\n");
  // The order of 000003 is not counted, and a group without rows gets no line, so the text has no
  // total for others.
  EXPECT_EQ(box.text,
            "\n买入合计: 委托数量 1000, 成交数量 500, 记录数 1\n"
            "\n卖出合计: 委托数量 200, 成交数量 0, 记录数 1\n");

  // A negative filled quantity, a direction that is neither, or a business
  // code that is neither count as other.
  const auto others = queries::OrderStatisticsRows(std::vector<OrderRow>{
      Order("600001", "持仓甲", '1', "买入", 100, -1), Order("600001", "持仓甲", '1', "指定交易", 1, 0),
      Order("600001", "持仓甲", '3', "卖出", 50, 10)});
  // All three orders land in one group: 100 + 1 + 50 = 151 ordered and -1 + 0 + 10 = 9 filled, so
  // the negative count still enters the sum.
  EXPECT_EQ(queries::OrderStatistics(others, "持仓甲 600001").text,
            "\n    其他: 委托数量 151, 成交数量 9, 记录数 3\n");

  // Sums beyond 32 bits are shown whole.
  const auto large = queries::OrderStatisticsRows(
      std::vector<OrderRow>(2, Order("600001", "持仓甲", '1', "买入", 2000000000, 2000000000)));
  // Twice 2000000000 is 4000000000, more than a signed 32-bit integer can hold.
  EXPECT_EQ(queries::OrderStatistics(large, "持仓甲 600001").text,
            "\n买入合计: 委托数量 4000000000, 成交数量 4000000000, 记录数 2\n");
}

// The market counts as much as the account text: A100000001 is the customer's in market '1' but
// not in market '2'.
TEST(OrderRows, OnlyOrdersOfTheCustomersAccountsAreCancelled) {
  std::vector<JY::LoginRecord> accounts(2);
  std::memcpy(accounts[0].shareholderCode, "A100000001", 10);
  accounts[0].market = '1';
  std::memcpy(accounts[1].shareholderCode, "01000000012", 11);  // a full field, no terminator
  accounts[1].market = '2';
  struct Case {
    char market;
    const char* account;
    bool mine;
  } const cases[] = {{'1', "A100000001", true}, {'2', "A100000001", false},
                     {'1', "A100000002", false}, {'2', "01000000012", true}};
  for (const Case& c : cases) {
    OrderRow row = Order("600001", "持仓甲", '1', "买入", 100, 0);
    row.market = c.market;
    // Order has already written an account here and Put does not clear the field, so a shorter
    // account would otherwise keep the tail of the old one.
    std::memset(row.account, 0, sizeof row.account);
    Put(row.account, c.account);
    EXPECT_EQ(queries::IsCustomerAccount(row, accounts), c.mine) << c.market << c.account;
  }
}

TEST(OrderRows, CellsAndTheCancelRequest) {
  const OrderRow row = Order("600001", "持仓甲", '1', "买入", 1000, 500);
  // The code's entry in the security table: prices in cents.
  shell::SecurityEntry entry{};
  entry.market = '1';
  // Copies the six digits without a terminator; the entry was zeroed above.
  std::memcpy(entry.code, "600001", 6);
  const std::vector<shell::SecurityEntry> two = {entry, entry};
  const std::vector<std::string> cells = queries::OrderCells(row, two);
  ASSERT_EQ(cells.size(), 13u);
  EXPECT_EQ(cells[0], "1234567890");
  EXPECT_EQ(cells[6], "10.50");
  // With an empty table the code is not found and the price falls back to three decimals, against
  // two with the entry present.
  EXPECT_EQ(queries::OrderCells(row, {})[6], "10.500");

  const TradeRequest cancel = queries::BuildCancelRequest(row, "800100000001");
  const auto* bytes = reinterpret_cast<const char*>(&cancel);
  EXPECT_EQ(bytes[0], '3');
  // Ten digits and the zero after them make up the 11 bytes. The explicit length keeps std::string
  // from stopping at that zero.
  EXPECT_EQ(std::string(bytes + 78, 11), std::string("1234567890\0", 11));
  EXPECT_EQ(cancel.quantity, 1000);
  // Without orders the line drops the hint about double clicking and ends in 47 blanks.
  EXPECT_EQ(queries::OrderResultText(0), "委托查询结果共 0 笔。" + std::string(47, ' '));
}

}  // namespace
