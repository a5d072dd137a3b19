/*
 * Checks the shared quote arithmetic against literal cases: the buyer or seller estimate in double
 * and single precision, the folding of pushes into bars, the naming of futures trades and the
 * reading of records from reply packets. The case tables print a row's name or inputs on failure.
 * The packet test lays out its bytes by hand, so its offsets have to stay in step with those the
 * readers use.
 */
#include "quillon/quotes/DetailTexts.h"

#include "quillon/market/records/QuoteProtocol.h"
#include "testing/DetailReplies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Volume and amount are running totals, so the trade being judged is the difference between two of
// these records. A record without bid and ask is enough for the later one, because the estimate
// looks at the book before the trade.
TickRecord26 Tick(float price, float volume, float amount, float bid = 0, float ask = 0) {
  return detail_test::Tick(0, price, volume, amount, bid, ask);
}

// With a book of 9.98 / 10.02 the mid is 10.00 and half the spread is 0.02, so a volume of 100 at
// 10.01 counts 0.01 / 0.02 * 100 = 50 as bought. The average comes from the totals: (11002 -
// 10000) / (1100 - 1000) = 10.02.
TEST(DetailTexts, TradeSideEstimate) {
  const struct {
    const char* what;
    TickRecord26 before, tick;
    double side, average;
  } cases[] = {
      // The previous trade's book is 9.98 / 10.02 (mid 10.00) unless said.
      {"at the ask: bought", Tick(10, 1000, 10000, 9.98f, 10.02f), Tick(10.02f, 1100, 11002), 100, 10.02},
      {"at the bid: sold", Tick(10, 1000, 10000, 9.98f, 10.02f), Tick(9.98f, 1100, 10998), -100, 9.98},
      {"between mid and ask: in part", Tick(10, 1000, 10000, 9.98f, 10.02f), Tick(10.01f, 1100, 11001), 50, 10.01},
      {"between bid and mid: in part", Tick(10, 1000, 10000, 9.98f, 10.02f), Tick(9.99f, 1100, 10999), -50, 9.99},
      {"exactly at the mid", Tick(10, 1000, 10000, 9.98f, 10.02f), Tick(10, 1100, 11000), 0, 10},
      {"no ask: sold", Tick(10, 1000, 10000, 10, 0), Tick(9, 1100, 10900), -100, 9},
      {"no bid: bought", Tick(10, 1000, 10000, 0, 10), Tick(9, 1100, 10900), 100, 9},
      {"bid equals ask", Tick(10, 1000, 10000, 10, 10), Tick(10, 1100, 11000), 0, 10},
      {"volume did not grow", Tick(10, 1000, 10000, 9.98f, 10.02f), Tick(10.02f, 1000, 10000), 0, 0},
  };
  for (const auto& c : cases) {
    const TickRecord26 pair[2] = {c.before, c.tick};
    // Starts at a value no row expects, so the row without new volume proves that the function
    // itself writes 0.
    double average = -1;
    EXPECT_NEAR(EstimateActiveVolume(pair, 1, 0, average), c.side, 0.01) << c.what;
    EXPECT_NEAR(average, c.average, 0.0001) << c.what;
    float averageF = -1;
    // The tolerance is ten times wider here, because a price step of 0.01 near 10 loses digits
    // when floats are subtracted.
    EXPECT_NEAR(EstimateActiveVolumeF(pair, 1, 0, averageF), c.side, 0.1) << c.what;
  }
  // The first trade of an array compares with the previous close.
  for (const auto& [prevClose, side] : {std::pair{9.5, 300.0}, {10.0, 0.0}, {10.5, -300.0}}) {
    // There is no earlier book at index 0, so the full 300 goes to one side: 10 is above 9.5 and
    // bought, below 10.5 and sold.
    const TickRecord26 first = Tick(10, 300, 3000);
    double average = 0;
    EXPECT_EQ(EstimateActiveVolume(&first, 0, prevClose, average), side) << prevClose;
    EXPECT_EQ(average, 10);
  }
}

// Weeks run from Sunday to Saturday. The two December dates share a month number but not a year,
// so comparing months alone would fold them wrongly.
TEST(DetailTexts, BarsFoldByPeriod) {
  // 5 January 2024 was a Friday.
  const struct {
    uint8_t period;
    uint32_t last, push;
    bool same;
  } cases[] = {
      {kBarDay, 20240105, 20240105, true},
      {kBarDay, 20240105, 20240108, false},
      {kBarWeek, 20240105, 20240108, false},  // Friday, then Monday: a new week
      {kBarWeek, 20240107, 20240113, true},   // Sunday to Saturday of one week
      {kBarWeek, 20240106, 20240107, false},  // Saturday, then Sunday
      {kBarWeek, 20240108, 20240105, false},  // a push before the bar
      {kBarMonth, 20240105, 20240131, true},
      {kBarMonth, 20240131, 20240201, false},
      {kBarMonth, 20231231, 20241231, false},
      {kBarMin5, PackMinuteTime(2024, 1, 5, 9, 35), PackMinuteTime(2024, 1, 5, 9, 35), true},
      {kBarMin5, PackMinuteTime(2024, 1, 5, 9, 35), PackMinuteTime(2024, 1, 5, 9, 40), false},
      {3, 20240105, 20240105, false},  // no such period
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsSameBar(c.last, c.push, c.period), c.same) << int{c.period} << " " << c.last << " " << c.push;

  // 9 * 60 + 35 is 575 minutes after midnight, packed as 9:35; a weekly push drops the clock time
  // and keeps the date.
  EXPECT_EQ(BarTimeOf(20240105, 9 * 60 + 35, kBarMin5), PackMinuteTime(2024, 1, 5, 9, 35));
  EXPECT_EQ(BarTimeOf(20240105, 9 * 60 + 35, kBarWeek), 20240105u);
  EXPECT_EQ(BarTimeText(20240105, kBarMonth), "20240105");
  EXPECT_EQ(BarTimeText(PackMinuteTime(2024, 1, 5, 13, 5), kBarMin60), "2024/01/05:13:05");
  EXPECT_EQ(DateOfBarTime(PackMinuteTime(2024, 1, 5, 13, 5), kBarMin1), 20240105);
  EXPECT_EQ(WeekdayOfTime(TimeOfDate(20240107)), 1);
  EXPECT_EQ(WeekdayOfTime(TimeOfDate(20240113)), 7);
}

// A change as large as the hands means both sides opened or both closed. For the smaller changes
// of 3 and -3 the price direction decides the name.
TEST(DetailTexts, FuturesTradeNatures) {
  const struct {
    int hands, interest;
    double previous, price;
    const char* nature;
  } cases[] = {
      {5, 5, 10, 10, "双开"},     {5, -5, 10, 10, "双平"},     {5, 0, 10.2, 10, "空换"}, {5, 0, 10, 10, "多换"},
      {5, 3, 10, 10.2, "多开"},   {5, 3, 10.2, 10, "空开"},    {5, -3, 10.2, 10, "多平"}, {5, -3, 10, 10.2, "空平"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FuturesNature(c.hands, c.interest, c.previous, c.price), c.nature) << c.hands << " " << c.interest;
}

TEST(DetailTexts, RecordCountsStopAtThePacketsEnd) {
  const StockKey key = market_test::Key(0, 2, "600000");
  std::vector<uint8_t> reply;
  AppendValue(reply, uint16_t{1});
  AppendValue(reply, HQ_TRACE);
  AppendValue(reply, key);
  // Fixes the header at 14 bytes, which puts the count at offset 14 and the first record at 16.
  reply.resize(14);
  AppendValue(reply, int16_t{5});  // five announced, two held
  AppendValue(reply, Tick(10, 100, 1000));
  AppendValue(reply, Tick(11, 200, 2100));
  std::vector<TickRecord26> ticks;
  ASSERT_TRUE(ReadKeyedRecords(reply.data(), reply.size(), key, 14, ticks));
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[1].price, 11);
  EXPECT_FALSE(ReadKeyedRecords(reply.data(), reply.size(), market_test::Key(0, 2, "600001"), 14, ticks));
  // Fifteen bytes hold only half of the 16-bit count, so the read has to fail instead of giving an
  // empty list.
  EXPECT_FALSE(ReadKeyedRecords(reply.data(), 15, key, 14, ticks));
  WriteAt(reply.data(), 14, int16_t{-1});
  EXPECT_FALSE(ReadKeyedRecords(reply.data(), reply.size(), key, 14, ticks));

  std::vector<uint8_t> push;
  AppendValue(push, uint16_t{1});
  AppendValue(push, HQ_REALTIME);
  AppendValue(push, int16_t{3});  // three announced, one held
  QuotePushEntry entry{};
  entry.key = key;
  entry.quote.last = 10;
  AppendValue(push, entry);
  QuotePushEntry found;
  EXPECT_TRUE(FindPushEntry(push.data(), push.size(), key, found));
  EXPECT_EQ(float{found.quote.last}, 10);
  // One byte short, the single entry is no longer whole and must not be returned, whatever the
  // count says.
  EXPECT_FALSE(FindPushEntry(push.data(), push.size() - 1, key, found));
}

}  // namespace
