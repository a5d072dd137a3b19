/*
 * Feeds made-up ticks, quotes and bars to a PriceMap and compares the text rows it returns with
 * expected ones. One table-driven test covers how cumulative ticks turn into rows, a second walks
 * one map through the order of calls of a live day, and the third covers bars, whose volumes are
 * not cumulative. Expected quantities are already in hands or ten thousands, cut to whole numbers.
 */
#include "quillon/quotes/PriceMap.h"

#include "testing/DetailReplies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using detail_test::Quote;
using detail_test::Tick;
using Rows = std::vector<PriceMap::Row>;

// A trade at price with the day's cumulative volume and amount.
TickRecord26 Trade(float price, float volume, float amount = 0) { return Tick(0, price, volume, amount); }

// In the amount case the totals 50000, 249999 and 400000 grow by 50000, 199999 and 150001. The row
// at 3001 gets 200001 and shows 20, while 199999 shows 19 because the fraction is cut, not
// rounded.
TEST(PriceMap, FoldsTheDaysTradesByShownPrice) {
  using M = PriceMap::Measure;
  const struct Case {
    const char* name;
    M measure;
    double reference;
    int decimals;
    double hand;
    // Volumes and amounts here are running totals. In the first case 300, 1000, 1500 mean trades
    // of 300, 700 and 500, so 10.00 holds 800, or 8 hands.
    std::vector<TickRecord26> ticks;
    Rows rows;
  } cases[] = {
      {"each trade adds its growth at its price, in hands", M::kVolume, 10.0, 2, 100,
       {Trade(10.0f, 300), Trade(10.1f, 1000), Trade(10.0f, 1500)},
       {{"=10.00", "8"}, {"+10.10", "7"}}},
      {"a zero price is skipped and its volume counts at the next trade", M::kVolume, 10.0, 2, 100,
       {Trade(10.0f, 100), Trade(0.0f, 300), Trade(10.1f, 500)},
       {{"=10.00", "1"}, {"+10.10", "4"}}},
      {"prices that show alike share the row of the first; the sign does not order", M::kVolume, 10.0, 2, 1,
       {Trade(10.001f, 5), Trade(9.999f, 12), Trade(9.9f, 20), Trade(10.2f, 21)},
       {{"-9.90", "8"}, {"+10.00", "12"}, {"+10.20", "1"}}},
      {"ordered by value, not by text", M::kVolume, 9.0, 2, 1,
       {Trade(10.5f, 1), Trade(9.5f, 3), Trade(8.9f, 6), Trade(100.0f, 10)},
       {{"-8.90", "3"}, {"+9.50", "2"}, {"+10.50", "1"}, {"+100.00", "4"}}},
      {"no decimals: the price at the reference has no sign and keeps its place", M::kVolume, 10.0, 0, 1,
       {Trade(11.0f, 1), Trade(10.0f, 3), Trade(9.0f, 6)},
       {{"-9", "3"}, {"10", "2"}, {"+11", "1"}}},
      {"an index counts amounts in ten thousands", M::kAmount, 3000.0, 2, 1,
       {Trade(3001.0f, 999, 50000), Trade(2999.5f, 1999, 249999), Trade(3001.0f, 2999, 400000)},
       {{"-2999.50", "19万"}, {"+3001.00", "20万"}}},
      {"no trades, no rows", M::kVolume, 10.0, 2, 100, {}, {}},
      {"a damaged price is skipped; a damaged total shows as a bound", M::kVolume, 10.0, 2, 1,
       {Trade(std::nanf(""), 5), Trade(10.0f, 1e20f), Trade(10.1f, std::nanf(""))},
       {{"=10.00", "2147483647"}, {"+10.10", "0"}}},
  };
  for (const Case& c : cases) {
    PriceMap prices(c.measure);
    prices.Reset(c.reference, c.decimals, c.hand);
    prices.LoadTicks(c.ticks);
    EXPECT_EQ(prices.Rows(), c.rows) << c.name;
  }
}

TEST(PriceMap, QuotesAddTheirGrowthOnceTheTradesCame) {
  PriceMap prices;
  prices.Reset(10.0, 2, 100);
  // Before the day's trades a quote only sets the total to grow from.
  EXPECT_FALSE(prices.AddQuote(Quote(10.5f, 90000, 0)));
  EXPECT_TRUE(prices.Rows().empty());
  // The refused quote still moved the total, though no row was made.
  EXPECT_EQ(prices.GetLast(), 90000);

  prices.LoadTicks({Trade(10.0f, 1000)});
  EXPECT_EQ(prices.Rows(), (Rows{{"=10.00", "10"}})) << "the trades rebuild from nothing";
  EXPECT_TRUE(prices.AddQuote(Quote(10.2f, 1500, 0)));
  // The refused 9000 must not become the total: the next quote then adds 1700 - 1500 = 200, which
  // lifts 10.00 from 10 to 12 hands.
  EXPECT_FALSE(prices.AddQuote(Quote(0.0f, 9000, 0))) << "a quote without price is no trade";
  EXPECT_TRUE(prices.AddQuote(Quote(10.0f, 1700, 0)));
  EXPECT_EQ(prices.Rows(), (Rows{{"=10.00", "12"}, {"+10.20", "5"}}));

  // A new stock starts over and waits for its trades again.
  prices.Reset(10.0, 2, 100);
  EXPECT_TRUE(prices.Rows().empty());
  EXPECT_FALSE(prices.AddQuote(Quote(10.0f, 2000, 0)));
}

TEST(PriceMap, BarsCountTheirOwnVolumeAtTheirClose) {
  PriceMap prices;
  prices.Reset(10.0, 2, 100);
  auto bar = [](float close, float volume) {
    KLineBar b{};
    b.close = close;
    b.volume = volume;
    return b;
  };
  // Two bars close at 10.00, so 500 + 200 gives 7 hands; the bar without a price loses its 9900.
  prices.LoadBars({bar(10.0f, 500), bar(0.0f, 9900), bar(9.5f, 300), bar(10.0f, 200)});
  EXPECT_EQ(prices.Rows(), (Rows{{"-9.50", "3"}, {"=10.00", "7"}}));
  prices.LoadBars({bar(11.0f, 100)});
  EXPECT_EQ(prices.Rows(), (Rows{{"+11.00", "1"}})) << "each load replaces the last";
}

}  // namespace
