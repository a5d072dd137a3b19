/*
 * Checks the figures and texts of the funds and positions page without opening a window. Small
 * builders make zero-filled rows, and Bytes packs them into the flat tables that SumHoldings and
 * CPositionList read. The cases cover the currency sums, funds and fund-share cells, position
 * cells and sorting, then the parsing of a typed cost and the byte layout of the request that
 * carries it.
 */
#include "client/queries/AccountFigures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/trade/AnswerRows.h"
#include "client/queries/ModifyCostRequest.h"
#include "client/queries/PositionList.h"
#include "platform/CodePage.h"

namespace {

using queries::CPositionList;

// Lays the rows end to end without gaps, the form RowAt reads back by index times row size.
template <typename Row>
std::vector<uint8_t> Bytes(const std::vector<Row>& rows) {
  std::vector<uint8_t> bytes(rows.size() * sizeof(Row));
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!rows.empty()) std::memcpy(bytes.data(), rows.data(), bytes.size());
  return bytes;
}

// Starts from a zeroed row, so fields that are not set read as empty or 0. The strcpy calls need
// texts that fit their fields with the closing zero.
trade::PositionRow Position(char market, const char* code, int32_t total, double value, double profit, double cost) {
  trade::PositionRow row{};
  row.market = market;
  std::strcpy(row.account, "A100000001");
  std::strcpy(row.code, code);
  row.total = total;
  row.available = total;
  row.marketValue = value;
  row.profit = profit;
  row.cost = cost;
  return row;
}

queries::FundsRow Funds(char currency, double balance, double available, double frozen) {
  queries::FundsRow row{};
  row.currency = currency;
  row.balance = balance;
  row.available = available;
  row.frozen = frozen;
  return row;
}

queries::FundShareRow Share(double value) {
  queries::FundShareRow row{};
  row.marketValue = value;
  return row;
}

// One position for each market used, with amounts that differ, so a holding put into the wrong
// bucket changes a sum.
TEST(AccountFiguresTest, HoldingsAreSummedByTheCurrencyOfTheirMarket) {
  const auto positions = Bytes(std::vector{Position('1', "600001", 100, 1000, 10, 9.9),
                                           Position('2', "000001", 100, 2000, -20, 20.2),
                                           Position('3', "900901", 100, 30, 3, 0.27),
                                           Position('4', "200002", 100, 40, -4, 0.44),
                                           Position('6', "430001", 100, 500, 5, 4.95)});
  const auto shares = Bytes(std::vector{Share(700), Share(0.5)});
  const queries::HoldingTotals totals = queries::SumHoldings(positions, shares);
  // Shanghai B in US dollars, Shenzhen B in HK dollars; the third board and
  // fund shares in renminbi.
  EXPECT_DOUBLE_EQ(totals.marketValue[0], 1000 + 2000 + 500 + 700 + 0.5);
  // The fund shares leave the profit alone, so renminbi ends at -5 while its market value reaches
  // 4200.5.
  EXPECT_DOUBLE_EQ(totals.profit[0], 10 - 20 + 5);
  EXPECT_DOUBLE_EQ(totals.marketValue[1], 30);
  EXPECT_DOUBLE_EQ(totals.profit[1], 3);
  EXPECT_DOUBLE_EQ(totals.marketValue[2], 40);
  EXPECT_DOUBLE_EQ(totals.profit[2], -4);
}

// The HK dollar bucket stays at zero on purpose for the row without holdings. In the first row
// 1234.567 + 4000 + 1000 is shown as 6234.57, and the balance of 99999 would stand out if it
// entered. In the second, 10 / 30.25 gives 33.06%.
TEST(AccountFiguresTest, FundsRowsShowTotalsAndTheRatioOfTheShownFigures) {
  queries::HoldingTotals totals;
  totals.marketValue[0] = 1234.567;
  totals.profit[0] = -8.126;
  totals.marketValue[1] = 10.0;
  struct Case {
    queries::FundsRow row;
    std::vector<std::string> cells;
  } cases[] = {
      // The balance does not enter the total; the ratio uses 1234.57 / 6234.57.
      {Funds('1', 99999, 4000, 1000),
       {"人民币", "99999.00", "4000.00", "1000.00", "1234.57", "6234.57", "-8.13", "19.80%", ""}},
      {Funds('2', 1, 20, 0.25), {"美　元", "1.000", "20.000", "0.250", "10.000", "30.250", "0.00", "33.06%", ""}},
      // Nothing held and no money: a ratio of zero, not a division by zero.
      {Funds('3', 0, 0, 0), {"港　币", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00%", ""}},
      // A currency the page keeps no totals for shows only its own figures.
      {Funds('9', 5, 6, 7), {"", "5.00", "6.00", "7.00", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    // The currency is printed on failure to tell which case it was.
    EXPECT_EQ(queries::FundsCells(c.row, totals), c.cells) << c.row.currency;
  }
}

TEST(AccountFiguresTest, FundShareCellsAndCountTexts) {
  queries::FundShareRow row = Share(1500.255);
  // Text fields of a row hold the ANSI code page while the cells are compared as UTF-8, so names
  // are converted on the way in and the expected texts are not.
  std::strcpy(row.company, platform::Utf8ToAnsi("岚曜基金").c_str());
  std::strcpy(row.fundCode, "519001");
  std::strcpy(row.fundName, platform::Utf8ToAnsi("稳健增长").c_str());
  std::strcpy(row.chargeMode, platform::Utf8ToAnsi("前端收费").c_str());
  std::strcpy(row.assetAccount, "F0001");
  std::strcpy(row.fundAccount, "800100000001");
  row.dividendMode = '1';
  // Quantity, available and frozen all differ, so cells put under each other's titles would fail
  // the comparison.
  row.quantity = 1000;
  row.available = 900;
  row.frozen = 100;
  row.tradingCost = 1.1;
  row.buyingCost = 1.25;
  EXPECT_EQ(queries::FundShareCells(row),
            (std::vector<std::string>{"岚曜基金", "519001", "稳健增长", "1000.00", "100.00", "900.00", "1500.26",
                                      "1.10", "1.25", "前端收费", "现金分红", "F0001", "800100000001", ""}));
  EXPECT_EQ(queries::PositionsCountText(0), "证券查询共 0 笔。");
  EXPECT_EQ(queries::PositionsCountText(3), "证券查询共 3 笔，双击证券进入卖出。");
  EXPECT_EQ(queries::FundSharesCountText(0), "开放式基金份额查询，共 0 条。");
  EXPECT_EQ(queries::FundSharesCountText(2), "开放式基金份额查询，共 2 条记录。");
}

// Price is value by quantity, 10250 / 1000 = 10.250. The rate sets the profit of 250 against
// 10000, giving 2.50%; against the value of 10250 it would be 2.44%.
TEST(PositionListTest, CellsFollowTheMarketAndTheFiguresHeld) {
  using namespace queries;
  struct Case {
    trade::PositionRow row;
    int column;
    const char* text;
  } cases[] = {
      // A code outside the security table shows its price with 3 decimals.
      {Position('1', "600001", 1000, 10250, 250, 10), kPriceColumn, "10.250"},
      {Position('1', "600001", 1000, 10250, 250, 10), kProfitRateColumn, "2.50%"},
      {Position('1', "600001", 1000, 10250, 250, 10), kCostColumn, "10.000"},
      {Position('1', "600001", 1000, 0, -100, 10), kPriceColumn, "---"},
      {Position('1', "600001", 1000, 0, -100, 10), kProfitRateColumn, "---"},
      // A value of 0.5 has a price but too little for a rate.
      {Position('1', "600001", 1, 0.5, 0, 1), kPriceColumn, "0.500"},
      {Position('1', "600001", 1, 0.5, 0, 1), kProfitRateColumn, "---"},
      // No quantity: neither price nor rate, never a division by zero.
      {Position('1', "600001", 0, 100, 5, 1), kPriceColumn, "---"},
      {Position('1', "600001", 0, 100, 5, 1), kProfitRateColumn, "---"},
      {Position('3', "900901", 100, 30.5, 1.25, 0.3), kValueColumn, "30.500"},
      {Position('3', "900901", 100, 30.5, 1.25, 0.3), kProfitColumn, "1.250"},
      {Position('4', "200002", 100, 40.5, -1.25, 0.4), kValueColumn, "40.50"},
      {Position('4', "200002", 100, 40.5, -1.25, 0.4), kProfitColumn, "-1.25"},
      {Position('6', "430001", 100, 500, 5, 4.95), kProfitColumn, ""},
      {Position('6', "430001", 100, 500, 5, 4.95), kFillerColumn, "--"},
  };
  for (const Case& c : cases) {
    CPositionList list;
    list.Replace(Bytes(std::vector{c.row}));
    // The empty security table makes the price fall back to its default decimals.
    EXPECT_EQ(list.Cell(0, c.column, {}), c.text) << c.row.market << " column " << c.column;
  }
  // The three rows share value and quantity, so the sign can come from the profit alone: 2, -2 and
  // 0.
  CPositionList signs;
  signs.Replace(Bytes(std::vector{Position('1', "1", 1, 1, 2, 1), Position('1', "2", 1, 1, -2, 1),
                                  Position('1', "3", 1, 1, 0, 1)}));
  EXPECT_EQ(signs.GetRowProfitSign(0), kProfitAbove);
  EXPECT_EQ(signs.GetRowProfitSign(1), kProfitBelow);
  EXPECT_EQ(signs.GetRowProfitSign(2), kProfitZero);
}

// Reads the codes in the list's present order, which lets the sort tests compare a whole order at
// once.
std::vector<std::string> Codes(const CPositionList& list) {
  std::vector<std::string> codes;
  for (size_t i = 0; i < list.Count(); ++i) codes.push_back(list.Cell(i, queries::kCodeColumn, {}));
  return codes;
}

TEST(PositionListTest, SortingTogglesOnlyOnTheCurrentColumn) {
  using namespace queries;
  // The totals 300, 100 and 200 are out of order, so a sort has to move rows. The second row has
  // no market value and therefore no price, which the price sort below needs.
  const auto document = Bytes(std::vector{Position('1', "600003", 300, 3000, 1, 9), Position('1', "600001", 100, 0, 2, 9),
                                          Position('2', "000002", 200, 2000, 3, 9)});
  CPositionList list;
  EXPECT_FALSE(list.SortBy(kCodeColumn));  // nothing held: nothing to sort
  list.Replace(document);
  ASSERT_TRUE(list.SortBy(kTotalColumn));
  EXPECT_TRUE(list.Ascending());
  EXPECT_EQ(Codes(list), (std::vector<std::string>{"600001", "000002", "600003"}));
  ASSERT_TRUE(list.SortBy(kTotalColumn));
  EXPECT_FALSE(list.Ascending());
  EXPECT_EQ(Codes(list), (std::vector<std::string>{"600003", "000002", "600001"}));
  // Another column starts ascending again; a third click on a descending
  // column turns back to ascending.
  ASSERT_TRUE(list.SortBy(kCodeColumn));
  EXPECT_TRUE(list.Ascending());
  EXPECT_EQ(Codes(list), (std::vector<std::string>{"000002", "600001", "600003"}));
  // Together with the call before, these make three clicks on the code column: ascending,
  // descending, ascending.
  list.SortBy(kCodeColumn);
  list.SortBy(kCodeColumn);
  EXPECT_TRUE(list.Ascending());
  // A row without a price compares equal to any other.
  list.SortBy(kPriceColumn);
  EXPECT_EQ(Codes(list), (std::vector<std::string>{"000002", "600001", "600003"}));

  // A sorted row still finds its own row of the document.
  for (size_t i = 0; i < list.Count(); ++i) {
    // The list now runs 000002, 600001, 600003, so the indexes expected are 2, 1 and 0.
    const int index = list.DocumentIndex(i, document);
    // A negative index would become a huge offset in the lookup below, so the test stops here
    // first.
    ASSERT_GE(index, 0);
    EXPECT_EQ(Codes(list)[i], std::string(trade::FieldView(trade::RowAt<trade::PositionRow>(document, size_t(index))->code)));
  }
  // Once the document changed under the page, no row is chosen at all.
  const auto refilled = Bytes(std::vector{Position('1', "600003", 300, 3100, 1, 9)});
  // The first list row is 000002, which the refilled table does not hold, so no index can be
  // given.
  EXPECT_EQ(list.DocumentIndex(0, refilled), -1);
}

// Zero is accepted as a cost and a negative one is not. Blanks around the number are dropped, and
// a text of blanks counts as empty, not as invalid.
TEST(ModifyCostRequestTest, TypedCostsAreTrimmedAndChecked) {
  struct Case {
    const char* text;
    queries::CostInput input;
    double cost;
  } cases[] = {
      {"  12.5  ", queries::CostInput::kValid, 12.5}, {"0", queries::CostInput::kValid, 0},
      {"   ", queries::CostInput::kEmpty, -1},         {"", queries::CostInput::kEmpty, -1},
      {"-0.01", queries::CostInput::kInvalid, -1},     {"12abc", queries::CostInput::kInvalid, -1},
      {"abc", queries::CostInput::kInvalid, -1},
      // Read whole as the box holds it: no exponent, no hexadecimal, three
      // decimals as confirmed.
      {"1e3", queries::CostInput::kInvalid, -1},       {"0x10", queries::CostInput::kInvalid, -1},
      {"1.0005", queries::CostInput::kInvalid, -1},    {"12.345", queries::CostInput::kValid, 12.345},
  };
  for (const Case& c : cases) {
    // The start value -1 is no valid cost, so finding it afterwards shows that a refused text
    // leaves the output untouched.
    double cost = -1;
    EXPECT_EQ(queries::ParseNewCost(c.text, cost), c.input) << c.text;
    EXPECT_EQ(cost, c.cost) << c.text;
  }
}

TEST(ModifyCostRequestTest, RequestCarriesThePositionBack) {
  // The figures agree with each other: 2000 at a cost of 6 is 12000, and a value of 13200 leaves a
  // profit of 1200.
  trade::PositionRow row = Position('2', "000003", 2000, 13200, 1200, 6);
  std::strcpy(row.account, "0100000001");
  std::strcpy(row.name, platform::Utf8ToAnsi("持仓丙").c_str());
  std::strcpy(row.fundAccount, "800100000001");
  // Copies ten characters without a closing zero, so the tag has to be handled by length and not
  // as a C string.
  std::memcpy(row.sellTag, "TAG0000030", 10);
  const queries::CostChangeTarget target = queries::CostChangeTargetOf(row);
  EXPECT_EQ(target.presentCost, "6.000");
  EXPECT_EQ(queries::CostConfirmText(target, 5.5),
            "\r\n证 券 账 号：0100000001\r\n\r\n证 券 代 码：000003\r\n\r\n原 成 本 价：6.000 元\r\n\r\n"
            "新 成 本 价：5.500 元\r\n\r\n按 “是” 确 认，按 “否” 取 消。");

  const TradeRequest request = queries::BuildCostRequest(target, 5.5);
  // The request is checked by byte offset, so moving or resizing a field in it fails here even if
  // the code still compiles.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&request);
  EXPECT_EQ(bytes[0], 'a');
  EXPECT_EQ(bytes[1], '2');
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 3), "800100000001");
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 27), "0100000001");
  EXPECT_EQ(bytes[40], '0');
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 41), "000003");
  // 5.5 is exact in binary, so plain equality is enough.
  EXPECT_EQ(request.price, 5.5);
  // The tag fills bytes 122 to 131 and is compared by its length; byte 132 right after it must
  // still be zero.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 122), 10), "TAG0000030");
  EXPECT_EQ(bytes[132], 0);
}

}  // namespace
