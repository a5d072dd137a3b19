/*
 * Drives the intraday charts through their view, mostly by building quote-server packets byte by
 * byte, handing them to OnReply and then reading the series, labels, layout or pixels that result.
 * What a chart asks for is read back from the requests the fake frame records, so tests that count
 * requests clear that list first. Most tests start from ChartFixture, while two pane tests feed
 * hand-written series through PaneSource instead. Today's minutes have to be loaded before a
 * realtime push or a cursor key has anything to work on. Settings and overlay files are written
 * before the stock is shown, because the chart reads them then.
 */
#include "quillon/intraday/ChartChouMa.h"
#include "quillon/intraday/OverlayFile.h"
#include "quillon/intraday/IntradayView.h"
#include "quillon/intraday/PaneBars.h"
#include "quillon/intraday/RealAnaView.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/uikit/FontColor.h"
#include "testing/DemoDirectory.h"
#include "testing/FakeFrame.h"
#include "testing/ImageProbe.h"
#include "testing/MenuClicks.h"
#include "testing/ObjectMouse.h"

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using hollis::test::FakeFrame;

// The volume is the day's running total up to this minute, not the minute's own, so callers pass
// growing figures such as 300, 600, 900. The amount is that total times the current price, which
// makes amount divided by volume come out as the current price.
MinuteRecord28 Minute(float price, float volume, float bid, float ask) {
  MinuteRecord28 r{};
  r.price = price;
  r.volume = volume;
  r.amount = volume * price;
  r.bidVolume = bid;
  r.askVolume = ask;
  return r;
}

// The type stands at byte 2 and the key at byte 4, followed by a 16-bit zero and the record count.
// The count is taken from the vector, so this packet always promises exactly what it holds; tests
// of false counts patch the bytes or use another builder.
Bytes MinuteReply(const StockKey& key, const std::vector<MinuteRecord28>& records) {
  Bytes out;
  AppendValue(out, std::uint16_t{1});
  AppendValue(out, HQ_MINUTE);
  AppendValue(out, key);
  AppendValue(out, std::int16_t{0});
  AppendValue(out, static_cast<std::int16_t>(records.size()));
  for (const MinuteRecord28& r : records) AppendValue(out, r);
  return out;
}

// By default the past day has a flat price of 9.9, 100 shares a minute as a running total, and buy
// 60 over sell 50. The count goes into the head unchecked, so a caller can build a day of 0 or 242
// minutes to see it refused.
Bytes HisMinuteReply(const StockKey& key, int daysBack, std::int32_t date, int count,
                     const std::function<MinuteRecord28(int)>& minute = [](int i) {
                       return Minute(9.9f, 100.0f * (i + 1), 60, 50);
                     }) {
  HisMinuteHead head{};
  head.type = HQ_HISMINUTE;
  head.key = key;
  head.date = date;
  head.daysBack = static_cast<std::int16_t>(daysBack);
  head.count = static_cast<std::int16_t>(count);
  Bytes out;
  AppendValue(out, head);
  // The reference price of the past day lies at byte 22 of the head; GetRefPrice(1) is later
  // expected to return this 9.8. It can be written only once the head has been appended, since the
  // bytes have to exist.
  WriteAt(out.data(), 22, 9.8f);
  for (int i = 0; i < count; ++i) AppendValue(out, minute(i));
  return out;
}

// A stock's chart in its view over the demo market, 800 x 600.
struct ChartFixture {
  // The order of these members matters: they are destroyed from the last to the first, so the view
  // goes before the frame it was built on and before the demo market.
  DemoMarket demo;
  FakeFrame frame;
  std::unique_ptr<CIntradayView> view;
  StockEntry31 stock;

  // Failures here are reported with EXPECT because gtest's ASSERT macros return from the function
  // and cannot be used in a constructor. A test therefore goes on even when the demo directory did
  // not load.
  explicit ChartFixture(int kind = CIntradayView::kKind) {
    EXPECT_TRUE(hollis::test::LoadDemoDirectory(frame.directory, frame.programFolder, demo, stock));
    // The index kind needs an index as its stock, so the stock loaded just above is replaced by
    // one from the same directory.
    if (kind == CIntradayView::kIndexKind) {
      EXPECT_TRUE(frame.directory.GetIndexStock(3, stock));
    }
    // All prices in the packets lie around this close, so expected differences can be read off
    // directly: 10.59 is +0.59. It must be set before ShowStock hands the entry to the view.
    stock.prevClose = 10;
    view = std::make_unique<CIntradayView>(frame, nullptr, kind);
    view->resize(800, 600);
    view->ShowStock(&stock);
    // Showing the stock already sends requests, the trend tag among them. Dropping them lets a
    // test count only what its own actions cause.
    frame.requests.clear();
  }
  // For the stock kind only; tests of the index kind reach their chart through the view's
  // GetChart().
  CChartStockTrend& Chart() { return *view->GetStockChart(); }
  // Today's first `count` minutes: prices up from 10.00, buy above sell.
  void LoadToday(int count) {
    std::vector<MinuteRecord28> records;
    // Minute i has price 10 + 0.01 * i, running volume 300 * (i + 1), buy 500 + i and sell 100.
    // After LoadToday(100) the last minute, 99, thus stands at 10.99 with 30000 shares, and later
    // expectations are worked out from these figures.
    for (int i = 0; i < count; ++i) records.push_back(Minute(10.0f + 0.01f * i, 300.0f * (i + 1), 500.0f + i, 100));
    const Bytes reply = MinuteReply(stock.key, records);
    view->OnReply(reply.data(), reply.size());
  }
  // Requests carry their type at byte 2, as the replies do. Each comparison adds 0 or 1 to the
  // sum.
  int CountRequests(std::uint16_t type) const {
    int n = 0;
    for (const Bytes& body : frame.requests) n += ReadAt<std::uint16_t>(body.data(), 2) == type;
    return n;
  }
};

TEST(ChartTrend, KeysOfTheChart) {
  ChartFixture f;
  struct Case {
    const char* what;
    // A handled value of 1 means the chart consumed the key, 0 that it leaves the key to the view.
    // A key can be consumed without changing anything, so the day count and axis type are checked
    // separately.
    unsigned key, flags;
    int handled, days, axisType;
  };
  const Case cases[] = {
      {"Ctrl+3 shows three days", '3', kKeyControl, 1, 3, 0},
      {"Ctrl+9 shows nine", '9', kKeyControl, 1, 9, 0},
      {"Ctrl+` shows eleven", 0xC0, kKeyControl, 1, 11, 0},
      {"Ctrl+0 changes nothing", '0', kKeyControl, 1, 1, 0},
      {"a digit alone is consumed", '5', 0, 1, 1, 0},
      {"Down adds a day", VK_DOWN, 0, 1, 2, 0},
      {"Up with one day shown keeps one", VK_UP, 0, 1, 1, 0},
      {"Ctrl+Up is left to the view", VK_UP, kKeyControl, 0, 1, 0},
      {"Escape without a cursor is left to the view", VK_ESCAPE, 0, 0, 1, 0},
      {"Ctrl+P shows the percentage axis", 'P', kKeyControl, 1, 1, 1},
      {"P alone is consumed", 'P', 0, 1, 1, 0},
      {"an unknown key", 'Q', 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    // Each case starts from one day and the plain axis; otherwise the days left by Ctrl+9 would
    // carry over into the digit, Up and Down cases that follow.
    f.Chart().SetDayCount(1);
    f.Chart().GetPricePane()->SetAxisType(0, false);
    EXPECT_EQ(f.Chart().OnKeyDown(c.key, c.flags), c.handled) << c.what;
    EXPECT_EQ(f.Chart().GetDayCount(), c.days) << c.what;
    EXPECT_EQ(f.Chart().GetPricePane()->GetAxisType(), c.axisType) << c.what;
  }
  // Eleven is the upper bound, so Down asks for a twelfth day and is refused. The key still counts
  // as handled and does not fall through to the view.
  f.Chart().OnKeyDown(0xC0, kKeyControl);
  EXPECT_EQ(f.Chart().OnKeyDown(VK_DOWN, 0), 1);
  EXPECT_EQ(f.Chart().GetDayCount(), 11) << "never more than eleven days";
}

TEST(ChartTrend, MoreDaysAskForThePastDays) {
  ChartFixture f;
  f.Chart().OnKeyDown('3', kKeyControl);
  ASSERT_EQ(f.CountRequests(HQ_HISMINUTE), 2);
  // Going from one day to three asks once for each added day, nearest first. Byte 16 of the
  // request holds the days back, 1 and then 2; today is not asked again.
  EXPECT_EQ(ReadAt<std::uint16_t>(f.frame.requests[0].data(), 16), 1);
  EXPECT_EQ(ReadAt<std::uint16_t>(f.frame.requests[1].data(), 16), 2);
  EXPECT_TRUE(StockKey::IsEqual(ReadAt<StockKey>(f.frame.requests[0].data(), 4), f.stock.key));
  f.frame.requests.clear();
  // Dropping from three days to two only cuts the series, so nothing goes to the server. The mode
  // stays 1 because more than one day is still shown.
  f.Chart().OnKeyDown(VK_UP, 0);
  EXPECT_EQ(f.Chart().GetDayCount(), 2);
  EXPECT_TRUE(f.frame.requests.empty());
  EXPECT_EQ(f.Chart().GetMode(), 1);

  // A full request covers every day on show: one for today's minutes and one for the single past
  // day left after Up.
  f.Chart().RequestData(true);
  EXPECT_EQ(f.CountRequests(HQ_MINUTE), 1);
  EXPECT_EQ(f.CountRequests(HQ_HISMINUTE), 1) << "the one past day asked again";
  f.frame.requests.clear();
  f.Chart().SetStock(StockEntry31{});
  f.Chart().RequestData(true);
  EXPECT_TRUE(f.frame.requests.empty()) << "a stock without a code asks nothing";
}

// A past day is accepted only in the several-days mode, with a days-back number from 1 to one less
// than the days shown and 1 to 241 minutes. The accepted case has to come last, because the date
// it leaves on day 1 would make every later refusal look like an acceptance.
TEST(ChartTrend, HistoryRepliesFillOnlyTheDaysShown) {
  ChartFixture f;
  f.LoadToday(30);
  f.Chart().SetDayCount(2);
  struct Case {
    const char* what;
    int mode, daysBack, count;
    bool taken;
  };
  const Case cases[] = {
      {"today's mode takes no past day", 0, 1, 241, false},
      {"days back beyond the days shown", 1, 2, 241, false},
      {"days back 0 would overwrite today", 1, 0, 241, false},
      {"no minutes", 1, 1, 0, false},
      {"more minutes than a day has", 1, 1, 242, false},
      {"the past day shown", 1, 1, 241, true},
  };
  for (const Case& c : cases) {
    if (c.mode == 0) f.Chart().SetMode(0);
    // The first case leaves the chart in today's mode. Setting two days is what brings the
    // several-days mode back; without it the last reply would be refused for the same reason as
    // the first.
    if (c.mode == 1) f.Chart().SetDayCount(2);
    const Bytes reply = HisMinuteReply(f.stock.key, c.daysBack, 20091217, c.count);
    f.view->OnReply(reply.data(), reply.size());
    // The date of day 1 shows whether the reply was taken. The minute count belongs to today and
    // must stay at the 30 loaded, even when a past day brings 241.
    EXPECT_EQ(f.Chart().GetDayDate(1) == 20091217, c.taken) << c.what;
    EXPECT_EQ(f.Chart().GetMinuteCount(), 30) << c.what;
  }
  // The packet carries floats while the series hold doubles, so values are cast back before
  // comparing: 9.8f widened to a double is not the double 9.8. Index 240 is the last of the day's
  // 241 minutes.
  EXPECT_FLOAT_EQ(static_cast<float>(f.Chart().GetRefPrice(1)), 9.8f);
  EXPECT_FLOAT_EQ(static_cast<float>((*f.Chart().GetPriceSeries(1))[240]), 9.9f);
  EXPECT_FLOAT_EQ(static_cast<float>((*f.Chart().GetPriceSeries(0))[29]), 10.29f) << "today kept";
}

// Unlike the minute reply, this head has no key: the entry count stands at byte 4 and each entry
// names its own stock. The volume is again the day's running total, the previous close is always
// 10, and the first bid and ask levels hold 700 and 200.
Bytes RealtimeReply(const StockKey& key, int minute, float last, float volume) {
  QuotePushEntry entry{};
  entry.minuteIndex = static_cast<std::int16_t>(minute);
  entry.key = key;
  entry.quote.prevClose = 10;
  entry.quote.last = last;
  entry.quote.volume = volume;
  entry.quote.amount = volume * last;
  entry.quote.bid[0].volume = 700;
  entry.quote.ask[0].volume = 200;
  Bytes out;
  AppendValue(out, std::uint16_t{0});
  AppendValue(out, HQ_REALTIME);
  AppendValue(out, std::int16_t{1});
  AppendValue(out, entry);
  return out;
}

TEST(ChartTrend, PushesFollowTheMinutes) {
  ChartFixture f;
  // The push names minute 5 while nothing is loaded. Taking it would give a count of 6 with five
  // minutes never received, so the count has to stay 0.
  const Bytes early = RealtimeReply(f.stock.key, 5, 10.5f, 100000);
  f.view->OnReply(early.data(), early.size());
  EXPECT_EQ(f.Chart().GetMinuteCount(), 0) << "a push before the minutes changes nothing";

  f.LoadToday(100);
  // Minutes 0 to 99 are loaded and this push is for minute 150, so it leaves a gap of 50 minutes.
  // The new count is the pushed minute plus one, 151.
  const Bytes push = RealtimeReply(f.stock.key, 150, 10.5f, 30300);
  f.view->OnReply(push.data(), push.size());
  EXPECT_EQ(f.Chart().GetMinuteCount(), 151);
  const Series& prices = *f.Chart().GetPriceSeries(0);
  // Minute 120 lies in the gap and takes the last known price, that of minute 99: 10 + 0.01 * 99 =
  // 10.99. A gap left at zero would pull the price scale down.
  EXPECT_FLOAT_EQ(static_cast<float>(prices[120]), 10.99f);
  EXPECT_FLOAT_EQ(static_cast<float>(prices[150]), 10.5f);
  // The minute's own volume is the running total less the one before it: 30300 - 30000 = 300. The
  // gap minutes must carry the total forward for this to hold.
  EXPECT_EQ((*f.Chart().GetMinuteVolumeSeries(0))[150], 300);
  EXPECT_EQ((*f.Chart().GetBuySeries(0))[150], 700);
  EXPECT_GT((*f.Chart().GetAverageSeries(0))[150], 10);

  // A count that promises more entries than the packet holds reads none past it.
  Bytes cut = RealtimeReply(f.stock.key, 151, 10.6f, 30600);
  // Byte 4 is the entry count. With the last byte cut off as well, even the one entry present is
  // incomplete and must not be taken; had it been, the count would have risen to 152.
  WriteAt(cut.data(), 4, std::int16_t{40});
  cut.resize(cut.size() - 1);
  f.view->OnReply(cut.data(), cut.size());
  EXPECT_EQ(f.Chart().GetMinuteCount(), 151);
}

TEST(ChartTrend, CursorByKeysAndEscape) {
  ChartFixture f;
  f.view->show();
  f.LoadToday(60);
  // Left brings the cursor up from its first minute round to the last.
  EXPECT_EQ(f.Chart().OnKeyDown(VK_LEFT, 0), 1);
  // End goes to the last loaded minute, index 59 of 60, and not to the end of the trading day,
  // whose minutes have no prices yet.
  EXPECT_EQ(f.Chart().OnKeyDown(VK_END, 0), 1);
  EXPECT_EQ(f.Chart().GetFrame().cursorMinute, 59);
  ASSERT_TRUE(f.Chart().GetTimeLabel()->IsVisible());
  // The session starts at 9:30, so minute 59 is 10:29. The left label follows the same minute: 10
  // + 0.01 * 59 = 10.59.
  EXPECT_EQ(f.Chart().GetTimeLabel()->GetText(), "10:29");
  EXPECT_EQ(f.Chart().GetLeftLabel()->GetText(), "10.59") << "the price of the minute, by key";
  // The step wraps within the 60 loaded minutes, so Right from 59 gives 0 and Left from 0 gives
  // 59.
  EXPECT_EQ(f.Chart().OnKeyDown(VK_RIGHT, 0), 1);
  EXPECT_EQ(f.Chart().GetFrame().cursorMinute, 0) << "wraps to the first minute";
  EXPECT_EQ(f.Chart().OnKeyDown(VK_LEFT, kKeyControl), 1);
  EXPECT_EQ(f.Chart().GetFrame().cursorMinute, 59) << "wraps to the last loaded minute";
  // The first Escape hides the cursor and is consumed. The second finds no cursor and returns 0,
  // which lets the view act on the key.
  EXPECT_EQ(f.Chart().OnKeyDown(VK_ESCAPE, 0), 1);
  EXPECT_FALSE(f.Chart().GetTimeLabel()->IsVisible());
  EXPECT_EQ(f.Chart().OnKeyDown(VK_ESCAPE, 0), 0);
}

TEST(ChartTrend, PanesOfTheChart) {
  ChartFixture f;
  // Grid rows: round(height / 18), even.
  struct Rows {
    int height, rows;
  };
  CChartChengJiao& volume = *f.Chart().GetVolumePane();
  // An odd result goes down to the even number below it: 198 / 18 = 11 gives 10 and 54 / 18 = 3
  // gives 2. A height of 8 rounds to no rows at all, a case any division by the row count has to
  // allow for.
  for (const Rows& c : {Rows{180, 10}, Rows{198, 10}, Rows{8, 0}, Rows{54, 2}}) {
    const RECT rect{0, 0, 300, c.height};
    volume.SetRect(&rect);
    EXPECT_EQ(volume.GetGridRows(), c.rows) << c.height;
  }
  // The price pane of a stock without minutes has no range to place a cursor in.
  EXPECT_EQ(f.Chart().GetPricePane()->GetCursorY(), -1);

  f.LoadToday(3);  // 300 shares a minute, buy always above sell
  const RECT rect{0, 0, 300, 180};
  // The loop left the pane 54 pixels high with 2 rows, so it is set back to 180, which gives 10
  // rows. The expected scale depends on this: ten rows of one volume unit each.
  volume.SetRect(&rect);
  std::vector<double> scale;
  volume.AppendScaleState(scale);
  ASSERT_EQ(scale.size(), 1u);
  EXPECT_EQ(scale[0], f.stock.GetVolumeUnit() * 10.0) << "a grid row is at least one hand";

  const Zhibiao::CChartBuySell& buySell = *f.Chart().GetBuySellPane();
  // Buy less sell runs 500 - 100, 501 - 100 and 502 - 100, hence 400 to 402. The minimum of 400
  // shows that it is taken from the data and not held at 0 when every difference is positive. The
  // line minimum, 100, is the constant sell side.
  EXPECT_EQ(buySell.GetDiffMax(), 402);
  EXPECT_EQ(buySell.GetDiffMin(), 400) << "the minimum follows its own side";
  EXPECT_EQ(buySell.GetLineMin(), 100);
}

// A source with one day of series for the panes, today 3 minutes loaded.
struct PaneSource final : CTrendSource {
  // Three minutes are loaded out of a day of 241, matching the length of the series below. The
  // cursor minute -1 stands for no cursor.
  PaneSource() {
    frame.minuteCount = 3;
    frame.minutesPerDay = 241;
    frame.cursorMinute = -1;
  }
  TrendFrame frame;
  Series prices = {10, 10.1, 9.9};
  // The 0 marks a minute without a value. It must be skipped when the range is taken, or the
  // minimum would fall to 0 and flatten both lines.
  Series secondLine = {10.05, 0, 10.3};
  Series longShort = {0.1, -0.4, 0.2};
  Series chips = {100, -50, 25};
  std::vector<int> deals = {10, 50, 20};
  std::vector<OverlayStock> none;
  std::string folder;
  const TrendFrame& GetFrame() const override { return frame; }
  // Outside day 0 the source gives 0 or null, as a chart does for days it does not hold, so a pane
  // has to check before it reads.
  double GetRefPrice(int day) const override { return day == 0 ? 10 : 0; }
  int GetDayDate(int) const override { return 0; }
  const Series* GetPriceSeries(int day) const override { return day == 0 ? &prices : nullptr; }
  const Series* GetSecondLineSeries(int day) const override { return day == 0 ? &secondLine : nullptr; }
  const Series* GetLongShortSeries(int day) const override { return day == 0 ? &longShort : nullptr; }
  const Series* GetVolumeSeries(int) const override { return nullptr; }
  const Series* GetBuySeries(int) const override { return nullptr; }
  const Series* GetSellSeries(int) const override { return nullptr; }
  // Only the exact name of the chip series is known. Any other name yields null, which is what the
  // pane with an unknown indicator name relies on.
  const Series* GetNamedSeries(const std::string& name, int day) const override {
    return name == "筹码去向" && day == 0 ? &chips : nullptr;
  }
  const std::vector<int>* GetDealCountSeries(int day) const override { return day == 0 ? &deals : nullptr; }
  const std::vector<OverlayStock>& GetOverlays() const override { return none; }
  bool IsIndexStock() const override { return true; }
  // One pixel per minute from the left edge, so an x coordinate and a minute index are the same
  // number.
  int GetMinuteX(int minute, int) const override { return minute; }
  int GetCursorX() const override { return 0; }
  // The same figure the chart works out for itself: 241 minutes divided by 30, rounded down.
  int GetTimeSectionCount() const override { return 8; }
  std::string GetProgramFolder() const override { return folder; }
};

TEST(ChartTrend, IndexPricePaneTakesItsSecondLineAndBars) {
  PaneSource source;
  FakeFrame frame;
  source.folder = frame.programFolder;
  CIntradayView view(frame);
  CChartIndexTrace pane(&view, nullptr, &source);
  pane.SetDayCount(1);
  pane.Recalc();
  // The maximum comes from minute 2 of the second line, above the highest price of 10.1; the
  // minimum is the price 9.9 of the same minute. Exact comparison works because the values are
  // copied as doubles and not recalculated.
  EXPECT_EQ(pane.GetMaximum(), 10.3) << "the second line widens the range; its zero does not";
  EXPECT_EQ(pane.GetMinimum(), 9.9);
  // The bars have a range of their own, -0.4 to 0.2, apart from the prices; mixed into the price
  // range they would drag its minimum far below 9.9.
  EXPECT_EQ(pane.GetBarMaximum(), 0.2);
  EXPECT_EQ(pane.GetBarMinimum(), -0.4);
  EXPECT_EQ(pane.GetRefPrice(), 10);
}

TEST(ChartTrend, ChipFlowPane) {
  PaneSource source;
  FakeFrame frame;
  source.folder = frame.programFolder;
  CIntradayView view(frame);
  Zhibiao::CChartChouMa pane(&view, nullptr, &source);
  pane.SetDayCount(1);
  EXPECT_EQ(pane.GetMaxDealCount(), 50);
  EXPECT_EQ(pane.GetMaximum(), 100);
  // The plot rectangle is worked out from the pane's rectangle, so SetRect and CalcLayout have to
  // come before it is read. The half pixel lost in halving an odd height is the reason for the
  // tolerance of 0.5.
  const RECT rect{0, 0, 300, 200};
  pane.SetRect(&rect);
  pane.CalcLayout(nullptr);
  const RECT& plot = pane.GetPlotRect();
  // 50 deals over a plot taller than 50 pixels: half way up is 25 deals.
  EXPECT_NEAR(pane.GetCountAtY(POINT{10, plot.bottom - plot.Height() / 2}), 25, 0.5);

  std::string text;
  // With the cursor minute at -1 the labels are written without values. Once it is 1, the same
  // call reads index 1 of both series: chips -50 and 50 deals.
  pane.FormatCursorValue(text);
  EXPECT_EQ(text, "  筹码:  成交笔数:");
  source.frame.cursorMinute = 1;
  pane.FormatCursorValue(text);
  EXPECT_EQ(text, "  筹码: -50   成交笔数:50");
  // The source returns null for this name. The pane must pass that on as a null series and clear
  // the text, which still holds the value formatted just before.
  Zhibiao::CChartZhiBiao unknown(&view, nullptr, &source, 2, "不存在");
  unknown.SetDayCount(1);
  EXPECT_EQ(unknown.GetSeries(0), nullptr);
  unknown.FormatCursorValue(text);
  EXPECT_TRUE(text.empty());
}

TEST(ChartTrend, IndicatorTabsChooseTheRows) {
  ChartFixture f;
  f.view->show();
  CChartStockTrend& chart = f.Chart();
  CZBTab& tabs = *chart.GetTabStrip();
  struct Case {
    int tab, state, currentTab;
  };
  // The current hiding tab chosen again shows all; "全部指标" again hides all.
  for (const Case& c : {Case{0, 4, 1}, Case{1, 0, 0}, Case{2, 1, 2}, Case{4, 3, 4}, Case{4, 3, 4}, Case{3, 2, 3}}) {
    // The chart starts in state 0. Tab 0 chooses that state again, which swaps to all, state 4
    // with tab 1 current; tab 1 then swaps back. The second tab 4 shows that only none and all
    // swap: choosing a single-row state again leaves state 3 as it is.
    chart.OnSelectTab(c.tab);
    EXPECT_EQ(chart.GetIndicatorState(), c.state) << c.tab;
    EXPECT_EQ(tabs.GetCurTab(), c.currentTab) << c.tab;
  }
  // State 2 shows the volume-ratio row only.
  RECT row;
  // State n from 1 to 3 shows splitter row n + 1, so state 2 shows row 3. For a hidden row
  // GetPaneRect returns false.
  EXPECT_TRUE(chart.GetSplitter()->GetPaneRect(3, &row));
  EXPECT_FALSE(chart.GetSplitter()->GetPaneRect(2, &row));
}

// A view with an information-mark dialog that notes what it was given.
struct FakeMineDialog final : CInfoMineDialog {
  // Starts at -1 so that a dialog that was never touched can be told from one that was cleared,
  // which leaves 0.
  int entries = -1;
  bool shown = false;
  bool hasDay = false;  // an entry of the asked date exists
  void SetStockAndKind(std::uint8_t, const StockKey&) override {}
  void SetIndexEntries(const InfoIndexEntry*, int count) override { entries = count; }
  // Ignores the date and answers with the preset flag, so a test decides whether today has an
  // entry without depending on the clock.
  bool SelectByDate(std::int32_t) override { return hasDay; }
  void ShowInfoText(const std::uint8_t*, std::size_t) override {}
  void ClearContent() override { entries = 0; }
  void Show() override { shown = true; }
};
struct MineView : CIntradayView {
  using CIntradayView::CIntradayView;
  // The chart gets its dialog through the view, so overriding this one method is enough to observe
  // it.
  CInfoMineDialog* GetInfoMineDialog() override { return &dialog; }
  FakeMineDialog dialog;
};

// An index reply whose count promises `promised` items and holds `held`.
Bytes InfoIndexReply(std::uint8_t kind, const StockKey& key, int promised, int held) {
  // The information kind stands at byte 5, right after a one-byte 1, and the key follows it. The
  // promised count is written as given and need not match the items that follow.
  Bytes out;
  AppendValue(out, std::uint16_t{1});
  AppendValue(out, HQ_INFO_INDEX);
  AppendValue(out, std::uint8_t{1});
  AppendValue(out, kind);
  AppendValue(out, key);
  AppendValue(out, static_cast<std::int16_t>(promised));
  for (int i = 0; i < held; ++i) {
    InfoIndexItemHead item{};
    item.id = 100 + i;
    item.date = 20091218;
    // Must equal the four characters appended after the head. Titles have no terminator, so a
    // reader finds the next item only by this length.
    item.titleLength = 4;
    AppendValue(out, item);
    for (char c : {'n', 'e', 'w', 's'}) out.push_back(static_cast<std::uint8_t>(c));
  }
  return out;
}

TEST(ChartTrend, InformationIndexTakesOnlyTheEntriesBuilt) {
  ChartFixture f;
  MineView view(f.frame);
  view.ShowStock(&f.stock);
  CChartStockTrend& chart = *view.GetStockChart();
  // Changes the last of the six code characters to another digit, 8 where it was 9 and 9
  // otherwise, so the key differs whatever the demo stock's code is.
  StockKey other = f.stock.key;
  other.code[5] = other.code[5] == '9' ? '8' : '9';
  // The first reply has the right stock but another kind, the second the right kind but another
  // stock. Either mismatch must leave the dialog at 0 entries and the icon hidden.
  for (const Bytes& ignored : {InfoIndexReply(1, f.stock.key, 2, 2), InfoIndexReply(0, other, 2, 2)}) {
    view.OnReply(ignored.data(), ignored.size());
    EXPECT_EQ(view.dialog.entries, 0);
    EXPECT_FALSE(chart.IsIconShown());
  }
  // The packet promises 40 items and holds 2. Both the dialog and the chart's own list must get
  // the number actually read, or they would walk into entries that were never filled.
  const Bytes reply = InfoIndexReply(0, f.stock.key, 40, 2);
  view.OnReply(reply.data(), reply.size());
  EXPECT_EQ(view.dialog.entries, 2);
  EXPECT_TRUE(chart.IsIconShown());
  int count = 0;
  chart.GetInfoEntries().GetInfoEntries(count);
  EXPECT_EQ(count, 2);
  // Ctrl+M is consumed either way, but the dialog opens only when it finds an entry of the date.
  // The icon being shown is not enough.
  EXPECT_EQ(chart.OnKeyDown('M', kKeyControl), 1);
  EXPECT_FALSE(view.dialog.shown) << "no entry of today's date";
  view.dialog.hasDay = true;
  EXPECT_EQ(chart.OnKeyDown('M', kKeyControl), 1);
  EXPECT_TRUE(view.dialog.shown);
}

TEST(ChartTrend, SmallChartsShowOneDay) {
  ChartFixture f;
  for (int kind : {1, 2}) {
    // Built directly with the view as both of its owners, since the view itself creates a full
    // chart. The splitter, tab strip and buy/sell pane stay null for these kinds, so code shared
    // by all kinds has to check them.
    CChartStockTrend chart(f.view.get(), f.view.get(), f.stock, kind);
    chart.SetStock(f.stock);
    EXPECT_EQ(chart.GetSplitter(), nullptr);
    EXPECT_EQ(chart.GetTabStrip(), nullptr);
    EXPECT_EQ(chart.GetBuySellPane(), nullptr);
    // TakesDayCount refuses any count but 1 when the kind is not 0, so the chart stays at one day
    // without an error.
    chart.SetDayCount(3);
    EXPECT_EQ(chart.GetDayCount(), 1) << kind;
    const RECT rect{0, 0, 300, 300};
    // Two thirds of the 300 pixels put the price pane's bottom at 200, and the volume pane starts
    // one pixel below. Both kinds give the same figure, so the share is taken of the whole height,
    // without first subtracting the time axis that only kind 1 has.
    chart.SetChartRect(rect, true);
    chart.CalcLayout(nullptr);
    // The price pane over two thirds, the volume pane below it down to the time axis.
    EXPECT_EQ(chart.GetPricePane()->GetRect().bottom, 200) << kind;
    EXPECT_EQ(chart.GetVolumePane()->GetRect().top, 201) << kind;
    EXPECT_EQ(chart.GetGeometry().chartRect.left, 60) << kind;
    EXPECT_EQ(chart.GetGeometry().chartRect.right, 300) << "no right scale";
    EXPECT_EQ(chart.GetGeometry().timeAxisRect.IsEmpty(), kind == 2) << kind;
  }
}

TEST(ChartTrend, ContextMenuOffersTheUserBlocks) {
  using Items = std::vector<std::pair<unsigned, std::string>>;
  auto items = [](const std::vector<std::string>& blocks) {
    const MenuItem popup = UserStockPopup(blocks);
    EXPECT_EQ(popup.text, "加入自选股\tInsert");
    Items out;
    for (const MenuItem& item : popup.items) out.emplace_back(item.id, item.text);
    return out;
  };
  // Without user blocks there is no separator either, only the settings command.
  EXPECT_EQ(items({}), (Items{{32800, "自选股设置(&O)..."}}));
  // Blocks are numbered from 40000 in list order, so the chosen block is the id less 40000. The
  // item with id 0 and no text is the separator before the settings command.
  EXPECT_EQ(items({"A", "B"}), (Items{{40000, "A"}, {40001, "B"}, {0, ""}, {32800, "自选股设置(&O)..."}}));
}

// The view comes to show another stock while the chart's menu is up (the
// trading client asks for a stock from inside the menu's loop): the
// command chosen for the first stock is dropped rather than run for the
// second; with the stock unchanged it runs.
TEST(ChartTrend, AMenuChoiceIsDroppedWhenTheStockChangesUnderTheMenu) {
  ChartFixture f;
  const StockTable* table = f.frame.directory.GetStockTable(f.stock.key.market, f.stock.key.classCode);
  ASSERT_NE(table, nullptr);
  // The second stock comes from the same table as the first and only has to have a different key.
  const auto other = std::find_if(table->GetStocks().begin(), table->GetStocks().end(), [&](const StockEntry31& s) {
    return !StockKey::IsEqual(s.key, f.stock.key);
  });
  ASSERT_NE(other, table->GetStocks().end());
  f.view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.view.get()));
  const RECT pane = f.Chart().GetPricePane()->GetRect();
  // A pane without width would put the click outside the chart, so the layout is checked before
  // the middle of the pane is taken.
  ASSERT_GT(pane.right - pane.left, 20);
  const QPoint at((pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2);
  for (const bool change : {false, true}) {
    f.view->ShowStock(&f.stock);
    // Cleared after ShowStock, so that only calls made by the menu command itself are counted.
    f.frame.calls.clear();
    // The callback runs while the menu is still open, between the right click and the choice. The
    // changed case therefore switches the stock at the one moment when the command could meet the
    // wrong one.
    EXPECT_TRUE(hollis::test::RightClickAndChoose(*f.view, at, QStringLiteral("所属板块(B)"), [&] {
      if (change) f.view->ShowStock(&*other);
    }));
    EXPECT_EQ(std::count(f.frame.calls.begin(), f.frame.calls.end(), "BlockPartOf"), change ? 0 : 1) << change;
  }
}

// The tag reply of a key: head, key and eight tag bytes.
Bytes TagReply(const StockKey& key, const char (&tag)[9]) {
  // The array type accepts only literals of eight characters plus the terminator, so shorter tags
  // are padded with NULs by the caller. Only the eight are sent: a full tag reaches the chart
  // without any NUL to end it.
  Bytes out;
  AppendValue(out, std::uint16_t{1});
  AppendValue(out, HQ_TREND_TAG);
  AppendValue(out, key);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
  return out;
}

TEST(StockIndexTrend, IndicatorKeys) {
  struct Case {
    const char* what;
    unsigned key, flags;
    int handled, state;
  };
  // From state 0 each time, cursor hidden.
  const Case stockCases[] = {
      {"End steps forward", VK_END, 0, 1, 1},
      {"Home steps back round to all", VK_HOME, 0, 1, 4},
      {"Ctrl+End steps too", VK_END, kKeyControl, 1, 1},
      {"Ctrl+A all", 'A', kKeyControl, 1, 4},
      {"Ctrl+B buy/sell", 'B', kKeyControl, 1, 1},
      {"Ctrl+C chip flow", 'C', kKeyControl, 1, 3},
      {"Ctrl+L volume ratio", 'L', kKeyControl, 1, 2},
      {"Ctrl+K is the base's", 'K', kKeyControl, 0, 0},
      {"L alone is not handled", 'L', 0, 0, 0},
  };
  // The same letters lead to other states here because the index chart has other rows: Ctrl+B is
  // state 3 instead of 1 and Ctrl+L state 1 instead of 2.
  const Case indexCases[] = {
      {"Ctrl+B buy/sell in row 4", 'B', kKeyControl, 1, 3},
      {"Ctrl+K long/short", 'K', kKeyControl, 1, 2},
      {"Ctrl+L ADL", 'L', kKeyControl, 1, 1},
      {"Ctrl+C is the base's", 'C', kKeyControl, 0, 0},
      {"End steps forward", VK_END, 0, 1, 1},
  };
  for (int kind : {CIntradayView::kKind, CIntradayView::kIndexKind}) {
    ChartFixture f(kind);
    CChartTrend& chart = f.view->GetChart();
    const bool index = kind == CIntradayView::kIndexKind;
    // The two arrays differ in length and so in type. Copying the chosen one into a vector gives
    // both branches of the condition one type to loop over.
    for (const Case& c : index ? std::vector<Case>(std::begin(indexCases), std::end(indexCases))
                               : std::vector<Case>(std::begin(stockCases), std::end(stockCases))) {
      // The check is needed because choosing the current state again swaps:
      // SelectIndicatorState(0) in state 0 would show all rows and spoil the starting point.
      if (chart.GetIndicatorState() != 0) chart.SelectIndicatorState(0);
      EXPECT_EQ(chart.OnKeyDown(c.key, c.flags), c.handled) << c.what;
      EXPECT_EQ(chart.GetIndicatorState(), c.state) << c.what;
    }
    // End walks every state round; with the cursor shown it moves the cursor.
    if (chart.GetIndicatorState() != 0) chart.SelectIndicatorState(0);
    for (int state : {1, 2, 3, 4, 0}) {
      chart.OnKeyDown(VK_END, 0);
      EXPECT_EQ(chart.GetIndicatorState(), state);
    }
  }
  ChartFixture f;
  f.view->show();
  f.LoadToday(60);
  // Left brings the cursor up at minute 59. Home then moves it to minute 0 and leaves the
  // indicator state alone, while with a hidden cursor the same key would have stepped to state 4.
  f.Chart().OnKeyDown(VK_LEFT, 0);
  EXPECT_EQ(f.Chart().OnKeyDown(VK_HOME, 0), 1);
  EXPECT_EQ(f.Chart().GetFrame().cursorMinute, 0);
  EXPECT_EQ(f.Chart().GetIndicatorState(), 0);
}

TEST(StockIndexTrend, ValueBoxFollowsTheCursor) {
  ChartFixture f;
  f.view->show();
  f.LoadToday(60);
  CBoxTable& box = *f.Chart().GetValueBox();
  EXPECT_FALSE(box.IsVisible());
  f.Chart().OnKeyDown(VK_LEFT, 0);
  ASSERT_TRUE(box.IsVisible());
  // Left wraps round to minute 59, whose price is 10.59. The next item is the difference from the
  // previous close: 10.59 - 10 = 0.59.
  EXPECT_EQ(box.GetItem(1).m_strValue, "+10.59") << "the price of the cursor minute";
  EXPECT_EQ(box.GetItem(2).m_strValue, "+0.59");
  EXPECT_EQ(f.Chart().OnKeyDown(VK_ESCAPE, 0), 1);
  EXPECT_FALSE(box.IsVisible());
  EXPECT_EQ(f.Chart().OnKeyDown(VK_ESCAPE, 0), 0);
}

// A view that notes the web pages it is asked to open.
struct WebView : CIntradayView {
  using CIntradayView::CIntradayView;
  // Keeps the address and opens nothing, so a click in a test never starts a browser.
  void OpenWebPage(const std::string& address) override { opened.push_back(address); }
  std::vector<std::string> opened;
};

TEST(StockIndexTrend, TrendTagOfTheChartsOwnStock) {
  ChartFixture f;
  WebView view(f.frame);
  view.resize(800, 600);
  view.show();
  view.ShowStock(&f.stock);
  CChartStockTrend& chart = *view.GetStockChart();
  // The fixture emptied the list, so the front entry is the first request this second view has
  // sent.
  ASSERT_FALSE(f.frame.requests.empty());
  EXPECT_EQ(ReadAt<std::uint16_t>(f.frame.requests.front().data(), 2), HQ_TREND_TAG) << "asked with the stock";

  StockKey other = f.stock.key;
  other.code[5] = other.code[5] == '9' ? '8' : '9';
  const Bytes foreign = TagReply(other, "HSNC\0\0\0\0");
  view.OnReply(foreign.data(), foreign.size());
  EXPECT_EQ(chart.GetTrendTag(), "") << "another stock's tag";
  // All eight bytes are in use, so the length has to come from the field's size; reading up to a
  // NUL would run past the tag.
  const Bytes full = TagReply(f.stock.key, "ABCDEFGH");
  view.OnReply(full.data(), full.size());
  EXPECT_EQ(chart.GetTrendTag(), "ABCDEFGH") << "eight bytes without a NUL";

  const Bytes tag = TagReply(f.stock.key, "Y.NA\0\0\0\0");
  view.OnReply(tag.data(), tag.size());
  ASSERT_EQ(chart.GetTrendTag(), "Y.NA");
  // Grabbing the view forces a paint, and it is the painting that sets the tag's rectangle. Read
  // before it, the rectangle would not yet match the tag.
  view.grab();
  const RECT& rect = chart.GetTagRect();
  ASSERT_FALSE(rect.IsEmpty());
  const POINT inside{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  EXPECT_EQ(chart.OnMouseMove(0, inside.x, inside.y), 1);
  EXPECT_TRUE(chart.IsTagTipShown());
  EXPECT_EQ(chart.GetTagTip().lines, 5);
  // Five pixels left of the tag and five below it: moving off the tag has to take the tip away
  // again.
  EXPECT_EQ(chart.OnMouseMove(0, rect.left - 5, rect.bottom + 5), 1);
  EXPECT_FALSE(chart.IsTagTipShown());

  hollis::test::ClickObject(view, chart, inside.x, inside.y);
  EXPECT_EQ(view.opened, std::vector<std::string>{kDisclosurePage}) << "an announcement opens the disclosure site";
  // This tag differs from the one before only in its fourth character, a dot for the A. The click
  // lands on the same point, yet the number of opened pages must stay at 1.
  const Bytes plain = TagReply(f.stock.key, "Y.N.\0\0\0\0");
  view.OnReply(plain.data(), plain.size());
  hollis::test::ClickObject(view, chart, inside.x, inside.y);
  EXPECT_EQ(view.opened.size(), 1u);
}

TEST(StockIndexTrend, IndexSeriesFromTheMinutes) {
  ChartFixture f(CIntradayView::kIndexKind);
  // A cast of a reference throws when the type is wrong, so a view that built another chart for
  // the index kind fails here at once.
  CChartIndexTrend& chart = dynamic_cast<CChartIndexTrend&>(f.view->GetChart());
  std::vector<MinuteRecord28> records;
  for (int i = 0; i < 4; ++i) {
    MinuteRecord28 r = Minute(10.0f + i, 1000.0f * (i + 1), 0, 0);
    // The advance/decline value of a minute is the first count less the second: 303 - 200 = 103 at
    // minute 3.
    r.extra20.counts.first = static_cast<std::int16_t>(300 + i);
    r.extra20.counts.second = 200;
    // The change becomes a price through the previous close: 100 hundredths are 1%, and 1% above
    // 10 is 10.1. Minute 2 gets 0, which counts as missing and so repeats 10.2, while minute 3 has
    // 4% and gives 10.4.
    r.extra24.indexValue = i == 2 ? 0.0f : 100.0f * (i + 1);  // hundredths of a percent
    records.push_back(r);
  }
  const Bytes reply = MinuteReply(f.stock.key, records);
  f.view->OnReply(reply.data(), reply.size());
  ASSERT_EQ(chart.GetMinuteCount(), 4);
  const Series& second = *chart.GetSecondLineSeries(0);
  EXPECT_DOUBLE_EQ(second[0], 10.1);
  EXPECT_DOUBLE_EQ(second[1], 10.2);
  EXPECT_DOUBLE_EQ(second[2], 10.2) << "a missing change keeps the minute before";
  EXPECT_DOUBLE_EQ(second[3], 10.4);
  EXPECT_EQ((*chart.GetAdlSeries(0))[3], 103);
  // Minute 1: the means of the last 3, 6, 12 and 24 prices are all 10.5.
  EXPECT_DOUBLE_EQ((*chart.GetLongShortSeries(0))[1], 0.5);
  // The series is the price less the base. At minute 1 that is 11 - 10.5 = 0.5, the base being the
  // mean of 10 and 11; at minute 0 the price is its own mean, which leaves 0.
  EXPECT_DOUBLE_EQ((*chart.GetLongShortSeries(0))[0], 0);
}

TEST(StockIndexTrend, OverlaysFromTheSettingsAndTheirData) {
  ChartFixture f;
  const std::vector<StockEntry31>& all = f.demo.GetStocks().GetStocks();
  std::vector<OverlayEntry> entries;
  for (size_t i = 1; entries.size() < 6 && i < all.size(); ++i)
    entries.push_back({all[i].key.market, std::string(all[i].key.code, 6)});
  ASSERT_EQ(entries.size(), 6u);
  const OverlayFile file(f.frame.programFolder);
  // Has to be written before ShowStock, which is when the chart reads the overlays; changing the
  // file later has no effect until the stock is shown again.
  ASSERT_TRUE(file.Write(f.stock.key.code, entries));
  f.view->ShowStock(&f.stock);
  const std::vector<OverlayStock>& overlays = f.Chart().GetOverlays();
  ASSERT_EQ(overlays.size(), 5u) << "never more than five";
  // The colour follows the line number in the file, counted from 1, and not the position in the
  // list. The two agree here only because every line was found.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(overlays[static_cast<size_t>(k)].colour, OverlayColour(k + 1));
  EXPECT_EQ(file.Read(f.stock.key.code).size(), 6u) << "the file keeps what the picker wrote";

  // With the second entry unknown the colours of lines 1, 3, 4 and 5 remain.
  entries[1].code = "999999";
  ASSERT_TRUE(file.Write(f.stock.key.code, entries));
  f.view->ShowStock(&f.stock);
  // Four and not five: the limit applies to the lines of the file, so the sixth does not move up
  // when the second is unknown.
  ASSERT_EQ(f.Chart().GetOverlays().size(), 4u);
  EXPECT_EQ(f.Chart().GetOverlays()[1].colour, OverlayColour(3));
  EXPECT_EQ(f.Chart().GetOverlays()[3].colour, OverlayColour(5));

  // An overlay's minutes and quotes fill it and leave the chart's own count.
  f.LoadToday(10);
  const StockKey overlayKey = f.Chart().GetOverlays()[0].stock.key;
  // Three minutes, the middle one without a price. They are addressed to the overlay stock, so the
  // chart's own count must stay at 10 and not become 3.
  const Bytes minutes = MinuteReply(overlayKey, {Minute(5, 10, 0, 0), Minute(0, 10, 0, 0), Minute(5.5f, 20, 0, 0)});
  f.view->OnReply(minutes.data(), minutes.size());
  EXPECT_EQ(f.Chart().GetMinuteCount(), 10);
  // Taken after the last ShowStock on this chart, since showing a stock rebuilds the list. Minutes
  // and quotes change the entry in place, so the later checks see the new values through the same
  // reference.
  const OverlayStock& first = f.Chart().GetOverlays()[0];
  EXPECT_FLOAT_EQ(static_cast<float>(first.prices[1]), first.stock.prevClose) << "an empty price is the previous close";
  EXPECT_FLOAT_EQ(static_cast<float>(first.lastPrice), 5.5f);
  // Minute 3 is the one right after the three loaded, so the push extends the overlay's series and
  // becomes its last price.
  const Bytes quote = RealtimeReply(overlayKey, 3, 5.6f, 100);
  f.view->OnReply(quote.data(), quote.size());
  EXPECT_FLOAT_EQ(static_cast<float>(first.prices[3]), 5.6f);
  EXPECT_FLOAT_EQ(static_cast<float>(first.lastPrice), 5.6f);

  // The index chart fills its overlays the same way.
  ChartFixture index(CIntradayView::kIndexKind);
  // The file is stored under the index's own code with the same entries, the unknown second one
  // included, so four overlays are expected again.
  ASSERT_TRUE(OverlayFile(index.frame.programFolder).Write(index.stock.key.code, entries));
  index.view->ShowStock(&index.stock);
  CChartTrend& chart = index.view->GetChart();
  ASSERT_EQ(chart.GetOverlays().size(), 4u);
  index.view->OnReply(minutes.data(), minutes.size());
  EXPECT_FLOAT_EQ(static_cast<float>(chart.GetOverlays()[0].lastPrice), 5.5f);
}

// An index minute: its price, the unweighted index's change in hundredths
// of a percent, and nothing traded (the volume pane, which shows an index's
// amounts, then draws no bars of the up and down colours).
MinuteRecord28 IndexMinute(float price, float change) {
  MinuteRecord28 r = Minute(price, 0, 0, 0);
  r.extra24.indexValue = change;
  return r;
}
// Today's calm minutes and the past days' wide swings, around 10.
MinuteRecord28 CalmMinute(int i) { return IndexMinute(10.0f + 0.01f * static_cast<float>(i % 3), 10.0f * static_cast<float>(i % 3)); }
// Changes side every ten minutes: -0.6 for minutes 0 to 9, +0.6 for 10 to 19, and so on.
float Swing(int i) { return (i / 10) % 2 ? 0.6f : -0.6f; }
// The change is 600 hundredths, 6% either way, which is 0.6 on a close of 10. The price and the
// second index line thus swing together, between about 9.4 and 10.6.
MinuteRecord28 SwingMinute(int i) { return IndexMinute(10.0f + Swing(i), Swing(i) * 1000); }

// The index chart's long/short bars, drawn in the up and down colours
// around the middle line of the price pane, on every axis, day count and
// mode a customer reaches, in either order: today's minutes are calm, the
// past days (or today's later minutes) swing widely, and the bars are sized
// to all of them. They stay within the band their scale gives them, none
// on the title line or in the volume pane beneath, and every day column
// has its bars. The price and second index lines stay in the pane too,
// also where a narrow percentage axis is outrun by the swings.
TEST(StockIndexTrend, LongShortBarsStayInTheirBandOnEveryAxis) {
  struct Case {
    const char* what;
    int storedAxis;     // the axis type stored before the index is opened
    int storedPercent;  // the percentage axis' width stored with it, 0 for the default
    const char* keys;   // Ctrl with each: 'P' the percentage axis, 'N' the plain one, digits the days
    bool laterSwings;   // today's later minutes swing wider than those seen so far
    bool pastDay;       // one past day shown, as a double click on the day K-line asks
  };
  const Case cases[] = {
      {"Ctrl+P, then Ctrl+3", 0, 0, "P3", false, false},
      {"Ctrl+P, then Ctrl+2", 0, 0, "P2", false, false},
      {"Ctrl+3, then Ctrl+P", 0, 0, "3P", false, false},
      {"Ctrl+P, Ctrl+3, Ctrl+1", 0, 0, "P31", false, false},
      {"the percentage axis stored, one day", 1, 0, "", false, false},
      {"the percentage axis stored, three days", 1, 0, "3", false, false},
      {"the percentage axis stored, back to the plain one", 1, 0, "3N", false, false},
      {"a 2% axis the swings outrun", 1, 2, "3", false, false},
      {"Ctrl+P, then wider minutes today", 0, 0, "P", true, false},
      {"Ctrl+P, then one past day", 0, 0, "P", false, true},
      {"the percentage axis stored, one past day", 1, 0, "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // ChartFixture is not used here because it builds its view at once, while the stored axis type
    // and width have to be in the settings before the view exists.
    DemoMarket demo;
    FakeFrame frame;
    StockEntry31 stock;
    ASSERT_TRUE(hollis::test::LoadDemoDirectory(frame.directory, frame.programFolder, demo, stock));
    ASSERT_TRUE(frame.directory.GetIndexStock(3, stock));
    stock.prevClose = 10;
    std::filesystem::create_directories(std::filesystem::path(frame.programFolder) / "config");
    CConfigIni config(frame.programFolder);
    ASSERT_TRUE(config.SetTrendAxisType(c.storedAxis));
    // A width of 0 is not written, which leaves the setting at its default.
    if (c.storedPercent) {
      ASSERT_TRUE(config.SetTrendPercent(c.storedPercent));
    }
    CRealAnaView view(frame, nullptr, CRealAnaView::kIndexKind);
    view.resize(900, 640);
    view.ShowStock(&stock);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    CChartTrend& chart = view.GetChart();
    const int minutes = chart.GetFrame().minutesPerDay;
    // Twenty minutes whose prices span only 10.00 to 10.02. A bar scale taken from them alone
    // would be far too small for the swings that follow, which is what would push bars out of
    // their band.
    constexpr int kToday = 20;
    std::vector<MinuteRecord28> today;
    for (int i = 0; i < kToday; ++i) today.push_back(CalmMinute(i));
    const Bytes calm = MinuteReply(stock.key, today);
    view.OnReply(calm.data(), calm.size());
    ASSERT_EQ(chart.GetMinuteCount(), kToday);

    for (const char* key = c.keys; *key; ++key) {
      // Cleared before each key, so the loop below answers only the days this key asked for.
      frame.requests.clear();
      // The cast works because Qt's codes for digits and capital letters equal their ASCII values.
      QTest::keyClick(&view, static_cast<Qt::Key>(*key), Qt::ControlModifier);
      // The peer answers each past day asked for with its swings.
      for (const Bytes& body : frame.requests) {
        if (ReadAt<std::uint16_t>(body.data(), 2) != HQ_HISMINUTE) continue;
        const int daysBack = ReadAt<std::uint16_t>(body.data(), 16);
        // The days back are echoed from the request, and the date is made distinct for each day by
        // subtracting them: 20250109 for one day back, 20250108 for two.
        const Bytes reply = HisMinuteReply(stock.key, daysBack, 20250110 - daysBack, minutes, SwingMinute);
        view.OnReply(reply.data(), reply.size());
      }
    }
    if (c.laterSwings) {
      for (int minute = kToday; minute < kToday + 40; ++minute) {
        // Twice the swing of the past days: minutes 20 to 29 stand at 8.8 and 30 to 39 at 11.2.
        // They arrive one push at a time, so the scale has to grow after the axis was chosen.
        const Bytes push = RealtimeReply(stock.key, minute, 10.0f + 2 * Swing(minute), 0);
        view.OnReply(push.data(), push.size());
      }
      ASSERT_EQ(chart.GetMinuteCount(), kToday + 40);
    }
    if (c.pastDay) {
      constexpr std::int32_t kPastDay = 20250103;
      // The date travels as the message's first parameter and puts the chart in mode 2. The past
      // day then takes the place of day 0, so its reply carries 0 days back, a number the
      // several-days mode refuses, and the minute count becomes the full day.
      view.WindowProc(CRealAnaView::kShowTrendDay, static_cast<platform::WPARAM>(kPastDay), 0);
      ASSERT_EQ(chart.GetMode(), 2);
      const Bytes reply = HisMinuteReply(stock.key, 0, kPastDay, minutes, SwingMinute);
      view.OnReply(reply.data(), reply.size());
      ASSERT_EQ(chart.GetMinuteCount(), minutes);
    }
    const int days = chart.GetDayCount();

    const QImage image = view.grab().toImage();
    const CChartTrace& pane = *chart.GetPricePane();
    const RECT plot = pane.GetPlotRect();
    const COLORREF up = frame.GetScheme().GetColor(CChart::kColourUp);
    const COLORREF down = frame.GetScheme().GetColor(CChart::kColourDown);
    auto bars = [&](const RECT& area) {
      return hollis::test::CountPixels(image, area, up) + hollis::test::CountPixels(image, area, down);
    };
    // The bars' band: half the shrunk plot either side of the middle line,
    // and the pixel each bar is drawn longer.
    const int middle = plot.top + static_cast<int>(std::lround(pane.GetGridRows() / 2 * plot.Height() /
                                                               static_cast<double>(pane.GetGridRows())));
    // ShrinkBand gives the part of the plot the bars are scaled to. Half of it is the furthest a
    // bar may reach from the middle line, and the 2 allows for the extra pixel and for rounding.
    const int reach = ShrinkBand(plot).Height() / 2 + 2;
    EXPECT_EQ(bars(RECT{plot.left, plot.top, plot.right, middle - reach}), 0) << "bars above their band";
    EXPECT_EQ(bars(RECT{plot.left, middle + reach + 1, plot.right, plot.bottom + 1}), 0) << "bars below their band";
    // Empty areas alone would also pass if no bars were drawn at all, so each day's column must
    // show some within the band.
    for (int day = 0; day < days; ++day) {
      const RECT column = pane.GetDayRect(day);
      EXPECT_GT(bars(RECT{column.left, middle - reach, column.right, middle + reach + 1}), 0) << "day " << day;
    }
    // Nothing of the pane's above it or in the pane beneath, the volume
    // pane's own grid excepted.
    const RECT title = pane.GetTitleRect();
    const RECT volumePlot = chart.GetVolumePane()->GetPlotRect();
    // Starts below the price plot even if the volume plot's top lies higher, so that pixels of the
    // price pane's last row are not counted as strays.
    const RECT beneath{plot.left, std::max(volumePlot.top, plot.bottom + 1), plot.right, volumePlot.bottom};
    const COLORREF price = frame.GetScheme().GetColor(CChartTrace::kColourPrice);
    const COLORREF second = frame.GetScheme().GetColor(CChartTrace::kColourAverage);
    for (const RECT& outside : {title, beneath}) {
      EXPECT_EQ(bars(outside), 0);
      EXPECT_EQ(hollis::test::CountPixels(image, outside, price), 0) << "the price line";
      EXPECT_EQ(hollis::test::CountPixels(image, outside, second), 0) << "the second index line";
    }
    if (c.storedPercent) {
      ASSERT_TRUE(hollis::test::SaveScreenshot(image, "index_bars_percent_axis.png"));
    }
  }
}

}  // namespace
