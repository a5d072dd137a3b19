/*
 * Checks how a directory of markets behaves from outside: which images it keeps, rebuilds or
 * refuses, where quotes land, and what look-ups return for hits and misses. The fixture fills a
 * fresh directory with the demo's markets 0 and 1, and its tests then push replies into it and
 * read the results back through stock keys. Quotes go in before the block market is built, because
 * blocks copy the quotes held at that moment. The last test works without the fixture and goes
 * through market files on disk instead.
 */
#include "quillon/market/model/MarketDirectory.h"

#include "platform/CodePage.h"

#include "testing/DemoMarket.h"
#include "testing/MarketTestImages.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using market_test::Key;
using market_test::SmallMarket;

// The reply is laid out by hand: a two-byte 1, the message id, a count of 1 and one entry. Fields
// of the quote other than last and volume stay zero.
std::vector<uint8_t> OneQuote(const StockKey& key, float last, float volume) {
  std::vector<uint8_t> reply;
  market_test::Put(reply, uint16_t{1});
  market_test::Put(reply, HQ_REALTIME);
  market_test::Put(reply, int16_t{1});
  QuotePushEntry entry{};
  entry.key = key;
  entry.quote.last = last;
  entry.quote.volume = volume;
  market_test::Put(reply, entry);
  return reply;
}

class MarketDirectoryTest : public ::testing::Test {
 protected:
  // An empty directory has no stamp to compare with, so both images must report kRebuilt; the
  // tests rely on both markets being there.
  void SetUp() override {
    for (int id = 0; id < 2; ++id) {
      const std::vector<uint8_t>& image = demo.GetMarketInit(id);
      ASSERT_EQ(directory.ApplyMarketInit(image.data(), image.size(), folder), MarketInitResult::kRebuilt);
    }
  }

  const std::string folder = hollis::test::MakeTempDir();
  DemoMarket demo;
  MarketDirectory directory;
};

TEST_F(MarketDirectoryTest, KeepsAMarketWhoseStampAndDateDidNotChange) {
  const StockKey key = Key(0, 1, "600001");
  // The 9.9 pushed here is what tells a kept table from a rebuilt one, since a rebuild starts
  // again at 0.
  std::vector<uint8_t> reply = OneQuote(key, 9.9f, 500);
  ASSERT_TRUE(directory.ApplyQuoteReply(reply.data(), reply.size()));
  ASSERT_FLOAT_EQ(directory.GetQuote(key).last, 9.9f);

  const std::vector<uint8_t>& same = demo.GetMarketInit(0);
  EXPECT_EQ(directory.ApplyMarketInit(same.data(), same.size(), folder), MarketInitResult::kUnchanged);
  EXPECT_FLOAT_EQ(directory.GetQuote(key).last, 9.9f);  // not even the quotes change

  std::vector<uint8_t> newDay = same;
  // A different date alone is enough to force a rebuild; the stamp bytes stay as they were.
  const int32_t date = 20091221;
  std::memcpy(&newDay[kMarketInitHeadOffset + offsetof(MarketInitHead, tradeDate)], &date, 4);
  EXPECT_EQ(directory.ApplyMarketInit(newDay.data(), newDay.size(), folder), MarketInitResult::kRebuilt);
  EXPECT_FLOAT_EQ(directory.GetQuote(key).last, 0);

  // A bad image for a known market removes it.
  std::vector<uint8_t> bad = newDay;
  // The directory now holds newDay's stamp and date, so a cut copy with the same date would count
  // as unchanged. Flipping a bit of the date gets the image past that comparison and on to the
  // size check.
  bad[kMarketInitHeadOffset + offsetof(MarketInitHead, tradeDate)] ^= 1;
  bad.resize(bad.size() - 10);
  EXPECT_EQ(directory.ApplyMarketInit(bad.data(), bad.size(), folder), MarketInitResult::kRefused);
  EXPECT_EQ(directory.GetMarket(0), nullptr);
  EXPECT_EQ(directory.GetMarketCount(), 1);
}

TEST_F(MarketDirectoryTest, AppliesQuotesToTheirMarketAndClass) {
  demo.Advance();
  demo.Advance();
  // Code 000001 is in both markets, as an index in market 0 and a share in market 1, so a quote
  // routed by code alone would land on the wrong stock.
  const std::vector<StockKey> keys = {Key(0, 0, "000001"), Key(1, 1, "000001"), Key(1, 3, "100002"),
                                      Key(0, 4, "500003")};
  const std::vector<uint8_t> reply = demo.BuildRealtimeReply(keys, 3);
  ASSERT_TRUE(directory.ApplyQuoteReply(reply.data(), reply.size()));
  for (const StockKey& key : keys) {
    QuotePushEntry pushed;
    ASSERT_TRUE(demo.GetPushEntry(key, pushed));
    const QuoteRecord129 stored = directory.GetQuote(key);
    // The comparison stops at the direction field; that field and whatever follows it are not
    // checked here.
    EXPECT_EQ(std::memcmp(&stored, &pushed.quote, offsetof(QuoteRecord129, direction)), 0);
    EXPECT_FLOAT_EQ(directory.FindStockByKey(key).prevClose, pushed.quote.prevClose);
  }
  EXPECT_EQ(directory.GetStockTable(1, 3)->GetMinuteIndex(), 1);

  // Unknown market or class: skipped. A reply shorter than its count: refused.
  std::vector<uint8_t> stray = OneQuote(Key(7, 1, "600001"), 1, 1);
  EXPECT_TRUE(directory.ApplyQuoteReply(stray.data(), stray.size()));
  std::vector<uint8_t> cut = OneQuote(Key(0, 1, "600001"), 1, 1);
  cut.pop_back();
  EXPECT_FALSE(directory.ApplyQuoteReply(cut.data(), cut.size()));
  EXPECT_FLOAT_EQ(directory.GetQuote(Key(0, 1, "600001")).last, 0);
}

TEST_F(MarketDirectoryTest, LooksStocksUpInMarketOrder) {
  StockEntry31 entry;
  // Market 1 holds "000001" as a share; market 0 as its composite index.
  ASSERT_TRUE(directory.FindStockByCode(entry, "000001", 1));
  EXPECT_EQ(entry.key.classCode, 1);
  ASSERT_TRUE(directory.FindStockByCode(entry, "000001", 0));
  EXPECT_TRUE(directory.IsIndexStock(entry));
  EXPECT_FALSE(directory.FindStockByCode(entry, "000001", 5));

  ASSERT_TRUE(directory.FindStockByName(entry, "上证", 0));
  EXPECT_EQ(std::string(entry.key.code, 6), "000001");
  ASSERT_TRUE(directory.FindStockByNameInAll(entry, "深证成"));
  EXPECT_EQ(entry.key.market, 1);
  EXPECT_FALSE(directory.FindStockByName(entry, "深证成", 0));

  char name[8] = {'-', '-', '-', '-', '-', '-', '-', '-'};
  directory.GetStockNameByCode(1, "399001", name);
  // The name is four characters of two bytes each in the ANSI code page, which fills all 8 bytes
  // and leaves no terminator, so it has to be read by length.
  EXPECT_EQ(platform::AnsiToUtf8(FixedFieldText(name, 8)), "深证成指");
  directory.GetStockNameByCode(1, "777777", name);
  EXPECT_EQ(platform::AnsiToUtf8(FixedFieldText(name, 8)), "深证成指");  // unchanged

  for (const auto& [kind, market, code] : {std::tuple{3, 0, "000001"}, std::tuple{4, 1, "399001"}}) {
    ASSERT_TRUE(directory.GetIndexStock(kind, entry)) << kind;
    EXPECT_EQ(entry.key.market, market);
    EXPECT_EQ(std::string(entry.key.code, 6), code);
  }
  EXPECT_FALSE(directory.GetIndexStock(2, entry));
  EXPECT_FALSE(directory.GetIndexStock(5, entry));

  // Slot = stocks of the earlier classes + position in the class.
  const MarketTable* market = directory.GetMarket(1);
  EXPECT_EQ(directory.GetStockIndex(Key(1, 1, "000003")), market->GetStockTable(0)->GetCount() + 1);
  EXPECT_EQ(directory.GetStockIndex(Key(1, 1, "999999")), -1);
  EXPECT_EQ(directory.GetStockIndex(Key(9, 1, "000003")), -1);
  // Asking in market 1 makes the miss visible: a found entry would carry market 1, the zero-filled
  // one carries 0.
  EXPECT_EQ(directory.FindStockByKey(Key(1, 2, "000003")).key.market, 0);  // zero-filled

  int marketPosition = -1;
  int tablePosition = -1;
  ASSERT_TRUE(directory.FindClassPosition(1, 3, marketPosition, tablePosition));
  EXPECT_EQ(marketPosition, 1);
  EXPECT_EQ(tablePosition, 3);
  EXPECT_FALSE(directory.FindClassPosition(1, 9, marketPosition, tablePosition));

  // 241 and 781 fit sessions from 570 to 690 and 780 to 900: 120 + 120 minutes plus the opening
  // one, and index 121 is one minute into the second session.
  EXPECT_EQ(directory.GetTradingMinutes(entry), 241);
  EXPECT_EQ(directory.IndexToTime(entry, 121), 781);
  const StockEntry31 stranger(Key(9, 0, "000001"));
  EXPECT_EQ(directory.GetTradingMinutes(stranger), 0);
  EXPECT_EQ(directory.IndexToTime(stranger, 0), -1);
  EXPECT_EQ(directory.FindMarketByName("深圳"), directory.GetMarket(1));
  EXPECT_EQ(directory.GetMarketAt(1), directory.GetMarket(1));
  EXPECT_EQ(directory.GetMarketAt(2), nullptr);
}

TEST_F(MarketDirectoryTest, BuildsBlocksFromWholeClasses) {
  demo.Advance();
  // The quote must be in place before the block push below, since the block's table takes a copy
  // of it while being built.
  const std::vector<uint8_t> quotes = demo.BuildRealtimeReply({Key(1, 2, "200001")}, 1);
  directory.ApplyQuoteReply(quotes.data(), quotes.size());

  const std::vector<uint8_t> push = demo.BuildBlockTable();
  ASSERT_TRUE(directory.AddBlockMarket(push.data(), push.size()));
  const MarketTable* blocks = directory.GetMarket(DemoMarket::kBlockMarketId);
  ASSERT_NE(blocks, nullptr);
  EXPECT_EQ(blocks->GetName(), "板块");
  ASSERT_EQ(blocks->GetClassCount(), 4);
  const StockTable* bShares = blocks->FindStockTableByName("沪深B股");
  ASSERT_NE(bShares, nullptr);
  EXPECT_EQ(bShares->GetClassCode(), 2);
  EXPECT_EQ(bShares->GetCount(), directory.GetStockTable(0, 2)->GetCount() + directory.GetStockTable(1, 2)->GetCount());
  QuoteRecord129 copied;
  bShares->GetQuote(copied, bShares->FindStock(Key(1, 2, "200001")));
  EXPECT_GT(copied.last, 0);  // copied with the quotes of the moment

  // A block whose members run past the list is refused whole; the earlier
  // pseudo-market stays.
  std::vector<uint8_t> bad = push;
  // Only the fourth block is spoiled; the three before it stay valid, so a builder that added
  // blocks as it read them would be caught.
  const int16_t tooMany = 9;
  std::memcpy(&bad[kBlockTableBlockOffset + 3 * sizeof(BlockRecord23) + offsetof(BlockRecord23, memberCount)], &tooMany, 2);
  EXPECT_FALSE(directory.AddBlockMarket(bad.data(), bad.size()));
  EXPECT_FALSE(directory.AddBlockMarket(push.data(), kBlockTableBlockOffset + 10));
  EXPECT_EQ(directory.GetMarket(DemoMarket::kBlockMarketId), blocks);
}

TEST(MarketDirectoryFiles, LoadsTheStoredExchangeMarkets) {
  const std::string folder = hollis::test::MakeTempDir();
  const DemoMarket demo;
  for (int id = 0; id < 2; ++id) {
    MarketTable market;
    const std::vector<uint8_t>& image = demo.GetMarketInit(id);
    ASSERT_TRUE(market.LoadFromReply(image.data(), image.size(), folder));
    ASSERT_TRUE(market.WriteMarketFile(folder));
  }
  // A file whose id byte is no exchange market is not kept.
  std::vector<uint8_t> pseudo = SmallMarket();
  // 0x90 is 144, outside the exchange ids 0 to 127, while the file sits in the folder of market 2.
  pseudo[kMarketInitHeadOffset] = 0x90;
  std::filesystem::create_directories(folder + "/Data/02");
  std::ofstream(MarketTable::MarketFilePath(folder, 2), std::ios::binary)
      .write(reinterpret_cast<const char*>(pseudo.data()), pseudo.size());

  MarketDirectory directory;
  directory.AddMarket(std::make_unique<MarketTable>(0x81, "old"));
  // Markets 0 and 1 load, the file of market 2 is turned away for its id, and 3 and 4 have no
  // file.
  EXPECT_EQ(directory.LoadMarketFiles(folder), 2);
  EXPECT_EQ(directory.GetMarket(0x81), nullptr);  // cleared first
  EXPECT_EQ(directory.GetMarket(0x90), nullptr);
  const auto& stocks = demo.GetStocks().GetStocks();
  EXPECT_EQ(directory.GetMarket(1)->GetStockCount(),
            std::count_if(stocks.begin(), stocks.end(), [](const StockEntry31& stock) { return stock.key.market == 1; }));
}

}  // namespace
