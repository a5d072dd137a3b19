/*
 * Checks the minute data of a chart from packet bytes to per-minute series. The helpers build
 * records and whole replies, which the parsers accept or refuse by length, and the requests are
 * read back at their byte offsets. LoadedDay sends one packet through ParseMinuteReply and FillDay
 * and returns the filled TrendData. The later tests start from that state and apply quotes to it
 * or change its day count, so their expected numbers follow from its 100 loaded minutes.
 */
#include "quillon/intraday/TrendData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const StockKey kKey{0, 1, {'6', '0', '0', '0', '0', '0'}};

// Volume and amount are running totals of the day, while the bid and ask volumes are the same in
// every record: FillDay takes those as they stand, without differences.
MinuteRecord28 Minute(float price, float volume, float amount) {
  MinuteRecord28 r{};
  r.price = price;
  r.volume = volume;
  r.amount = amount;
  r.bidVolume = 100;
  r.askVolume = 40;
  return r;
}

// The announced count is separate from the records really appended, so a test can build a reply
// that promises more than it holds, or a negative count.
Bytes MinuteReplyBytes(int16_t count, const std::vector<MinuteRecord28>& records) {
  Bytes out;
  AppendValue(out, std::uint16_t{1});
  AppendValue(out, HQ_MINUTE);
  AppendValue(out, kKey);
  AppendValue(out, std::int16_t{0});
  AppendValue(out, count);
  for (const MinuteRecord28& r : records) AppendValue(out, r);
  return out;
}

Bytes HisMinuteReplyBytes(int16_t count, const std::vector<MinuteRecord28>& records) {
  HisMinuteHead head{};
  head.type = HQ_HISMINUTE;
  head.key = kKey;
  head.date = 20091217;
  head.daysBack = 1;
  head.count = count;
  Bytes out;
  AppendValue(out, head);
  // Overwrites four bytes of the head already in the buffer, so it has to follow the append of the
  // head; the parser reads them back as prevClose.
  WriteAt(out.data(), 22, 9.5f);
  for (const MinuteRecord28& r : records) AppendValue(out, r);
  return out;
}

TEST(TrendData, RepliesAreCheckedAgainstTheirLength) {
  const std::vector<MinuteRecord28> two = {Minute(10, 100, 1000), Minute(10.1f, 300, 3020)};
  struct Case {
    const char* what;
    Bytes packet;
    bool history;
    bool ok;
  };
  // One missing byte leaves the second record incomplete, and that is enough to refuse the whole
  // reply.
  Bytes cut = MinuteReplyBytes(2, two);
  cut.pop_back();
  const Case cases[] = {
      {"minute reply", MinuteReplyBytes(2, two), false, true},
      {"minute count beyond the records", MinuteReplyBytes(3, two), false, false},
      {"minute reply cut short", cut, false, false},
      {"negative count", MinuteReplyBytes(-1, two), false, false},
      {"head only", Bytes(10), false, false},
      {"history reply", HisMinuteReplyBytes(2, two), true, true},
      {"history count beyond the records", HisMinuteReplyBytes(200, two), true, false},
  };
  for (const Case& c : cases) {
    MinuteReply reply;
    const bool ok = c.history ? ParseHisMinuteReply(c.packet.data(), c.packet.size(), reply)
                              : ParseMinuteReply(c.packet.data(), c.packet.size(), reply);
    EXPECT_EQ(ok, c.ok) << c.what;
  }
  // The packet needs a name here because the reply only points into it: Record(1) below still
  // reads these bytes.
  const Bytes history = HisMinuteReplyBytes(2, two);
  MinuteReply reply;
  ASSERT_TRUE(ParseHisMinuteReply(history.data(), history.size(), reply));
  EXPECT_EQ(reply.date, 20091217);
  EXPECT_EQ(reply.daysBack, 1);
  EXPECT_EQ(reply.prevClose, 9.5f);
  EXPECT_EQ(reply.Record(1).price, 10.1f);
}

TEST(TrendData, RequestsHaveTheirWireLayout) {
  const Bytes minute = BuildMinuteRequest(kKey);
  ASSERT_EQ(minute.size(), 18u);
  EXPECT_EQ(ReadAt<std::uint16_t>(minute.data(), 2), HQ_MINUTE);
  EXPECT_TRUE(StockKey::IsEqual(ReadAt<StockKey>(minute.data(), 4), kKey));
  const Bytes history = BuildHisMinuteRequest(kKey, 0, 3, 20091214);
  ASSERT_EQ(history.size(), 22u);
  // A wanted date of 0 makes the request go by the days back, here 3; the stored date fills the
  // last four of the 22 bytes.
  EXPECT_EQ(ReadAt<std::int32_t>(history.data(), 12), 0);
  EXPECT_EQ(ReadAt<std::uint16_t>(history.data(), 16), 3);
  EXPECT_EQ(ReadAt<std::int32_t>(history.data(), 18), 20091214);
  const Bytes info = BuildInfoIndexRequest(7, 0, kKey, 20091218);
  ASSERT_EQ(info.size(), 22u);
  EXPECT_EQ(info[4], 7);
  EXPECT_EQ(ReadAt<std::int32_t>(info.data(), 18), 20091218);
}

// Today with minutes 0..99 loaded at 10.00, 100 shares and 1000 yuan each.
TrendData LoadedDay() {
  // The day is added while the minutes per day are still 0, so it is Reset that gives its series
  // their 241 zeros.
  TrendData data;
  data.SetDayCount(1);
  data.Reset(241);
  std::vector<MinuteRecord28> records;
  // Totals grow by 100 and 1000 a record and end at 10000 and 100000, the base from which the next
  // quote is counted.
  for (int i = 0; i < 100; ++i) records.push_back(Minute(10, 100.0f * (i + 1), 1000.0f * (i + 1)));
  const Bytes packet = MinuteReplyBytes(100, records);
  MinuteReply reply;
  EXPECT_TRUE(ParseMinuteReply(packet.data(), packet.size(), reply));
  // Set before FillDay, which falls back on it when the first minute has no price.
  data.Day(0)->refPrice = 9.9;
  // Set by hand, as the caller keeps the count; ApplyQuote begins its gap at this minute.
  data.minuteCount = 100;
  data.FillDay(0, reply, 100);
  return data;
}

TEST(TrendData, MinuteRecordsBecomePerMinuteValues) {
  const TrendData data = LoadedDay();
  const TrendDay& day = *data.Day(0);
  EXPECT_EQ(day.volume[0], 100);
  EXPECT_EQ(day.volume[99], 100);
  EXPECT_EQ(day.amount[50], 1000);
  EXPECT_EQ(day.buy[3], 100);
  EXPECT_EQ(day.sell[3], 40);
  EXPECT_EQ(data.lastVolume, 10000);
  // Minute 100 is the first one not loaded and keeps the zero from Reset.
  EXPECT_EQ(day.price[100], 0);
}

TEST(TrendData, PushFillsTheGapBeforeItsMinute) {
  TrendData data = LoadedDay();
  QuoteRecord129 quote{};
  quote.last = 10.2f;
  // Against the loaded totals this gives 10500 - 10000 = 500 shares and 105100 - 100000 = 5100
  // yuan, all booked on minute 150.
  quote.volume = 10500;
  quote.amount = 105100;
  data.ApplyQuote(quote, 150);
  const TrendDay& day = *data.Day(0);
  for (int i : {100, 125, 149}) {
    EXPECT_EQ(day.price[static_cast<size_t>(i)], 10) << i;
    EXPECT_EQ(day.volume[static_cast<size_t>(i)], 0) << i;
    EXPECT_EQ(day.amount[static_cast<size_t>(i)], 0) << i;
  }
  EXPECT_FLOAT_EQ(static_cast<float>(day.price[150]), 10.2f);
  EXPECT_EQ(day.volume[150], 500);
  EXPECT_EQ(day.amount[150], 5100);
  EXPECT_EQ(data.lastVolume, 10500);
}

TEST(TrendData, PushWithALowerCumulativeVolumeRestartsTheCounters) {
  TrendData data = LoadedDay();
  QuoteRecord129 quote{};
  quote.last = 10.1f;
  // 300 lies below the loaded total of 10000, so no difference is booked and minute 99 keeps its
  // values; the totals of this quote only become the new base.
  quote.volume = 300;
  quote.amount = 3000;
  data.ApplyQuote(quote, 99);
  const TrendDay& day = *data.Day(0);
  EXPECT_EQ(day.volume[99], 100);
  EXPECT_EQ(day.amount[99], 1000);
  EXPECT_EQ(data.lastVolume, 300);
  // The next push counts from the new base.
  quote.volume = 350;
  // 350 - 300 = 50 shares and 3500 - 3000 = 500 yuan are added to what minute 99 already holds,
  // giving 150 and 1500.
  quote.amount = 3500;
  data.ApplyQuote(quote, 99);
  EXPECT_EQ(day.volume[99], 150);
  EXPECT_EQ(day.amount[99], 1500);
}

TEST(TrendData, PushWithoutAPriceFillsOnlyTheGap) {
  TrendData data = LoadedDay();
  // The price stays 0, which IsEmptyValue counts as no data, since 0 is exactly 0.000001 away from
  // the mark. The volume set below is then ignored and lastVolume keeps its old base.
  QuoteRecord129 quote{};
  quote.volume = 99999;
  data.ApplyQuote(quote, 110);
  const TrendDay& day = *data.Day(0);
  EXPECT_EQ(day.price[105], 10);
  EXPECT_EQ(day.price[110], 0);
  EXPECT_EQ(day.volume[110], 0);
  EXPECT_EQ(data.lastVolume, 10000);
  // A minute outside the day changes nothing.
  data.ApplyQuote(quote, 241);
  // The valid minutes run from 0 to 240, so 241 and -1 are the nearest ones outside on either
  // side.
  data.ApplyQuote(quote, -1);
}

TEST(TrendData, DaysComeAndGoAtTheOldEnd) {
  TrendData data = LoadedDay();
  // New days go behind day 0, so today's values stay in place, and the added ones already have 241
  // zeros.
  data.SetDayCount(3);
  ASSERT_EQ(data.GetDayCount(), 3);
  EXPECT_EQ(data.Day(2)->price.size(), 241u);
  EXPECT_EQ(data.Day(0)->volume[0], 100);
  data.SetDayCount(2);
  EXPECT_EQ(data.GetDayCount(), 2);
  EXPECT_EQ(data.Day(2), nullptr);
}

}  // namespace
