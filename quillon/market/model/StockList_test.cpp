/*
 * Checks paging, lookup and copying on one five-entry list whose index carries over, so each
 * expectation depends on the moves before it.
 */
#include "quillon/market/model/StockList.h"

#include "testing/MarketTestImages.h"

#include <gtest/gtest.h>

namespace {

StockList ListOf(int n) {
  StockList list;
  for (int i = 0; i < n; ++i) {
    // The last character is a digit only while i is below 10.
    const char code[7] = {'6', '0', '0', '0', '0', static_cast<char>('0' + i), 0};
    list.AddStock(StockEntry31(market_test::Key(0, 1, code)));
  }
  return list;
}

TEST(StockList, PagesWithinTheList) {
  StockList list = ListOf(5);
  EXPECT_TRUE(list.PageForward(3));
  EXPECT_EQ(list.GetCurrentIndex(), 3);
  EXPECT_FALSE(list.PageForward(2));  // would leave the list: nothing moves
  EXPECT_EQ(list.GetCurrentIndex(), 3);
  EXPECT_TRUE(list.PageForward(1));
  EXPECT_TRUE(list.PageBack(10));  // stops at 0
  EXPECT_EQ(list.GetCurrentIndex(), 0);
  EXPECT_FALSE(list.PageBack(1));
  EXPECT_FALSE(list.ResetToFirst());  // did not move

  ASSERT_TRUE(list.SetCurrentStock(market_test::Key(0, 1, "600003")));
  std::vector<StockEntry31> page;
  // The lookup left the index at 3, so only entries 3 and 4 remain of the 4 asked for.
  EXPECT_EQ(list.CopyPage(page, 4), 2);
  EXPECT_EQ(std::string(page[1].key.code, 6), "600004");
  EXPECT_TRUE(list.ResetToFirst());
  // The code is in the list, but the first Key argument differs, so nothing matches.
  EXPECT_FALSE(list.SetCurrentStock(market_test::Key(1, 1, "600003")));

  list.SetCurrentIndex(-1);
  StockEntry31 out;
  EXPECT_FALSE(list.GetCurrent(out));
  EXPECT_EQ(list.CopyPage(page, 4), 0);
  EXPECT_TRUE(list.Clear(5));
  EXPECT_FALSE(list.Clear(0));
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
