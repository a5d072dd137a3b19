/*
 * Checks how fund market values reach the funds list, and which holding a double click redeems.
 * The first test calls FundsCells directly with made-up rows. The second fills the fake document's
 * two tables, lets ShowResult build both lists, then sorts the shares and reads what the fake
 * services recorded.
 */
#include "client/funds/FoundList.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

#include <cstring>

#include "client/widgets/SortReportListCtrl.h"
#include "testing/FakePageServices.h"

namespace funds {
namespace {

// Balance is kept equal to available plus frozen, as in 100 + 20 = 120, so the row's figures agree
// with each other.
trade::FundsRow Funds(char currency, double available, double frozen, double securities) {
  trade::FundsRow row{};
  row.currency = currency;
  row.balance = available + frozen;
  row.available = available;
  row.frozen = frozen;
  row.securitiesValue = securities;
  return row;
}

// Cell 4 is the fund value and cell 5 the total: 300 + 100 + 20 + 50.5 gives 470.50. Currency '2'
// is expected with three decimals, the others with two.
TEST(FoundListTest, FundsCellsAddTheFundValueByCurrencyAndShowAnUnknownCurrencysCode) {
  const struct {
    trade::FundsRow row;
    double fundValue;
    const char* currency;
    const char* fundCell;
    const char* totalCell;
  } cases[] = {
      {Funds('1', 100, 20, 300), 0, "人民币", "0.00", "420.00"},  // no fund shares: securities + available + frozen
      {Funds('1', 100, 20, 300), 50.5, "人民币", "50.50", "470.50"},
      {Funds('2', 10, 0, 0), 0, "美　元", "0.000", "10.000"},
      {Funds('7', 1, 0, 0), 0, "7", "0.00", "1.00"},
  };
  for (const auto& c : cases) {
    const auto cells = FundsCells(c.row, c.fundValue);
    ASSERT_EQ(cells.size(), 7u);
    EXPECT_EQ(cells[0], c.currency);
    EXPECT_EQ(cells[4], c.fundCell) << c.currency;
    EXPECT_EQ(cells[5], c.totalCell) << c.currency;
  }
}

void AddShare(CResultTable& table, const char* code, double value) {
  trade::FundShareRow row{};
  std::strcpy(row.fundCode, code);
  std::strcpy(row.assetAccount, "800100000001");
  row.marketValue = value;
  table.Add({reinterpret_cast<const uint8_t*>(&row), sizeof row});
}

TEST(FoundListTest, ADoubleClickAfterSortingRedeemsTheRowItShows) {
  hollis::test::FakePageServices services;
  AddShare(services.document.m_FundShares, "519002", 10);
  AddShare(services.document.m_FundShares, "519001", 20);
  const auto rmb = Funds('1', 100, 0, 0);
  services.document.m_Funds.Add({reinterpret_cast<const uint8_t*>(&rmb), sizeof rmb});
  CFoundList page(services, nullptr);
  page.ShowResult();
  EXPECT_EQ(page.Funds().CellText(0, 4), "30.00");

  auto& shares = const_cast<CSortReportListCtrl&>(page.Shares());
  shares.sortItems(1, Qt::AscendingOrder);
  ASSERT_EQ(shares.CellText(0, 1), "519001");
  shares.clearSelection();
  shares.setCurrentItem(nullptr);
  page.OnShareDblClk();  // nothing selected: nothing happens
  EXPECT_TRUE(services.redeemed.empty());
  shares.setCurrentItem(shares.topLevelItem(0));
  page.OnShareDblClk();
  EXPECT_EQ(services.redeemed, std::vector<int>{1});
}

}  // namespace
}  // namespace funds
