/*
 * Builds demo markets and checks their bytes, limits and sums, loading the start images through
 * the real market table as a receiver would. The first three tests make markets of their own,
 * since they compare seeds, look at a market before its first minute, or run it past the end of
 * the day. The last two read one shared constant market, built on first use. Class code 0 splits
 * the checks throughout, because an index quote holds breadth where a stock quote holds price
 * levels.
 */
#include "testing/DemoMarket.h"

#include "platform/CodePage.h"

#include "quillon/market/model/MarketTable.h"
#include "testing/MarketTestImages.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

TEST(DemoMarket, IsTheSameForTheSameSeed) {
  DemoMarket a;
  DemoMarket b;
  // A second seed shows that the images really depend on the seed; two equal markets alone would
  // also pass if the data were fixed.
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
  // Both replies take the same serial, so a difference in the bytes can come only from the market,
  // here after five moves.
  EXPECT_EQ(a.BuildRealtimeReply(keys, 1), b.BuildRealtimeReply(keys, 1));
  // The index starts at -1, so the first Advance gives minute 0 and the fifth gives minute 4.
  EXPECT_EQ(a.GetMinuteIndex(), 4);
}

TEST(DemoMarket, BuildsTwoExchangesTheSizeOfTheRealOne) {
  const DemoMarket demo;
  const std::vector<StockEntry31>& stocks = demo.GetStocks().GetStocks();
  EXPECT_EQ(stocks.size(), 5000u);
  const std::string folder = hollis::test::MakeTempDir();
  for (int id = 0; id < 2; ++id) {
    const std::vector<uint8_t>& image = demo.GetMarketInit(id);
    // The length worked out from the image's own contents must equal its real size, so neither
    // missing nor trailing bytes pass.
    EXPECT_EQ(MarketTable::MeasureMarketInit(image.data(), image.size()), image.size());
    MarketTable market;
    ASSERT_TRUE(market.LoadFromReply(image.data(), image.size(), folder));
    EXPECT_EQ(market.GetStockCount(),
              std::count_if(stocks.begin(), stocks.end(), [&](const StockEntry31& s) { return s.key.market == id; }));
    EXPECT_GE(market.GetStockTable(1)->GetCount(), 2000) << "A shares";
    EXPECT_TRUE(market.IsIndexClass(0));
    EXPECT_EQ(market.GetMarketEntry().key.classCode, 0);
    // Names and codes unique within a market, so look-ups are unambiguous.
    std::set<std::string> names;
    std::set<std::string> codes;
    for (const StockEntry31& stock : stocks) {
      if (stock.key.market != id) continue;
      // insert reports false in second for a duplicate. The fixed length of 8 compares the whole
      // field and doesn't rely on a terminating zero.
      EXPECT_TRUE(names.insert(std::string(stock.name, 8)).second) << platform::AnsiToUtf8(FixedFieldText(stock.name, 8));
      EXPECT_TRUE(codes.insert(std::string(stock.key.code, 6)).second) << std::string(stock.key.code, 6);
    }
  }
}

TEST(DemoMarket, MovesQuotesWithinTheDailyLimit) {
  DemoMarket demo;
  // From -1, 241 steps reach minute 240; the other 59 move the quotes with the index held, so the
  // limits are tested there too.
  for (int step = 0; step < 300; ++step) demo.Advance();
  EXPECT_EQ(demo.GetMinuteIndex(), 240);
  const StockTable& stocks = demo.GetStocks();
  int moved = 0;
  for (int i = 0; i < stocks.GetCount(); ++i) {
    const StockEntry31& stock = stocks.GetStocks()[i];
    const QuoteRecord129 q = stocks.GetQuotes()[i];  // a copy: records of 129 bytes lie at any address
    // The extra 0.01 is a tolerance on the ten percent limit: with a previous close of 10.00 the
    // last price may lie between 8.99 and 11.01.
    EXPECT_LE(std::fabs(q.last - stock.prevClose), stock.prevClose * 0.1f + 0.01f);
    EXPECT_LE(q.low, q.last);
    EXPECT_GE(q.high, q.last);
    EXPECT_GT(q.volume, 0);
    // Indices are left out: their first bid and ask are both zero, so the strict comparison of
    // prices would fail.
    if (stock.key.classCode != 0) {
      EXPECT_FLOAT_EQ(q.sellVolume, q.volume - q.buyVolume);
      EXPECT_LT(q.bid[0].price, q.ask[0].price);
    }
    if (q.last != stock.prevClose) ++moved;
  }
  EXPECT_GT(moved, stocks.GetCount() / 2);
}

// A price the wire carries: the float nearest a decimal of three places.
bool IsDecimalPrice(float price) {
  char text[32];
  // Printing to three places and reading back returns the same float only if it was the nearest to
  // such a decimal: 12.34f survives as "12.340", while 1.0005f doesn't.
  std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(price));
  return std::strtof(text, nullptr) == price;
}

// Floats from 8388608 (2 to the 23rd) upwards have no fraction bits, so this can only catch
// smaller values.
bool IsWhole(float value) { return value == std::floor(value); }

// The market half an hour into the day, built once for the tests below.
const DemoMarket& HalfAnHourIn() {
  // The static is built on the first call and shared after that. Thirty steps from -1 leave it at
  // minute 29, and the const reference keeps a test from advancing it for the others.
  static const DemoMarket market = [] {
    DemoMarket demo;
    for (int minute = 0; minute < 30; ++minute) demo.Advance();
    return demo;
  }();
  return market;
}

// Every quote holds only what the wire carries, so a packed quote expands
// to the same bytes as the plain one.
TEST(DemoMarket, QuotesHoldOnlyWhatTheWireCarries) {
  const StockTable& stocks = HalfAnHourIn().GetStocks();
  for (int i = 0; i < stocks.GetCount(); ++i) {
    const StockEntry31& stock = stocks.GetStocks()[i];
    const QuoteRecord129& q = stocks.GetQuotes()[i];
    SCOPED_TRACE(std::string(stock.key.code, 6) + " class " + std::to_string(stock.key.classCode));
    std::vector<float> prices = {stock.prevClose, q.prevClose, q.open, q.high, q.low, q.last, q.interest};
    std::vector<float> wholes = {stock.volumeRefer, q.volume, q.amount, q.buyVolume, q.sellVolume, q.lastVolume};
    // In an index these bytes are breadth counts and totals, which would be misread as prices and
    // volumes.
    if (stock.key.classCode != 0) {
      for (const QuotePricePair* side : {q.bid, q.ask}) {
        for (int level = 0; level < 5; ++level) {
          prices.push_back(float{side[level].price});  // copies: the fields are packed
          wholes.push_back(float{side[level].volume});
        }
      }
    }
    // ASSERT ends the test at the first bad value, which keeps one systematic error from printing
    // thousands of failures.
    for (float price : prices) ASSERT_TRUE(IsDecimalPrice(price)) << price;
    for (float value : wholes) ASSERT_TRUE(IsWhole(value)) << value;
    EXPECT_EQ(float{q.sellVolume}, q.volume - q.buyVolume);
    EXPECT_EQ(q.direction, 0) << "the receiver judges each trade";
  }
}

// An index quote follows the index layout: no price levels, and in their
// place the breadth of its own stocks. A market's breadth, kept minute by
// minute, is that of its A shares.
TEST(DemoMarket, EachIndexIsMadeOfItsOwnStocks) {
  const DemoMarket& demo = HalfAnHourIn();
  const StockTable& stocks = demo.GetStocks();
  // An empty prefix has length 0, so strncmp matches every code and the whole class is counted;
  // "002" picks out a single board.
  auto count = [&](int market, int classCode, const char* prefix) {
    int n = 0;
    for (const StockEntry31& stock : stocks.GetStocks())
      n += stock.key.market == market && stock.key.classCode == classCode &&
           std::strncmp(stock.key.code, prefix, std::strlen(prefix)) == 0;
    return n;
  };
  const int shA = count(0, 1, ""), shB = count(0, 2, ""), szA = count(1, 1, ""), szB = count(1, 2, "");
  struct Case {
    int market;
    const char* code;
    int stocks;
  } cases[] = {
      {0, "000001", shA + shB}, {0, "000002", shA}, {0, "000003", shB}, {0, "000010", 180},
      {0, "000016", 50},        {1, "399001", 500}, {1, "399002", 500}, {1, "399003", szB},
      {1, "399005", count(1, 1, "002")}, {1, "399106", szA + szB},
  };
  std::map<std::string, QuoteRecord129> quotes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const int i = stocks.FindStock(market_test::Key(c.market, 0, c.code));
    // A negative position means the key wasn't found, so the test must stop here before it is used
    // as an index.
    ASSERT_GE(i, 0);
    EXPECT_EQ(stocks.GetStocks()[i].GetVolumeUnit(), 100) << "volumes counted in hands like a share's";
    const QuoteRecord129& q = stocks.GetQuotes()[i];
    quotes[c.code] = q;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&q);
    DemoMarket::Breadth breadth;
    std::memcpy(&breadth, bytes + kIndexQuoteExtraOffset, sizeof(breadth));
    EXPECT_EQ(breadth.stockCount, c.stocks);
    EXPECT_GT(breadth.advancing, 0);
    EXPECT_GT(breadth.declining, 0);
    // Stocks level with their previous close count in neither figure, so of 50 stocks 20 may be up
    // and 25 down, leaving 5 unchanged.
    EXPECT_LE(breadth.advancing + breadth.declining, c.stocks);
    EXPECT_GT(breadth.bidVolume, 0);
    EXPECT_TRUE(IsDecimalPrice(breadth.meanChange));
    // Bid 1 before the breadth, and everything after it up to the number
    // of trades (asks, the further price), are zero.
    const uint8_t zeros[sizeof(QuoteRecord129)] = {};
    // With the breadth at bytes 36 to 59, the second comparison starts at byte 60 and stops just
    // before the trade count.
    const size_t afterBreadth = kIndexQuoteExtraOffset + sizeof(breadth);
    EXPECT_EQ(std::memcmp(bytes + offsetof(QuoteRecord129, bid), zeros, 8), 0);
    EXPECT_EQ(std::memcmp(bytes + afterBreadth, zeros, offsetof(QuoteRecord129, tradeCount) - afterBreadth), 0);
  }
  // The composite sums its A and B shares; a narrower index trades less.
  const double volumes = double{quotes["000002"].volume} + double{quotes["000003"].volume};
  // Each volume is rounded to a float separately, so the sum can't be expected to match exactly;
  // the tolerance is one part in a million.
  EXPECT_NEAR(double{quotes["000001"].volume}, volumes, volumes * 1e-6);
  EXPECT_EQ(quotes["000001"].tradeCount, quotes["000002"].tradeCount + quotes["000003"].tradeCount);
  // Amounts must rise strictly with the number of stocks covered, from 50 to 180 to all the A
  // shares.
  EXPECT_LT(float{quotes["000016"].amount}, quotes["000010"].amount);
  EXPECT_LT(float{quotes["000010"].amount}, quotes["000002"].amount);
  EXPECT_NE(float{quotes["000002"].last}, quotes["000003"].last);

  for (int market = 0; market < 2; ++market) {
    const DemoMarket::Breadth kept = demo.GetBreadth(market, demo.GetMinuteIndex());
    EXPECT_EQ(kept.stockCount, market == 0 ? shA : szA);
    // One minute past the current one must give a zero breadth, not a stale or repeated one.
    EXPECT_EQ(demo.GetBreadth(market, demo.GetMinuteIndex() + 1).stockCount, 0) << "not yet traded";
  }
}

}  // namespace
