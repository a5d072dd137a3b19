/*
 * Exercises a single market from its byte image to its answers: building, refusal, the trip
 * through market.dat, the calendar, and the finance and profit figures. Images are put together in
 * memory from class and stock lists, loaded, and compared with values worked out by hand. Finance
 * and profit files have to lie in the folder before a load that should pick them up, since loading
 * is what reads them. The last test joins two markets in a directory and checks that figures reach
 * the right stocks whichever of markets and profit file comes first.
 */
#include "quillon/market/model/MarketTable.h"

#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/StockTable.h"

#include "platform/WholeFile.h"
#include "testing/DemoMarket.h"
#include "testing/MarketTestImages.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using market_test::Item;
using market_test::Key;
using market_test::MarketInit;
using market_test::Put;
using market_test::SmallMarket;

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The market and finance paths lie in folders a fresh temporary directory does not have, and the
  // stream would not create them.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  platform::ReadWholeFile(path, bytes);
  return bytes;
}

// SmallMarket puts an empty class between its index class and its shares. That gap is what shows
// whether table positions, class codes and the reading cursor are kept apart.
TEST(MarketTableBuild, SkipsEmptyClassesAndKeepsTheMarketRecord) {
  const std::string folder = hollis::test::MakeTempDir();
  const std::vector<uint8_t> image = SmallMarket();
  MarketTable market;
  ASSERT_TRUE(market.LoadFromReply(image.data(), image.size(), folder));

  EXPECT_EQ(market.GetName(), "上海");
  EXPECT_EQ(market.GetStamp(), 100);
  EXPECT_EQ(market.GetClassCount(), 2);  // the empty class 1 has no table
  EXPECT_EQ(market.GetStockTable(1), nullptr);
  const StockTable* shares = market.GetStockTableAt(1);
  ASSERT_NE(shares, nullptr);
  EXPECT_EQ(shares->GetName(), "A股");
  EXPECT_EQ(shares->GetClassCode(), 2);
  ASSERT_EQ(shares->GetCount(), 3);
  // The records after the empty class are still read from the right place.
  const StockEntry31& second = shares->GetStocks()[1];
  EXPECT_EQ(std::string(second.key.code, 6), "600001");
  EXPECT_EQ(second.key.market, 0);
  EXPECT_EQ(second.key.classCode, 2);
  EXPECT_FLOAT_EQ(second.prevClose, 4.25f);
  EXPECT_EQ(second.GetVolumeUnit(), 1);
  // No quote has been pushed yet, so the previous close can only have come from the stock list.
  QuoteRecord129 quote;
  shares->GetQuote(quote, 1);
  EXPECT_FLOAT_EQ(quote.prevClose, 4.25f);
  EXPECT_EQ(market.GetSlotIndex(second.key), 2);
  EXPECT_EQ(market.GetStockCount(), 4);

  // The stock flagged with a space is the market's record and stays in its class.
  EXPECT_EQ(std::string(market.GetMarketEntry().key.code, 6), "000001");
  EXPECT_EQ(market.GetStockTable(0)->GetCount(), 1);

  EXPECT_TRUE(market.IsIndexClass(0));
  EXPECT_FALSE(market.IsIndexClass(2));
  EXPECT_FALSE(market.IsIndexClass(7));
  EXPECT_TRUE(MarketTable(0x81, "x").IsNotIndexClass(0));
  EXPECT_FALSE(MarketTable(0x81, "x").IsIndexClass(0));
}

TEST(MarketTableBuild, RefusesABadImageWhole) {
  const std::string folder = hollis::test::MakeTempDir();
  const std::vector<uint8_t> good = SmallMarket();
  constexpr size_t kClassCount = kMarketInitHeadOffset + offsetof(MarketInitHead, classCount);
  constexpr size_t kSessions = kMarketInitHeadOffset + offsetof(MarketInitHead, sessionCount);
  constexpr size_t kClass2Count = kMarketInitClassOffset + 2 * sizeof(StockClassEntry) + offsetof(StockClassEntry, stockCount);
  auto with = [&good](size_t offset, int16_t value) {
    std::vector<uint8_t> image = good;
    WriteAt(image.data(), offset, value);
    return image;
  };
  std::vector<uint8_t> cut = good;
  cut.pop_back();
  // Between them the cases reach the checks of MeasureMarketInit. Class 2 holds three stocks, so a
  // count of 4 asks for one record more than there are bytes; 40 bytes end before the class
  // entries begin.
  const struct {
    const char* what;
    std::vector<uint8_t> image;
  } cases[] = {
      {"last stock record cut off", cut},
      {"no class", with(kClassCount, 0)},
      {"negative class count", with(kClassCount, -3)},
      {"class count past the bytes", with(kClassCount, 1000)},
      {"stock count past the bytes", with(kClass2Count, 4)},
      {"negative stock count", with(kClass2Count, -1)},
      {"six sessions", with(kSessions, 6)},
      {"head cut off", std::vector<uint8_t>(good.begin(), good.begin() + 40)},
  };
  for (const auto& c : cases) {
    MarketTable market;
    // A good load comes first, so that a refused image has something it could damage.
    ASSERT_TRUE(market.LoadFromReply(good.data(), good.size(), folder));
    EXPECT_FALSE(market.LoadFromReply(c.image.data(), c.image.size(), folder)) << c.what;
    EXPECT_EQ(market.GetStockCount(), 4) << c.what;  // what was built stays
  }
  std::vector<uint8_t> longer = good;
  longer.resize(good.size() + 5);  // trailing bytes are not part of the image
  // The measure is the bytes needed, not the bytes given: 5 extra bytes leave it at the size of
  // the good image.
  EXPECT_EQ(MarketTable::MeasureMarketInit(longer.data(), longer.size()), good.size());
}

// Compares twice: the file with the image byte for byte, then the reloaded stocks and their slots
// with the first market's. The byte comparison also covers class entries and stamp, which the
// stocks alone would not show.
TEST(MarketFile, WritesTheImageBackAndReadsTheSameMarket) {
  const std::string folder = hollis::test::MakeTempDir();
  const DemoMarket demo;
  const std::vector<uint8_t>& image = demo.GetMarketInit(1);
  MarketTable market;
  ASSERT_TRUE(market.LoadFromReply(image.data(), image.size(), folder));
  ASSERT_TRUE(market.WriteMarketFile(folder));
  // Serial 0 in both, so the file is the image byte for byte.
  EXPECT_EQ(ReadFile(MarketTable::MarketFilePath(folder, 1)), image);

  MarketTable again;
  ASSERT_TRUE(again.LoadFromFile(folder, 1));
  ASSERT_EQ(again.GetStockCount(), market.GetStockCount());
  for (int t = 0; t < market.GetClassCount(); ++t) {
    const auto& a = market.GetStockTableAt(t)->GetStocks();
    const auto& b = again.GetStockTableAt(t)->GetStocks();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(StockEntry31)), 0);
      EXPECT_EQ(again.GetSlotIndex(b[i].key), market.GetSlotIndex(a[i].key));
    }
  }
  EXPECT_FALSE(MarketTable(0x80, "blocks").WriteMarketFile(folder));  // no head
}

TEST(MarketFile, NeedsAtLeastOneClassAndOneStock) {
  const std::string folder = hollis::test::MakeTempDir();
  const std::vector<uint8_t> smallest =
      market_test::MarketInit(3, 1, 20240105, {{0, "指数", 16, {market_test::Item("000001", "指数", 1)}}});
  // 115 bytes is the head, one class entry and one stock record; with one byte less the stock no
  // longer fits.
  ASSERT_EQ(smallest.size(), 115u);
  const std::string path = MarketTable::MarketFilePath(folder, 3);
  WriteFile(path, smallest);
  MarketTable market;
  EXPECT_TRUE(market.LoadFromFile(folder, 3));

  WriteFile(path, std::vector<uint8_t>(smallest.begin(), smallest.end() - 1));
  EXPECT_FALSE(market.LoadFromFile(folder, 3));
  EXPECT_FALSE(market.LoadFromFile(folder, 4));  // missing
  // A folder with the file's name exists but cannot be read as a file, so the load must report
  // false.
  std::filesystem::create_directories(MarketTable::MarketFilePath(folder, 4));
  EXPECT_FALSE(market.LoadFromFile(folder, 4));  // a folder in its place
}

// The sessions run from 570 to 690 and from 780 to 900 (9:30 to 11:30 and 13:00 to 15:00), 120
// minutes each.
TEST(MarketCalendar, MapsMinuteIndexesToTimesOfTheSessions) {
  const std::vector<uint8_t> image = SmallMarket();
  MarketTable market;
  ASSERT_TRUE(market.LoadFromReply(image.data(), image.size(), hollis::test::MakeTempDir()));
  EXPECT_EQ(market.GetTradingMinutes(), 241);

  // 120 is the last minute of the morning and 121 the first after the afternoon's open; 241 is
  // past the end, since indexes run from 0 to 240.
  const int indexToTime[][2] = {{0, 570}, {120, 690}, {121, 781}, {240, 900}, {241, -1}};
  for (const auto& [index, time] : indexToTime) EXPECT_EQ(market.IndexToTime(index), time) << index;

  // 690 and 780 share index 120. 720 lies between the sessions and 500 before them, and both get
  // the full length 240.
  const int timeToIndex[][2] = {{570, 0}, {690, 120}, {720, 240}, {780, 120}, {781, 121}, {900, 240}, {500, 240}};
  for (const auto& [time, index] : timeToIndex) EXPECT_EQ(market.TimeToIndex(time), index) << time;

  // A row is index, period code, end time. Index 0 falls in the same 5-minute bar as 5, ending at
  // 575; 6 starts the next. Code 1 has one-minute bars, and 128 covers the whole morning up to
  // 690.
  const int periodEnd[][3] = {{0, 8, 575},   {5, 8, 575},  {6, 8, 580},   {0, 1, 571},   {1, 1, 571},
                              {120, 8, 690}, {121, 8, 785}, {0, 128, 690}, {121, 64, 840}, {241, 8, -1}};
  for (const auto& [index, period, time] : periodEnd) {
    EXPECT_EQ(market.PeriodEndTime(index, period), time) << index << " " << period;
  }

  // The indexes are 1 and 15 here, 14 minutes apart; 586 makes it 15, a full bar.
  EXPECT_TRUE(market.IsSamePeriod(571, 585, 16));
  EXPECT_FALSE(market.IsSamePeriod(571, 586, 16));
  EXPECT_TRUE(market.IsSamePeriod(660, 790, 128));  // 11:00 and 13:10 lie 100 minutes apart
}

// A finance table with the key columns 0 to 14: column 0 the code, every
// other column k a float cell holding k + row / 10.
std::vector<uint8_t> FinanceFile(const std::vector<const char*>& codes) {
  // Four letters, the column count, the row count, the row size and a zero come first, then 15
  // column descriptors, then the rows.
  std::vector<uint8_t> image = {'C', 'W', 'S', 'J'};
  const int16_t columns = 15;
  // An 8-byte code and 14 floats: 64 bytes.
  const int32_t rowSize = 8 + 14 * 4;
  Put(image, columns);
  Put(image, static_cast<int32_t>(codes.size()));
  Put(image, rowSize);
  Put(image, int32_t{0});
  for (int16_t k = 0; k < columns; ++k) {
    // Column number, 2 for the code or 1 for a float, offset in the row, width and a 0. Column 14
    // starts at 8 + 13 * 4 = 60 and ends with the row at 64.
    const int16_t descriptor[5] = {k, static_cast<int16_t>(k == 0 ? 2 : 1),
                                   static_cast<int16_t>(k == 0 ? 0 : 8 + (k - 1) * 4),
                                   static_cast<int16_t>(k == 0 ? 8 : 4), 0};
    Put(image, descriptor);
  }
  for (size_t r = 0; r < codes.size(); ++r) {
    char code[8] = {};
    std::memcpy(code, codes[r], 6);
    Put(image, code);
    for (int k = 1; k < columns; ++k) Put(image, static_cast<float>(k + r / 10.0));
  }
  return image;
}

TEST(MarketFinance, FillsEveryFieldFromItsColumn) {
  const std::string folder = hollis::test::MakeTempDir();
  // 600002 appears in rows 0 and 2 with different values, which makes visible which row is used.
  WriteFile(MarketTable::FinanceFilePath(folder, 0), FinanceFile({"600002", "600000", "600002"}));
  const std::vector<uint8_t> image = SmallMarket();
  MarketTable market;
  ASSERT_TRUE(market.LoadFromReply(image.data(), image.size(), folder));

  FinanceRecord120 record;
  ASSERT_TRUE(market.GetStockTable(2)->GetFinanceRecord(record, 2));
  EXPECT_STREQ(record.code, "600002");
  const double expected[14] = {1, 2, 12, 11, 5, 7, 14, 0, 10, 8, 9, 6, 4, 13};  // column of each field
  // Reads the record as 14 doubles in a row, the layout TakeFinanceTable fills in one copy.
  const double* fields = &record.totalShares;
  for (int f = 0; f < 14; ++f) {
    // The last row of the code wins: row 2 adds 0.2 to every column.
    EXPECT_FLOAT_EQ(static_cast<float>(fields[f]), expected[f] == 0 ? 0.f : static_cast<float>(expected[f] + 0.2))
        << f;
  }
  // A stock without a row still has a record, zero-filled, and the call still succeeds.
  ASSERT_TRUE(market.GetStockTable(2)->GetFinanceRecord(record, 1));
  EXPECT_EQ(record.totalShares, 0);  // 600001 has no row

  // A file without rows leaves the records as they were.
  WriteFile(MarketTable::FinanceFilePath(folder, 0), FinanceFile({}));
  EXPECT_FALSE(market.LoadFinanceRecords(folder));
  ASSERT_TRUE(market.GetStockTable(2)->GetFinanceRecord(record, 2));
  EXPECT_FLOAT_EQ(static_cast<float>(record.totalShares), 1.2f);
}

// SPROFIT2.BIN is keyed by code alone. Shanghai: the composite and B-share
// indexes 000001 and 000003, a share, a bond and a fund; Shenzhen: an index
// and the shares 000001 and 000003. The file holds an entry for every
// code, so a stock that is no share would find one of a share's. The
// finance tables are per market: Shanghai's has the share, Shenzhen's the
// share 000001.
TEST(MarketFigures, OnlySharesTakeEarningsAndFinanceStaysWithItsMarket) {
  const std::vector<uint8_t> shanghai =
      MarketInit(0, 1, 20240105,
                 {{0, "指数", kIndexClassKind,
                   {Item("000001", "上证指数", 3000.f, kStockFlagMarketRecord, 0), Item("000003", "Ｂ股指数", 250.f)}},
                  {1, "A股", 0, {Item("600000", "浦发", 10.5f)}},
                  {2, "债券", 0, {Item("010001", "国债", 100.f, kStockFlagBond | kStockFlagThreeDecimals, 10)}},
                  {3, "基金", 0, {Item("500001", "基金", 1.f, kStockFlagFund | kStockFlagThreeDecimals)}}});
  const std::vector<uint8_t> shenzhen =
      MarketInit(1, 1, 20240105,
                 {{0, "指数", kIndexClassKind, {Item("399001", "深证成指", 10000.f, kStockFlagMarketRecord, 0)}},
                  {1, "A股", 0, {Item("000001", "平安", 12.f), Item("000003", "万科", 8.f)}}});
  // The first figure of an entry shows up in values[0] scaled: 100 becomes 0.1 and 600 becomes
  // 0.6, as the cases expect.
  const std::vector<uint8_t> profit = market_test::ProfitFile({{"000001", {100, 110, 120, 30, 60, 90}, 10},
                                                               {"000003", {200, 210, 220, 40, 80, 120}, 10},
                                                               {"010001", {300, 0, 0, 0, 0, 0}, 10},
                                                               {"399001", {400, 0, 0, 0, 0, 0}, 10},
                                                               {"500001", {500, 0, 0, 0, 0, 0}, 10},
                                                               {"600000", {600, 610, 620, 50, 100, 150}, 10}});
  struct Case {
    const char* what;
    uint8_t market, classCode;
    const char* code;
    double earnings;  // the first value of its record; 0: none
    bool finance;     // a row of its market's finance table
  };
  const Case cases[] = {
      {"the Shanghai composite index", 0, 0, "000001", 0, false},
      {"the Shanghai B-share index", 0, 0, "000003", 0, false},
      {"a Shanghai share", 0, 1, "600000", 0.6, true},
      {"a Shanghai bond", 0, 2, "010001", 0, false},
      {"a Shanghai fund", 0, 3, "500001", 0, false},
      {"a Shenzhen index", 1, 0, "399001", 0, false},
      {"the Shenzhen share of the composite's code", 1, 1, "000001", 0.1, true},
      {"the Shenzhen share of the B-share index's code", 1, 1, "000003", 0.2, false},
  };
  const auto check = [&](const MarketDirectory& directory, const char* road) {
    for (const Case& c : cases) {
      const StockEntry31 stock = directory.FindStockByKey(Key(c.market, c.classCode, c.code));
      // A key that is not found gives a zero-filled entry, which this comparison catches before
      // its figures are read as none.
      ASSERT_EQ(std::string(stock.key.code, 6), c.code) << c.what;
      ProfitRecord56 earnings{};
      // The call succeeds for indexes, bonds and funds too; having no earnings means zeros, not
      // false.
      ASSERT_TRUE(directory.GetProfitRecord(stock, earnings)) << road << ": " << c.what;
      EXPECT_DOUBLE_EQ(earnings.values[0], c.earnings) << road << ": " << c.what;
      if (c.earnings == 0) {
        for (double value : earnings.values) EXPECT_EQ(value, 0) << road << ": " << c.what;
      }
      FinanceRecord120 finance{};
      ASSERT_TRUE(directory.GetFinanceRecord(stock, finance)) << road << ": " << c.what;
      // totalShares comes from column 1, which is 1 in row 0, so a value other than 0 means a row
      // was found.
      EXPECT_EQ(finance.totalShares != 0, c.finance) << road << ": " << c.what;
    }
  };

  const std::string folder = hollis::test::MakeTempDir();
  // These must be there before LoadFromReply, which reads them; the profit file is held back until
  // the markets stand.
  WriteFile(MarketTable::FinanceFilePath(folder, 0), FinanceFile({"600000"}));
  WriteFile(MarketTable::FinanceFilePath(folder, 1), FinanceFile({"000001"}));
  MarketDirectory directory;
  for (const std::vector<uint8_t>* image : {&shanghai, &shenzhen}) {
    auto market = std::make_unique<MarketTable>();
    ASSERT_TRUE(market->LoadFromReply(image->data(), image->size(), folder));
    directory.AddMarket(std::move(market));
  }
  // The earnings file arrives from the site after the markets.
  WriteFile(ProfitFilePath(folder), profit);
  // The markets were built without earnings, so each has to read the file now.
  for (int n = 0; n < directory.GetMarketCount(); ++n) directory.GetMarketAt(n)->LoadProfitRecords(folder);
  check(directory, "file arrived");

  // The markets built again with the file already there.
  MarketDirectory loaded;
  for (const std::vector<uint8_t>* image : {&shanghai, &shenzhen}) {
    auto market = std::make_unique<MarketTable>();
    // No separate LoadProfitRecords this time: the load itself finds the file and fills the
    // tables.
    ASSERT_TRUE(market->LoadFromReply(image->data(), image->size(), folder));
    loaded.AddMarket(std::move(market));
  }
  check(loaded, "markets built");
}

}  // namespace
