/*
 * Checks the bar series through its public calls, from ex-rights adjustment and merging to
 * searches, quote folding and information marks. Small helpers build bars and records from a few
 * numbers, and Fill loads them through MergeBars itself, so a break in merging shows up in tests
 * of other calls too. The quote tests share a market that supplies the trading date. For minute,
 * week and month bars the order matters there: bars are merged with that date first, then each
 * quote adds only what its running totals exceed the held ones by.
 */
#include "quillon/market/model/KLineBarSeries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "testing/TestSupport.h"
#include "quillon/market/model/MarketTable.h"
#include "testing/MarketTestImages.h"
#include "quillon/market/records/TradingCalendar.h"

namespace {

// All four prices follow from one: Bar(t, 10) has open 10, high 11, low 9 and close 10.5.
KLineBar Bar(uint32_t time, float price, float volume = 100, float amount = 1000) {
  return KLineBar{time, price, price + 1, price - 1, price + 0.5f, volume, amount};
}

// Prices are in thousandths, shares and dividend in thousandths per ten shares held: a close of
// 12000 is 12, a bonus of 10000 is 10 shares per 10.
ExRightsRecord168 Record(int32_t date, int32_t close, int32_t bonus = 0, int32_t rights = 0,
                         int32_t dividend = 0, int32_t rightsPrice = 0) {
  ExRightsRecord168 r{};
  r.date = date;
  r.bonusShares = bonus;
  r.rightsShares = rights;
  r.cashDividend = dividend;
  r.rightsPrice = rightsPrice;
  r.closeBefore = close;
  return r;
}

// A series of the period holding the bars (raw, volumes as given).
void Fill(KLineBarSeries& series, uint8_t period, const std::vector<KLineBar>& bars, float unit = 1) {
  // The merge divides by its own unit of 1, so volumes stay as given while the series still knows
  // `unit`. The period must be set first because the merge matches bars by period.
  series.SetPeriod(period);
  series.SetVolumeUnit(unit);
  series.MergeBars(0, bars.data(), static_cast<int>(bars.size()), 1, true);
}

std::vector<uint32_t> Times(const KLineBarSeries& series) {
  std::vector<uint32_t> times;
  for (int i = 0; i < series.GetCount(); ++i) times.push_back(series.GetBar(i)->time);
  return times;
}

TEST(KLineBarSeries, ExRightsFactor) {
  const struct {
    ExRightsRecord168 record;
    int mode;
    double factor;
  } cases[] = {
      {Record(20080104, 10000, 10000), 1, 0.5},                         // 10 bonus shares per 10
      {Record(20080104, 10000, 10000), 2, 2.0},                         // backward: 1 / f
      {Record(20080104, 12000, 0, 3000, 1000, 5000), 1, 134.0 / 156.0},  // rights and dividend
      {Record(20080104, 0, 10000), 1, 1.0},                             // no close: no change
      {Record(20080104, 10000, -4000, -6000), 1, 1.0},                  // zero denominator
      {Record(20080104, 10000, 10000), 0, 1.0},                         // no mode
  };
  for (const auto& c : cases) {
    KLineBarSeries series;
    series.SetAdjustMode(c.mode);
    EXPECT_NEAR(series.GetExRightsFactor(c.record), c.factor, 1e-12) << c.record.closeBefore << " " << c.mode;
  }
}

TEST(KLineBarSeries, DayBarsAdjustBothWaysAndMarkTheEventDay) {
  KLineBarSeries series;
  Fill(series, kPeriodDay, {Bar(20080102, 10), Bar(20080103, 10), Bar(20080104, 5), Bar(20080107, 5)});
  // The December event precedes the first bar and has no close, so it neither marks nor scales
  // anything.
  const ExRightsRecord168 records[] = {Record(20071220, 0, 10000), Record(20080104, 10000, 10000)};
  series.SetExRightsRecords(records, 2);
  // Only the bar of the event's day is marked, not the days around it.
  const uint8_t* flags = series.GetBarFlags();
  EXPECT_EQ(std::vector<int>({flags[0], flags[1], flags[2], flags[3]}), std::vector<int>({0, 0, 2, 0}));
  EXPECT_EQ(series.GetBar(0)->close, 10.5f);  // no mode: raw

  series.SetAdjustMode(KLineBarSeries::kAdjustForward);
  EXPECT_EQ(series.GetBar(0)->open, 5.f);
  EXPECT_EQ(series.GetBar(1)->close, 5.25f);
  EXPECT_EQ(series.GetBar(1)->volume, 100.f);  // volumes stay
  EXPECT_EQ(series.GetBar(2)->open, 5.f);
  EXPECT_EQ(series.GetBar(3)->open, 5.f);

  // Going straight from forward to backward must start again from the raw bars: scaling the
  // forward copy would leave bar 0 at 5 instead of 10.
  series.SetAdjustMode(KLineBarSeries::kAdjustBackward);
  EXPECT_EQ(series.GetBar(0)->open, 10.f);
  EXPECT_EQ(series.GetBar(2)->open, 10.f);
  EXPECT_EQ(series.GetBar(3)->high, 12.f);
  EXPECT_EQ(series.GetRawBars()[3].high, 6.f);
}

// Weeks of January 2008 (Fridays 4, 11 and 18) and a 10-for-10 bonus dated
// Wednesday the 9th with the parts of its week before and after it.
TEST(KLineBarSeries, WeekBarOfTheEventIsRebuiltFromItsParts) {
  KLineBarSeries series;
  Fill(series, kPeriodWeek, {Bar(20080104, 10, 4000), Bar(20080111, 5, 4000), Bar(20080118, 5, 4000)}, 100);
  ExRightsRecord168 record = Record(20080109, 10000, 10000);
  // Volumes of the two parts are in shares, those of the bars in units of 100. The later part has
  // no open, since the week's open comes from the earlier one.
  record.weekBefore = {10.f, 11.f, 9.5f, 10.5f, 1000.f, 1, {}};
  record.weekAfter = {5.6f, 5.f, 5.5f, 3000.f, 1};
  series.SetExRightsRecords(&record, 1);
  EXPECT_EQ(series.GetBarFlags()[1], 2);

  series.SetAdjustMode(KLineBarSeries::kAdjustForward);
  const KLineBar& week = *series.GetBar(1);
  EXPECT_EQ(series.GetBar(0)->open, 5.f);
  // The week mixes prices from before and after the event, so no single factor fits its raw bar.
  // The earlier part is halved and joined with the later one: high max(5.5, 5.6), low min(4.75,
  // 5), close from the later part. The raw high of 6 plays no role.
  EXPECT_FLOAT_EQ(week.open, 5.f);
  EXPECT_FLOAT_EQ(week.high, 5.6f);
  EXPECT_FLOAT_EQ(week.low, 4.75f);
  EXPECT_FLOAT_EQ(week.close, 5.5f);
  // Volume scales against price: 1000 / 0.5 / 100 = 20 units before the event plus 30 after it
  // make 50.
  EXPECT_FLOAT_EQ(week.volume, 1000 / 0.5f / 100 + 30);
  EXPECT_EQ(series.GetBar(2)->open, 5.f);

  series.SetAdjustMode(KLineBarSeries::kAdjustBackward);
  EXPECT_EQ(series.GetBar(0)->open, 10.f);
  EXPECT_FLOAT_EQ(series.GetBar(1)->close, 11.f);
  EXPECT_FLOAT_EQ(series.GetBar(1)->high, 11.2f);
  EXPECT_FLOAT_EQ(series.GetBar(1)->low, 9.5f);
  // Here the later part is scaled: 30 units / 2 = 15, plus the untouched 10, make 25.
  EXPECT_FLOAT_EQ(series.GetBar(1)->volume, 3000 / 100 / 2.f + 10);
  EXPECT_EQ(series.GetBar(2)->open, 10.f);

  // An event on a Saturday belongs to the following week's bar; the mark
  // of the replaced event goes.
  const ExRightsRecord168 saturday = Record(20080112, 10000, 10000);
  // The bar dated the 11th ends before the event, so the first bar on or after the 12th is that of
  // the 18th.
  series.SetExRightsRecords(&saturday, 1);
  EXPECT_EQ(series.GetBarFlags()[1], 0);
  EXPECT_EQ(series.GetBarFlags()[2], 2);
}

// The second time must not precede the first, even within one week. The last case has a period for
// which even equal times do not match.
TEST(KLineBarSeries, SamePeriod) {
  const struct {
    uint8_t period;
    uint32_t a, b;
    bool same;
  } cases[] = {
      {kPeriodWeek, 20080105, 20080106, false},  // Saturday, then Sunday
      {kPeriodWeek, 20080106, 20080112, true},   // Sunday to Saturday
      {kPeriodWeek, 20080112, 20080106, false},  // backwards
      {kPeriodWeek, 20071231, 20080104, true},   // across the year
      {kPeriodMonth, 20080101, 20080131, true},
      {kPeriodMonth, 20080131, 20080201, false},
      {kPeriodDay, 20080104, 20080104, true},
      {kPeriodDay, 20080104, 20080105, false},
      {3, 20080104, 20080104, false},
  };
  for (const auto& c : cases) {
    KLineBarSeries series;
    series.SetPeriod(c.period);
    EXPECT_EQ(series.IsSamePeriod(c.a, c.b), c.same) << int(c.period) << " " << c.a << " " << c.b;
  }
}

// Times before the first bar, after the last one and 0 must all end in -1, as must a search in an
// empty series.
TEST(KLineBarSeries, FindBarStopsWhenItsBoundsCross) {
  KLineBarSeries series;
  EXPECT_EQ(series.FindBarByTime(20080102), -1);
  Fill(series, kPeriodDay, {Bar(20080102, 1), Bar(20080103, 1), Bar(20080104, 1)});
  const struct {
    uint32_t time;
    int index;
  } cases[] = {{20080102, 0}, {20080103, 1}, {20080104, 2}, {20080101, -1}, {20080105, -1}, {0, -1}};
  for (const auto& c : cases) EXPECT_EQ(series.FindBarByTime(c.time), c.index) << c.time;
  // The count is the distance between the two bars, 2 - 0, not the number of bars with both ends
  // included.
  EXPECT_EQ(series.CountBarsBetween(20080102, 20080104), 2);
  EXPECT_EQ(series.TimeAfter(20080102, 1), 20080103);
  EXPECT_EQ(series.TimeAfter(20080103, 5), -1);
  EXPECT_EQ(series.IndexFromEnd(0), 2);
  EXPECT_EQ(series.IndexFromEnd(3), -1);
}

TEST(KLineBarSeries, MergeKeepsOrderAndTheFirstBarOnlyWhenAsked) {
  KLineBarSeries series;
  // Week bars carry the date of their last day so far.
  Fill(series, kPeriodWeek, {Bar(20080102, 10), Bar(20080109, 10)});
  const KLineBar incoming[] = {Bar(20080104, 20, 500), Bar(20080111, 20, 500), Bar(20080118, 20, 500)};
  // With `replace` false the first incoming bar yields to a held one of its week: the 4th is
  // dropped for the 2nd. The 11th still takes over the bar of the 9th, date included, and the 18th
  // is appended.
  ASSERT_TRUE(series.MergeBars(0, incoming, 3, 100, false));
  EXPECT_EQ(Times(series), std::vector<uint32_t>({20080102, 20080111, 20080118}));
  EXPECT_EQ(series.GetBar(0)->open, 10.f);  // first incoming bar kept out
  EXPECT_EQ(series.GetBar(1)->open, 20.f);
  EXPECT_EQ(series.GetBar(1)->volume, 5.f);  // divided by the unit

  const KLineBar earlier = Bar(20071228, 1);
  series.MergeBars(0, &earlier, 1, 1, false);
  EXPECT_EQ(series.GetBar(0)->time, 20071228u);
  // Both ends are included and need not be bar times: no bar is dated the 1st, yet the 2nd and the
  // 11th go.
  series.RemoveBarsBetween(20080101, 20080111);
  EXPECT_EQ(Times(series), std::vector<uint32_t>({20071228, 20080118}));
  EXPECT_FALSE(series.MergeBars(0, incoming, 0, 1, true));
}

// Quotes folded into a day series and a 5-minute series of a market whose
// trading date is 5 January 2024.
class QuoteFold : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> image = market_test::SmallMarket(100, 20240105);
    ASSERT_TRUE(market.LoadFromReply(image.data(), image.size(), hollis::test::MakeTempDir()));
  }
  // Volume and amount are the day's running totals. The trade count 777 carries two set top bits
  // that the fold has to mask off.
  static QuotePushEntry Quote(uint8_t marketId, int16_t minute, float last, float volume, float amount) {
    QuotePushEntry entry{};
    entry.minuteIndex = minute;
    entry.key = market_test::Key(marketId, 2, "600000");
    entry.quote.open = 10;
    entry.quote.high = 11;
    entry.quote.low = 9.5f;
    entry.quote.last = last;
    entry.quote.volume = volume;
    entry.quote.amount = amount;
    entry.quote.tradeCount = static_cast<int32_t>(0xC0000000u | 777);
    return entry;
  }
  MarketTable market;
};

TEST_F(QuoteFold, DayBarOfTheTradingDateIsOverwritten) {
  KLineBarSeries series;
  Fill(series, kPeriodDay, {Bar(20240104, 9), Bar(20240105, 9)});
  // The totals take the place of the bar's own 100 and 1000: 123400 shares / 100 = 1234 units, not
  // 1334.
  ASSERT_TRUE(series.UpdateFromQuote(Quote(0, 100, 10.5f, 123400, 1.3e6f), 100, market));
  const KLineBar& bar = *series.GetBar(1);
  EXPECT_EQ(series.GetCount(), 2);
  EXPECT_EQ(bar.open, 10.f);
  EXPECT_EQ(bar.high, 11.f);
  EXPECT_EQ(bar.low, 9.5f);
  EXPECT_EQ(bar.close, 10.5f);
  EXPECT_EQ(bar.volume, 1234.f);
  EXPECT_EQ(bar.amount, 1.3e6f);
  // The placeholder quote before the open changes nothing.
  EXPECT_FALSE(series.UpdateFromQuote(Quote(0, -1, 1, 0.001f, 0), 100, market));
}

// The second total of 1500 must not make 2500 with the first. The high reaches 12 because the last
// price passes the quote's own high of 11.
TEST_F(QuoteFold, MarketThreeDayVolumeIsReplacedNotAddedAgain) {
  KLineBarSeries series;
  Fill(series, kPeriodDay, {Bar(20240105, 9, 0, 0)});
  series.UpdateFromQuote(Quote(3, 100, 10.5f, 1000, 0), 1, market);
  series.UpdateFromQuote(Quote(3, 101, 12.f, 1500, 0), 1, market);
  const KLineBar& bar = *series.GetBar(0);
  EXPECT_EQ(bar.volume, 1500.f);
  EXPECT_EQ(bar.amount, 777.f);  // the trade count without its top bits
  EXPECT_EQ(bar.close, 12.f);
  EXPECT_EQ(bar.high, 12.f);
}

TEST_F(QuoteFold, FiveMinuteBarReceivesTheVolumeAboveTheBaseline) {
  KLineBarSeries series;
  Fill(series, kPeriodMin5, {});
  const KLineBar bars[] = {Bar(PackMinuteTime(2024, 1, 4, 15, 0), 9, 50, 10),
                           Bar(PackMinuteTime(2024, 1, 5, 9, 35), 9, 400, 100),
                           Bar(PackMinuteTime(2024, 1, 5, 9, 40), 9, 500, 200)};
  // The held totals for the 5th become 400 + 500 = 900 and 100 + 200 = 300, without the bar of the
  // 4th. The first quote then adds 1000 - 900 = 100 and 350 - 300 = 50 to the last bar.
  series.MergeBars(20240105, bars, 3, 1, true);
  // Minute 10 ends at 9:40.
  ASSERT_TRUE(series.UpdateFromQuote(Quote(0, 10, 9.8f, 1000, 350), 1, market));
  EXPECT_EQ(series.GetCount(), 3);
  EXPECT_EQ(series.GetBar(2)->volume, 600.f);
  EXPECT_EQ(series.GetBar(2)->amount, 250.f);
  EXPECT_EQ(series.GetBar(2)->close, 9.8f);
  // A later minute opens a new bar at the latest price.
  series.UpdateFromQuote(Quote(0, 12, 9.9f, 1100, 400), 1, market);
  ASSERT_EQ(series.GetCount(), 4);
  EXPECT_EQ(series.GetBar(3)->time, PackMinuteTime(2024, 1, 5, 9, 45));
  EXPECT_EQ(series.GetBar(3)->open, 9.9f);
  // The previous quote's totals are the held ones by now, so the new bar gets 1100 - 1000.
  EXPECT_EQ(series.GetBar(3)->volume, 100.f);
}

// A week or month answer ends with the open period as the bar of its days
// before the trading date and that date's own bar; two pushes follow (the
// day's running totals 500 then 800 shares, 5000 then 8000 yuan; the day's
// range 9.5 to 11). The period's bar is then what its days add up to.
TEST_F(QuoteFold, OpenWeekOrMonthHoldsItsDaysOnceAfterPushes) {
  // This date lies in an earlier week and an earlier month than the trading date, so it stays a
  // bar of its own in every case.
  const KLineBar december = Bar(20231229, 9, 7000, 70000);
  const KLineBar thursday{20240104, 10.1f, 10.9f, 9.4f, 10.2f, 5000, 50000};
  // The day's bar already holds 300 shares, so the pushes add 200 and then 300 to the folded 5000
  // + 300, giving 5800.
  const KLineBar friday{20240105, 10, 10.6f, 9.8f, 10.5f, 300, 3000};
  const struct {
    const char* name;
    uint8_t period;
    std::vector<KLineBar> answer;
    int merges;  // the store's copy first, then the site's answer
    KLineBar last;
  } cases[] = {
      {"a week", kPeriodWeek, {december, thursday, friday}, 1, {20240105, 10.1f, 11, 9.4f, 10.8f, 5800, 58000}},
      {"a month", kPeriodMonth, {december, thursday, friday}, 1, {20240105, 10.1f, 11, 9.4f, 10.8f, 5800, 58000}},
      {"a week answered twice", kPeriodWeek, {december, thursday, friday}, 2, {20240105, 10.1f, 11, 9.4f, 10.8f, 5800, 58000}},
      {"a week that starts today", kPeriodWeek, {december, friday}, 1, {20240105, 10, 11, 9.5f, 10.8f, 800, 8000}},
  };
  for (const auto& c : cases) {
    KLineBarSeries series;
    Fill(series, c.period, {});
    // A repeated answer must replace the open period's bar; adding it again would count Thursday's
    // 5000 twice.
    for (int k = 0; k < c.merges; ++k)
      series.MergeBars(20240105, c.answer.data(), static_cast<int>(c.answer.size()), 1, true);
    series.UpdateFromQuote(Quote(0, 100, 10.7f, 500, 5000), 1, market);
    series.UpdateFromQuote(Quote(0, 101, 10.8f, 800, 8000), 1, market);
    ASSERT_EQ(series.GetCount(), 2) << c.name;
    const KLineBar& bar = *series.GetBar(1);
    EXPECT_EQ(bar.time, c.last.time) << c.name;
    EXPECT_EQ(std::vector<float>({bar.open, bar.high, bar.low, bar.close, bar.volume, bar.amount}),
              std::vector<float>({c.last.open, c.last.high, c.last.low, c.last.close, c.last.volume, c.last.amount}))
        << c.name;
  }
}

InfoIndexEntry Info(int32_t id, int32_t date, const char* title) {
  InfoIndexEntry entry{};
  entry.id = id;
  entry.time = static_cast<int32_t>(DateTimeToTime(date, 120000));
  std::strncpy(entry.title, title, sizeof entry.title);
  return entry;
}

TEST(KLineBarSeries, InfoEntriesReplaceByIdAndMarkTheNearestBar) {
  KLineBarSeries series;
  Fill(series, kPeriodDay, {Bar(20080102, 1), Bar(20080103, 1), Bar(20080104, 1), Bar(20080107, 1)});
  const InfoIndexEntry kept[] = {Info(1, 20080107, "old")};
  ASSERT_TRUE(series.AddInfoEntries(kept, 1));
  const InfoIndexEntry added[] = {Info(1, 20080107, "new"), Info(2, 20080105, "weekend")};
  // Item 1 replaces the kept one, so two items remain, not three, and they come out by time
  // although the 7th was passed first.
  ASSERT_TRUE(series.AddInfoEntries(added, 2));
  int count = 0;
  const InfoIndexEntry* entries = series.GetInfoEntries(count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(entries[0].id, 2);  // oldest first
  EXPECT_STREQ(entries[1].title, "new");
  // Saturday the 5th falls on Friday's bar, the nearest before the gap grows.
  const uint8_t* flags = series.GetBarFlags();
  EXPECT_EQ(std::vector<int>({flags[0], flags[1], flags[2], flags[3]}), std::vector<int>({0, 0, 1, 1}));
  EXPECT_FALSE(series.AddInfoEntries(added, 0));
}

}  // namespace
