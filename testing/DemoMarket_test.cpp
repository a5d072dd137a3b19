#include "testing/DemoMarket.h"

#include "platform/CodePage.h"

#include "quillon/market/model/MarketTable.h"
#include "testing/MarketTestImages.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

TEST(DemoMarket, IsTheSameForTheSameSeed) {
  DemoMarket a;
  DemoMarket b;
  DemoMarket other(7);
  for (int id = 0; id < 2; ++id) {
    EXPECT_EQ(a.GetMarketInit(id), b.GetMarketInit(id));
    EXPECT_NE(a.GetMarketInit(id), other.GetMarketInit(id));
  }
  EXPECT_TRUE(a.GetMarketInit(2).empty());
  const std::vector<StockKey> keys = {market_test::Key(0, 1, "600001"), market_test::Key(1, 0, "399001")};
  for (int step = 0; step < 5; ++step) {
    a.Advance();
    b.Advance();
  }
  EXPECT_EQ(a.BuildRealtimeReply(keys, 1), b.BuildRealtimeReply(keys, 1));
  EXPECT_EQ(a.GetMinuteIndex(), 4);
}

TEST(DemoMarket, BuildsTwoExchangesOfAFewHundredStocks) {
  const DemoMarket demo;
  const std::string folder = hollis::test::MakeTempDir();
  for (int id = 0; id < 2; ++id) {
    const std::vector<uint8_t>& image = demo.GetMarketInit(id);
    EXPECT_EQ(MarketTable::MeasureMarketInit(image.data(), image.size()), image.size());
    MarketTable market;
    ASSERT_TRUE(market.LoadFromReply(image.data(), image.size(), folder));
    EXPECT_GE(market.GetStockCount(), 200);
    EXPECT_TRUE(market.IsIndexClass(0));
    EXPECT_EQ(market.GetMarketEntry().key.classCode, 0);
    // Names unique within a market, so look-ups by name are unambiguous.
    std::set<std::string> names;
    for (const StockEntry31& stock : demo.GetStocks().GetStocks()) {
      if (stock.key.market == id) {
        EXPECT_TRUE(names.insert(std::string(stock.name, 8)).second) << platform::AnsiToUtf8(FixedFieldText(stock.name, 8));
      }
    }
  }
}

TEST(DemoMarket, MovesQuotesWithinTheDailyLimit) {
  DemoMarket demo;
  for (int step = 0; step < 300; ++step) demo.Advance();
  EXPECT_EQ(demo.GetMinuteIndex(), 240);
  const StockTable& stocks = demo.GetStocks();
  int moved = 0;
  for (int i = 0; i < stocks.GetCount(); ++i) {
    const StockEntry31& stock = stocks.GetStocks()[i];
    const QuoteRecord129 q = stocks.GetQuotes()[i];  // a copy: records of 129 bytes lie at any address
    EXPECT_LE(std::fabs(q.last - stock.prevClose), stock.prevClose * 0.1f + 0.01f);
    EXPECT_LE(q.low, q.last);
    EXPECT_GE(q.high, q.last);
    EXPECT_GT(q.volume, 0);
    if (stock.key.classCode != 0) {
      EXPECT_FLOAT_EQ(q.sellVolume, q.volume - q.buyVolume);
      EXPECT_LT(q.bid[0].price, q.ask[0].price);
    }
    if (q.last != stock.prevClose) ++moved;
  }
  EXPECT_GT(moved, stocks.GetCount() / 2);
}

}  // namespace
