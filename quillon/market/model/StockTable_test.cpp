/*
 * Checks the stock table through its public methods, mostly on tables of consecutively numbered
 * stocks. Pushed quotes go in as wire records and are read back by position, look-ups run between
 * changes so that a stale index would give a wrong position, and finance and profit records must
 * stay with their own stock. Each test builds its own tables, but inside a test the order of calls
 * matters, because later expected values rest on what earlier calls left behind.
 */
#include "quillon/market/model/StockTable.h"

#include "platform/CodePage.h"

#include "testing/MarketTestImages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

using market_test::Key;

// The market is fixed at 0, so a test that wants a miss by market builds its key itself.
StockEntry31 Stock(const char* code, float prevClose = 10, uint8_t classCode = 1) {
  StockEntry31 entry(Key(0, classCode, code));
  entry.prevClose = prevClose;
  return entry;
}

// A table of n stocks with the codes 600000, 600001, ...
StockTable Numbered(int n) {
  std::vector<StockEntry31> stocks;
  for (int i = 0; i < n; ++i) {
    char code[8];
    std::snprintf(code, sizeof(code), "%06d", 600000 + i);
    // Stock i gets the previous close 10 + i, so a quote read back tells whose it is: 600001
    // carries 11.
    stocks.push_back(Stock(code, 10.0f + i));
  }
  StockTable table;
  table.SetStocks(stocks);
  return table;
}

// Only the first price level is filled, the others stay zero. The previous close 9.5 differs from
// the default 10 of Stock, which lets a test see that the table took it over from the quote.
QuotePushEntry Push(const StockKey& key, float volume, float amount, float bid, float ask, uint8_t direction) {
  QuotePushEntry entry{};
  entry.minuteIndex = 42;
  entry.key = key;
  entry.quote.prevClose = 9.5f;
  entry.quote.last = 10;
  entry.quote.volume = volume;
  entry.quote.amount = amount;
  entry.quote.bid[0].price = bid;
  entry.quote.ask[0].price = ask;
  entry.quote.direction = direction;
  return entry;
}

TEST(StockTableQuotes, TakesTheWholeQuoteButJudgesTheDirectionItself) {
  StockTable table(Stock("600000"));
  const StockKey key = table.GetStocks()[0].key;

  // First quote after a zero volume: the stored direction (0) stays.
  QuotePushEntry first = Push(key, 100, 1000, 10, 11, 2);
  ASSERT_TRUE(table.ApplyQuoteReply(&first, 1, sizeof(first)));
  QuoteRecord129 quote;
  table.GetQuote(quote, 0);
  EXPECT_EQ(quote.direction, 0);
  EXPECT_FLOAT_EQ(quote.volume, 100);
  EXPECT_EQ(table.GetMinuteIndex(), 42);
  EXPECT_FLOAT_EQ(table.GetStocks()[0].prevClose, 9.5f);  // previous close follows the quote

  struct Step {
    const char* what;
    float volume, amount;
    uint8_t wire;
    uint8_t expected;
  };
  // The price of a step's trade is the added amount over the added volume, set against a bid of 10
  // and an ask of 11: (2100 - 1000) / 100 = 11, (3100 - 2100) / 100 = 10, (4150 - 3100) / 100 =
  // 10.5. The wire byte differs from the expected one in every row, so merely copying it would
  // fail each step.
  const Step steps[] = {
      {"trade at the old ask", 200, 2100, 2, 1},
      {"volume did not grow: keeps the stored byte", 200, 2100, 2, 1},
      {"trade at the old bid", 300, 3100, 1, 2},
      {"volume did not grow again", 300, 3100, 0, 2},
      {"trade at the midpoint counts as buy side", 400, 4150, 2, 1},
  };
  // The steps share one table and must run in this order, since each is measured against the
  // volume and amount left by the one before.
  for (const Step& s : steps) {
    const QuotePushEntry entry = Push(key, s.volume, s.amount, 10, 11, s.wire);
    table.ApplyQuoteReply(&entry, 1, sizeof(entry));
    table.GetQuote(quote, 0);
    EXPECT_EQ(quote.direction, s.expected) << s.what;
  }
}

TEST(StockTableQuotes, SkipsUnknownStocksAndRefusesShortReplies) {
  StockTable table = Numbered(3);
  QuotePushEntry entries[2] = {Push(Key(0, 1, "999999"), 5, 50, 1, 2, 0),
                               Push(table.GetStocks()[2].key, 7, 70, 1, 2, 0)};
  // One byte short of two 139-byte records: 277 instead of 278.
  EXPECT_FALSE(table.ApplyQuoteReply(entries, 2, sizeof(entries) - 1));
  QuoteRecord129 quote;
  table.GetQuote(quote, 2);
  EXPECT_FLOAT_EQ(quote.volume, 0);

  EXPECT_TRUE(table.ApplyQuoteReply(entries, 2, sizeof(entries)));
  table.GetQuote(quote, 2);
  EXPECT_FLOAT_EQ(quote.volume, 7);
  // The unknown stock was passed over, not added.
  EXPECT_EQ(table.GetCount(), 3);
}

TEST(StockTableQuotes, PutsEachRecordOnTheFirstStockOfItsKeyInAnyOrder) {
  // Codes pushed (offsets from 600000; -1 is a stock not in the table):
  // a run in table order, jumps back and forth, a stranger, the table's end.
  const int pushed[] = {0, 1, 2, 3, 20, 5, -1, 6, 39, 0, 38, 39};
  // With every key twice the table has 80 stocks, and positions 40 to 79 must keep a last price of
  // 0.
  for (const bool duplicated : {false, true}) {
    SCOPED_TRACE(duplicated ? "every key twice" : "unique keys");
    StockTable table = Numbered(40);
    if (duplicated) table.Append(Numbered(40));
    std::vector<QuotePushEntry> entries;
    for (size_t k = 0; k < std::size(pushed); ++k) {
      const StockKey key = pushed[k] < 0 ? Key(0, 1, "999999") : table.GetStocks()[pushed[k]].key;
      entries.push_back(Push(key, 100, 1000, 10, 11, 0));
      // k + 1 identifies the record and leaves 0 to mean that no record arrived.
      entries.back().quote.last = static_cast<float>(k + 1);
      entries.back().minuteIndex = static_cast<int16_t>(k);
    }
    // Twice: the second pass starts where the first one ended.
    for (int pass = 0; pass < 2; ++pass) {
      ASSERT_TRUE(table.ApplyQuoteReply(entries.data(), static_cast<int>(entries.size()),
                                        entries.size() * sizeof(QuotePushEntry)));
    }
    std::vector<float> expected(static_cast<size_t>(table.GetCount()), 0);
    for (size_t k = 0; k < std::size(pushed); ++k) {
      // A later record overwrites an earlier one: stock 0 is pushed at k = 0 and 9 and ends at 10,
      // stock 39 at k = 8 and 11 and ends at 12.
      if (pushed[k] >= 0) expected[static_cast<size_t>(pushed[k])] = static_cast<float>(k + 1);
    }
    for (int i = 0; i < table.GetCount(); ++i) {
      QuoteRecord129 quote;
      table.GetQuote(quote, i);
      EXPECT_EQ(quote.last, expected[static_cast<size_t>(i)]) << "stock " << i;
    }
    EXPECT_EQ(table.GetMinuteIndex(), 11);
  }
}

TEST(StockTableLookup, FindsTheFirstMatchAndFollowsEveryChange) {
  // Large enough to be searched through the hash index.
  StockTable table = Numbered(100);
  const StockKey key50 = table.GetStocks()[50].key;
  EXPECT_EQ(table.FindStock(key50), 50);
  EXPECT_EQ(table.FindStockByCode("600050"), 50);

  table.Append(Numbered(100));  // duplicates: the first stays the match
  EXPECT_EQ(table.GetCount(), 200);
  EXPECT_EQ(table.FindStock(key50), 50);

  // Everything behind position 10 moves up by one: 600050 from 50 to 49, its appended copy from
  // 150 to 149.
  ASSERT_TRUE(table.RemoveStock(table.GetStocks()[10].key));
  EXPECT_EQ(table.FindStock(key50), 49);

  table.ReplaceStockAt(Stock("300001"), 49);
  EXPECT_EQ(table.FindStock(Key(0, 1, "300001")), 49);
  EXPECT_EQ(table.FindStock(key50), 149);  // now only the appended copy

  // 300001 already stands at 49 and is refused; 300002 is new and goes behind the 199 stocks that
  // are left.
  EXPECT_FALSE(table.AddStock(Stock("300001")));
  EXPECT_TRUE(table.AddStock(Stock("300002")));
  EXPECT_EQ(table.FindStock(Key(0, 1, "300002")), 199);
  EXPECT_EQ(table.FindStock(Key(1, 1, "300002")), -1);  // the market is part of the key
}

TEST(StockTableLookup, FindsByCodeOrNamePrefix) {
  StockTable table = Numbered(3);
  StockEntry31 named = Stock("000777");
  // The name is stored in ANSI bytes while the search text is UTF-8, hence the conversion here.
  CopyFixedField(named.name, sizeof(named.name), platform::Utf8ToAnsi("浦发银行"));
  table.AddStock(named);
  StockEntry31 entry;
  QuoteRecord129 quote;
  EXPECT_TRUE(table.FindStockBy(entry, quote, "浦发", 0));
  // Six characters fill the code field and leave no room for a NUL, so the length is given.
  EXPECT_EQ(std::string(entry.key.code, 6), "000777");
  EXPECT_TRUE(table.FindStockBy(entry, quote, "600001", 1));
  EXPECT_FLOAT_EQ(quote.prevClose, 11);
  EXPECT_FALSE(table.FindStockBy(entry, quote, "浦发银行股份", 0));  // longer than the name field
  // Mode 2 is neither kind of search and finds nothing, although the code is in the table.
  EXPECT_FALSE(table.FindStockBy(entry, quote, "600001", 2));
}

TEST(StockTableAccess, RefusesPositionsOutsideTheTable) {
  StockTable table = Numbered(2);
  const StockEntry31 replacement = Stock("300300");
  EXPECT_FALSE(table.SetStockAt(&replacement, nullptr, 2));
  EXPECT_FALSE(table.SetStockAt(&replacement, nullptr, -1));
  EXPECT_TRUE(table.SetStockAt(&replacement, nullptr, 1));
  // Looking up the new key shows that SetStockAt, too, is followed by the index.
  EXPECT_EQ(table.FindStock(replacement.key), 1);

  StockEntry31 out = Stock("111111");
  table.CopyStockAt(out, 5);
  EXPECT_EQ(std::string(out.key.code, 6), "111111");  // left unchanged
  table.GetStock(out, 5);
  // The OR is 0 only when both bytes are 0.
  EXPECT_EQ(out.key.market | out.key.code[0], 0);  // zero-filled
  FinanceRecord120 finance;
  EXPECT_FALSE(table.GetFinanceRecord(finance, 0));  // no finance records yet
}

// The share total serves as a tag that tells the records of one code apart.
FinanceRecord120 Finance(const char* code, double totalShares) {
  FinanceRecord120 record{};
  CopyFixedField(record.code, sizeof(record.code), code);
  record.totalShares = totalShares;
  return record;
}

TEST(StockTableFigures, GivesEachStockItsLastMatchingFinanceRecord) {
  StockTable table = Numbered(3);
  // 600002 comes twice, with 1 and then 3, and 600001 not at all.
  const FinanceRecord120 records[] = {Finance("600002", 1), Finance("600000", 2), Finance("600002", 3)};
  table.SetFinanceRecords(records, 3);
  FinanceRecord120 out;
  ASSERT_TRUE(table.GetFinanceRecord(out, 2));
  EXPECT_EQ(out.totalShares, 3);
  ASSERT_TRUE(table.GetFinanceRecord(out, 1));
  EXPECT_EQ(out.totalShares, 0);  // no match: a zero record
  EXPECT_EQ(out.code[0], 0);

  // A stock added later has no finance record; removing one keeps the
  // vectors in step.
  table.AddStock(Stock("600099"));
  // There are still three finance records for four stocks, so position 3 has none.
  EXPECT_FALSE(table.GetFinanceRecord(out, 3));
  table.RemoveStock(table.GetStocks()[0].key);
  // 600002 has moved from position 2 to 1, and its record must have moved with it.
  ASSERT_TRUE(table.GetFinanceRecord(out, 1));
  EXPECT_EQ(out.totalShares, 3);

  StockTable empty;
  empty.SetFinanceRecords(records, 3);
  EXPECT_EQ(empty.GetFinanceCount(), 0);
}

// The last number of an entry is its scale, 10 for 600000 and 0 for 600001. 600002 is left out so
// that the third stock finds no entry.
std::vector<uint8_t> ProfitImage(int16_t version, int16_t entrySize) {
  return market_test::ProfitFile({{"600000", {150, -20, 300, 5, 10, 15}, 10}, {"600001", {1, 2, 3, 4, 5, 6}, 0}},
                                 version, entrySize);
}

TEST(StockTableFigures, ScalesProfitValuesAndIgnoresBadFiles) {
  StockTable table = Numbered(3);
  std::vector<uint8_t> file = ProfitImage(101, 30);
  table.LoadProfitRecords(file.data(), file.size());
  ASSERT_EQ(table.GetProfitCount(), 3);  // one record per stock
  ProfitRecord56 out;
  ASSERT_TRUE(table.GetProfitRecord(out, 0));
  EXPECT_STREQ(out.code, "600000");
  // With scale 10, a raw 150 reads as 0.15 and a raw -20 as -0.02.
  EXPECT_DOUBLE_EQ(out.values[0], 0.15);
  EXPECT_DOUBLE_EQ(out.values[1], -0.02);
  ASSERT_TRUE(table.GetProfitRecord(out, 1));
  EXPECT_EQ(out.values[0], 0);  // scale 0
  ASSERT_TRUE(table.GetProfitRecord(out, 2));
  EXPECT_STREQ(out.code, "600002");  // not in the file: code only

  // Each image has one wrong value, version 100 for 101 or entry size 29 for 30. The first also
  // shows that the records of the earlier load are dropped.
  for (const auto& bad : {ProfitImage(100, 30), ProfitImage(101, 29)}) {
    table.LoadProfitRecords(bad.data(), bad.size());
    EXPECT_EQ(table.GetProfitCount(), 0);
  }
  // Loaded again so that the missing file has records to clear.
  table.LoadProfitRecords(file.data(), file.size());
  table.LoadProfitRecords(nullptr, 0);  // missing file
  EXPECT_EQ(table.GetProfitCount(), 0);
}

}  // namespace
