/*
 * Checks the K-line store against real files in a temporary program folder: replies are built in
 * memory and saved, and the stock's file is read back and compared bar by bar. The helpers give
 * bars with predictable prices, so expected highs, volumes and dates follow by simple arithmetic.
 * Some tests go through the disk object and read the posted answers from the store context, while
 * others call the storing, decoding and combining functions directly.
 */
#include "quillon/market/store/KLineFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/AtomicFile.h"
#include "quillon/market/records/DataPaths.h"
#include "quillon/market/records/TradingCalendar.h"
#include "quillon/market/store/Disk.h"
#include "quillon/market/model/KLineBarSeries.h"
#include "quillon/market/model/MarketTable.h"
#include "testing/MarketTestImages.h"
#include "testing/StoreTestContext.h"
#include "testing/TestSupport.h"

namespace {

// Shared by the helpers and the fixture, so replies, requests and file reads name the same stock
// of market 0.
const StockKey kStock = market_test::Key(0, 2, "600000");

// The fields run time, open, high, low, close, volume, amount. Bar(20080110, 11, 4000) opens at
// 11, reaches 12 and 10, closes at 11.5 and has an amount of 44000, so four distinct prices show
// when a combined bar takes the wrong one.
KLineBar Bar(uint32_t time, float price, float volume = 1000) {
  return KLineBar{time, price, price + 1, price - 1, price + 0.5f, volume, price * volume};
}

// Ends exactly at its last bar, without the spare bytes of a K-line reply, so a count even one too
// high no longer fits.
std::vector<uint8_t> DownloadReply(uint8_t period, const std::vector<KLineBar>& bars) {
  std::vector<uint8_t> reply(kDownloadReplyBarOffset + bars.size() * sizeof(KLineBar), 0);
  const uint16_t type = HQ_KLINE_DOWNLOAD;
  std::memcpy(reply.data() + 2, &type, 2);
  std::memcpy(reply.data() + 4, &kStock, sizeof kStock);
  reply[kKLineReplyPeriodOffset] = period;
  const uint32_t count = static_cast<uint32_t>(bars.size());
  std::memcpy(reply.data() + kDownloadReplyCountOffset, &count, 4);
  if (!bars.empty()) std::memcpy(reply.data() + kDownloadReplyBarOffset, bars.data(), bars.size() * sizeof(KLineBar));
  return reply;
}

std::vector<uint32_t> Times(const std::vector<KLineBar>& bars) {
  std::vector<uint32_t> times;
  for (const KLineBar& bar : bars) times.push_back(bar.time);
  return times;
}

// Trading days of January 2008 from Wednesday the 2nd to Wednesday the 16th.
std::vector<KLineBar> JanuaryDays() {
  std::vector<KLineBar> bars;
  float price = 10;
  // The price rises before each bar, so opens run from 10.5 on the 2nd to 15.5 on the 16th. Steps
  // of a half are exact in a float, which lets the tests compare prices for equality.
  for (uint32_t day : {2, 3, 4, 7, 8, 9, 10, 11, 14, 15, 16}) bars.push_back(Bar(20080100 + day, price += 0.5f));
  return bars;
}

// A new fixture object serves each test, so files do not carry over between them. The members
// depend on their order: context_ refers into store_, and program_ is copied from context_.
class KLineFiles : public ::testing::Test {
 protected:
  // Folders are made for market 0 alone; the ex-rights list test relies on market 1 having none.
  void SetUp() override { ASSERT_TRUE(CDisk(context_).MakeDataFolders(0)); }
  std::vector<KLineBar> Read(int period) const { return ReadKLineFile(program_, kStock, period); }

  StoreTestContext store_{hollis::test::MakeTempDir("program")};
  const StoreContext& context_ = store_.context;
  const std::string program_ = context_.programFolder;
};

TEST_F(KLineFiles, LiveReplyReplacesItsSpanAndTheWholeFileAnswers) {
  std::vector<KLineBar> days;
  for (uint32_t day = 1; day <= 10; ++day) days.push_back(Bar(20080100 + day, 10));
  const std::vector<uint8_t> file = BuildKLineReply(1, kStock, kPeriodDay, 0, days.data(), days.size());
  // The first save finds no file and has to create it from the reply alone.
  ASSERT_TRUE(SaveKLineReply(program_, file.data(), file.size(), true));

  std::vector<KLineBar> fresh;
  for (uint32_t day = 3; day <= 7; ++day) fresh.push_back(Bar(20080100 + day, 20));
  const std::vector<uint8_t> live = BuildKLineReply(1, kStock, kPeriodDay, 0, fresh.data(), fresh.size());
  // The live reply takes the route through CDisk, so this also covers its handing K-line replies
  // on to the file code.
  ASSERT_EQ(CDisk(context_).Save(live.data(), live.size()), 1);
  const std::vector<KLineBar> stored = Read(kPeriodDay);
  ASSERT_EQ(stored.size(), 10u);
  for (size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(stored[i].time, 20080101 + i);
    // Index 2 to 6 are the 3rd to the 7th, the span of the live reply; the bars on both sides keep
    // the old price of 10.
    EXPECT_EQ(stored[i].open, i >= 2 && i <= 6 ? 20.f : 10.f) << i;
  }
  // Index 4 is the 5th, present in both replies. Its volume stays 1000 and its amount is 20 *
  // 1000, which shows the old bar was replaced and not added to.
  EXPECT_EQ(stored[4].volume, 1000.f);
  EXPECT_EQ(stored[4].amount, 20000.f);

  // A request for 20 bars, 5 held: all 10 answer, +13 is 5 + 20.
  uint8_t request[29] = {};
  WriteAt<uint16_t>(request, 0, 9);
  WriteAt(request, 2, HQ_KLINE);
  WriteAt(request, 4, kStock);
  request[12] = kPeriodDay;
  WriteAt<int32_t>(request, 13, 5);
  WriteAt<uint16_t>(request, 17, 20);
  CDisk(context_).Load(request, sizeof request);
  ASSERT_EQ(store_.replies.size(), 1u);
  const std::vector<uint8_t>& answer = store_.replies[0];
  // 51 is the 23 bytes before the bars plus the 28 spare ones after them, and each bar takes 28.
  EXPECT_EQ(answer.size(), 51u + 28 * 10);
  // The answer repeats the request's serial.
  EXPECT_EQ(answer[0], 9);
  int32_t field = 0;
  std::memcpy(&field, answer.data() + 13, 4);
  EXPECT_EQ(field, 25);
  EXPECT_EQ(Times(KLineReplyBars(answer.data(), answer.size())), Times(stored));
}

// A site's answer ends with the open week (month) as the bar of its days
// before the trading date and that date's own bar: the file keeps one bar
// of the whole period, so that a stored answer read back, with the site
// away, holds every day of it. A later answer of the closed period
// replaces that bar.
TEST_F(KLineFiles, TheOpenPeriodOfASitesAnswerIsStoredAsOneBarOfAllItsDays) {
  // In each case the first bar belongs to an earlier, closed period and has to stay apart, while
  // the last two fold into kept. For the week, the high is the larger of 12 and 14, the low the
  // smaller of 10 and 12, the close that of the 11th, and the volume 4000 + 500. The month's
  // second bar is lower instead, so there the low comes from the newer bar and the high from the
  // older.
  struct Case {
    const char* name;
    int period;
    std::vector<KLineBar> answer;
    KLineBar kept;  // the file's last bar
  } cases[] = {
      {"week", kPeriodWeek, {Bar(20080104, 10), Bar(20080110, 11, 4000), Bar(20080111, 13, 500)},
       KLineBar{20080111, 11, 14, 10, 13.5f, 4500, 11 * 4000 + 13 * 500}},
      {"month", kPeriodMonth, {Bar(20071231, 9), Bar(20080110, 11, 4000), Bar(20080111, 8, 500)},
       KLineBar{20080111, 11, 12, 7, 8.5f, 4500, 11 * 4000 + 8 * 500}},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, since both run through the same assertions.
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> reply =
        BuildKLineReply(1, kStock, static_cast<uint8_t>(c.period), 0, c.answer.data(), c.answer.size());
    ASSERT_TRUE(SaveKLineReply(program_, reply.data(), reply.size(), true));
    const std::vector<KLineBar> stored = Read(c.period);
    ASSERT_EQ(Times(stored), (std::vector<uint32_t>{c.answer.front().time, c.kept.time}));
    const KLineBar& last = stored.back();
    EXPECT_EQ(last.open, c.kept.open);
    EXPECT_EQ(last.high, c.kept.high);
    EXPECT_EQ(last.low, c.kept.low);
    EXPECT_EQ(last.close, c.kept.close);
    EXPECT_EQ(last.volume, c.kept.volume);
    EXPECT_EQ(last.amount, c.kept.amount);
  }
  // The next trading day's answer brings the closed week as one bar and
  // the new week's first day alone.
  const std::vector<KLineBar> next{Bar(20080111, 11, 6000), Bar(20080114, 15, 700)};
  // Builds on the week file the loop left, with bars of the 4th and the 11th. The reply spans the
  // 11th to the 14th, so the 4th survives and the 11th gets the reply's volume of 6000 instead of
  // adding to the stored 4500.
  const std::vector<uint8_t> reply = BuildKLineReply(1, kStock, kPeriodWeek, 0, next.data(), next.size());
  ASSERT_TRUE(SaveKLineReply(program_, reply.data(), reply.size(), true));
  const std::vector<KLineBar> stored = Read(kPeriodWeek);
  ASSERT_EQ(Times(stored), (std::vector<uint32_t>{20080104, 20080111, 20080114}));
  EXPECT_EQ(stored[1].volume, 6000.f);
  EXPECT_EQ(stored[2].volume, 700.f);
}

// One day download has to fill three files: the days as sent, and the weeks and months derived
// from them.
TEST_F(KLineFiles, DayDownloadRebuildsWeeksAndMonths) {
  const std::vector<KLineBar> days = JanuaryDays();
  const std::vector<uint8_t> reply = DownloadReply(kPeriodDay, days);
  ASSERT_TRUE(MergeBarsIntoFile(context_, reply.data(), reply.size()));
  EXPECT_EQ(Read(kPeriodDay).size(), days.size());

  // Weeks ending 5 and 12 January, dated by their last day bar; the week
  // of the 13th is not closed and has no bar.
  const std::vector<KLineBar> weeks = Read(kPeriodWeek);
  ASSERT_EQ(Times(weeks), std::vector<uint32_t>({20080104, 20080111}));
  // Prices rise daily, so a week's low comes from its first day and its high from its last. The
  // volumes count the days at 1000 each: three in the first week, five in the second.
  EXPECT_EQ(weeks[0].open, days[0].open);
  EXPECT_EQ(weeks[0].close, days[2].close);
  EXPECT_EQ(weeks[0].high, days[2].high);
  EXPECT_EQ(weeks[0].low, days[0].low);
  EXPECT_EQ(weeks[0].volume, 3000.f);
  EXPECT_EQ(weeks[1].open, days[3].open);
  EXPECT_EQ(weeks[1].volume, 5000.f);

  // Unlike the open week, the open month is stored, dated by the last day bar, the 16th, with the
  // volume of all 11 days.
  const std::vector<KLineBar> months = Read(kPeriodMonth);
  ASSERT_EQ(Times(months), std::vector<uint32_t>({20080116}));
  EXPECT_EQ(months[0].close, days.back().close);
  EXPECT_EQ(months[0].volume, 11000.f);
}

// Calls BuildPeriodReply directly with a market loaded from an image, so the sessions come from
// that table and no K-line file is involved.
TEST_F(KLineFiles, FiveMinuteBarsGiveOnlyClosedLongerBars) {
  const std::vector<uint8_t> image = market_test::SmallMarket(100, 20240105);
  MarketTable market;
  ASSERT_TRUE(market.LoadFromReply(image.data(), image.size(), hollis::test::MakeTempDir()));
  std::vector<KLineBar> bars;
  // Six bars from 9:35 to 10:00; the division turns minute 60 into 10:00. Opens run from 17 to 22.
  for (int minute = 35; minute <= 60; minute += 5) {
    bars.push_back(Bar(PackMinuteTime(2024, 1, 5, 9 + minute / 60, minute % 60), 10.f + minute / 5, 100));
  }
  const std::vector<uint8_t> reply = DownloadReply(kPeriodMin5, bars);
  const std::vector<uint8_t> quarter = BuildPeriodReply(reply.data(), reply.size(), kPeriodMin15, &market);
  const std::vector<KLineBar> out = KLineReplyBars(quarter.data(), quarter.size());
  // The bar of 9:50 closes the run of 9:35, 9:40 and 9:45, whose volumes make 300. The run from
  // 9:50 to 10:00 has no bar after it, so it gives none.
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].time, PackMinuteTime(2024, 1, 5, 9, 45));
  EXPECT_EQ(out[0].open, bars[0].open);
  EXPECT_EQ(out[0].close, bars[2].close);
  EXPECT_EQ(out[0].volume, 300.f);
  // A pair of periods that does not derive gives no bars; so does a
  // minute period without a market.
  for (const std::vector<uint8_t>& none :
       {BuildPeriodReply(reply.data(), reply.size(), kPeriodWeek, &market),
        BuildPeriodReply(reply.data(), reply.size(), kPeriodMin30, nullptr)}) {
    EXPECT_TRUE(KLineReplyBars(none.data(), none.size()).empty());
  }
}

TEST_F(KLineFiles, CountsPastTheReplyEndCarryNoBars) {
  const std::vector<KLineBar> two = {Bar(20080102, 1), Bar(20080103, 1)};
  std::vector<uint8_t> reply = BuildKLineReply(1, kStock, kPeriodDay, 0, two.data(), two.size());
  EXPECT_EQ(KLineReplyBars(reply.data(), reply.size()).size(), 2u);
  // The two-bar image is 107 bytes long and has room for 3 bars after offset 23, so a count of 100
  // cannot fit.
  const int16_t many = 100;
  std::memcpy(reply.data() + kKLineReplyCount2Offset, &many, 2);
  EXPECT_TRUE(KLineReplyBars(reply.data(), reply.size()).empty());
  // The period has a file name but no file yet, so the series stays empty and the write is
  // refused.
  EXPECT_FALSE(SaveKLineReply(program_, reply.data(), reply.size(), true));  // nothing to write

  std::vector<uint8_t> download = DownloadReply(kPeriodDay, two);
  // The largest unsigned count checks that it is neither taken as negative nor wrapped into a
  // small size.
  const uint32_t huge = 0xFFFFFFFF;
  std::memcpy(download.data() + kDownloadReplyCountOffset, &huge, 4);
  EXPECT_TRUE(MergeBarsIntoFile(context_, download.data(), download.size()));  // nothing to store, no failure
  // Neither of the two refused replies may leave a file behind.
  EXPECT_TRUE(Read(kPeriodDay).empty());
}

// Stores day bars and an ex-rights file separately, then checks that the range load joins them.
TEST_F(KLineFiles, RangeLoadsWithForwardAdjustment) {
  const std::vector<KLineBar> days = JanuaryDays();
  const std::vector<uint8_t> reply = DownloadReply(kPeriodDay, days);
  ASSERT_TRUE(MergeBarsIntoFile(context_, reply.data(), reply.size()));
  // 10 bonus shares per 10 on the 9th.
  std::vector<uint8_t> cqex(sizeof(ExRightsReplyHead) + sizeof(ExRightsRecord168), 0);
  // The count in the head has to be set: with 0 there, the record behind it would be ignored.
  const int16_t count = 1;
  std::memcpy(cqex.data() + offsetof(ExRightsReplyHead, count), &count, 2);
  ExRightsRecord168 record{};
  record.date = 20080109;
  record.bonusShares = 10000;
  record.closeBefore = 10000;
  std::memcpy(cqex.data() + sizeof(ExRightsReplyHead), &record, sizeof record);
  ASSERT_TRUE(platform::WriteFileAtomically(CQExFilePath(program_, kStock), cqex.data(), cqex.size()));

  // From the 5th (a Saturday) to the 12th (a Saturday): the 7th to the
  // 14th, the first bar after the last date included.
  uint8_t request[21] = {};
  std::memcpy(request + 4, &kStock, sizeof kStock);
  request[12] = kPeriodDay;
  const int32_t range[2] = {20080105, 20080112};
  std::memcpy(request + 13, range, 8);
  KLineBarSeries series;
  ASSERT_TRUE(LoadDayBarsWithExRights(program_, request, sizeof request, series));
  ASSERT_EQ(series.GetCount(), 6);
  EXPECT_EQ(series.GetBar(0)->time, 20080107u);
  EXPECT_EQ(series.GetBar(5)->time, 20080114u);
  EXPECT_EQ(series.GetAdjustMode(), KLineBarSeries::kAdjustForward);
  // The 7th lies before the ex-rights date, so its open of 12 is halved to 6.
  EXPECT_EQ(series.GetBar(0)->open, days[3].open / 2);
  // Index 2 is the 9th itself: its open stays 13, so the adjustment reaches only the bars before
  // it, and the flag marks this bar.
  EXPECT_EQ(series.GetBar(2)->open, days[5].open);
  EXPECT_EQ(series.GetBarFlags()[2], KLineBarSeries::kFlagExRights);

  // The stored days end on 16 January, so no bar lies on or after the first date and the load has
  // to fail.
  const int32_t late[2] = {20080201, 20080301};
  std::memcpy(request + 13, late, 8);
  KLineBarSeries none;
  EXPECT_FALSE(LoadDayBarsWithExRights(program_, request, sizeof request, none));
}

TEST_F(KLineFiles, ExRightsListHoldsTheFilesOfItsMarketInAnyCase) {
  const StockKey other = market_test::Key(0, 2, "600001");
  const StockKey otherMarket = market_test::Key(1, 2, "600000");
  // This list is made before the file exists. Names are gathered on construction, so the later
  // check needs a new list.
  EXPECT_FALSE(ExRightsFileList(program_, 0).MayHold(kStock)) << "no file";

  // The file's name as another program may have written it.
  const uint8_t byte = 0;
  const std::string path = CQExFilePath(program_, kStock);
  // The last 10 characters of the path are the file name, replaced here by one with an upper-case
  // extension. A single byte of content is enough, because the list looks at names and never opens
  // the files.
  ASSERT_TRUE(platform::WriteFileAtomically(path.substr(0, path.size() - 10) + "600000.DAT", &byte, 1));
  const ExRightsFileList list(program_, 0);
  EXPECT_TRUE(list.MayHold(kStock));
  EXPECT_FALSE(list.MayHold(other));
  // The code is the same as kStock's, so a hit here would mean that the list had looked in the
  // wrong market's folder.
  EXPECT_FALSE(ExRightsFileList(program_, 1).MayHold(otherMarket)) << "no folder";
}

}  // namespace
