// A quote session against hqsim serving the demo market: login, the pushes
// after HQ_BEGIN, market initialisations and realtime quotes, read into a
// market directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/EventLoop.h"
#include "testing/StoreTestContext.h"
#include "testing/TestSupport.h"
#include "quillon/market/records/DataPaths.h"
#include "quillon/market/store/Disk.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/market/model/KLineBarSeries.h"
#include "quillon/market/store/KLineFiles.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/link/Session.h"
#include "quillon/market/records/TradingCalendar.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/QuoteRequests.h"
#include "sim/HqDemoFinance.h"
#include "sim/HqDemoHistory.h"
#include "sim/HqDemoReplies.h"
#include "quillon/objects/BaseView.h"
#include "quillon/objects/GridColProp.h"
#include "quillon/quotes/DynamicTable.h"
#include "quillon/quotes/MiniTraceDetailTable.h"
#include "quillon/quotes/SortPackets.h"
#include "testing/FakeFrame.h"
#include "sim/HqSim.h"
#include "sim/PeerProgram.h"
#include "platform/LocalDate.h"
#include "sim/encoder/ReplyEncoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint16_t TypeOf(const Bytes& body) { return body.size() >= 4 ? ReadAt<uint16_t>(body.data(), 2) : 0; }

// A request body: serial and type, then `rest`.
Bytes Request(uint16_t type, const Bytes& rest = {}, uint16_t serial = 1) {
  Bytes body;
  AppendValue(body, serial);
  AppendValue(body, type);
  body.insert(body.end(), rest.begin(), rest.end());
  return body;
}

// The owner window: keeps every body the session delivers.
struct Collector : platform::MessageWindow {
  CSession* session = nullptr;
  std::vector<Bytes> bodies;

  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM code, platform::LPARAM) override {
    if (message == WM_SESSION_NOTIFY && code == EV_ON_RECEIVE) {
      bodies.emplace_back(session->GetBody(), session->GetBody() + session->GetBodyLength());
    }
    return 0;
  }
  const Bytes* Find(uint16_t type) const {
    for (const Bytes& body : bodies) {
      if (TypeOf(body) == type) return &body;
    }
    return nullptr;
  }
  bool WaitFor(uint16_t type) {
    return platform::WaitUntil([&] { return Find(type) != nullptr; }, 5000);
  }
};

// A session logged in to hqsim serving the demo market.
struct DemoLink {
  struct Parts {
    hqsim::HqSim sim;
    Collector owner;
    CSession session;
  } parts;
  bool loggedIn = false;

  // A market clock of zero leaves the market to the requests.
  explicit DemoLink(std::chrono::milliseconds clock = {}, int32_t date = DemoMarket::kDefaultTradeDate) {
    parts.sim.ServeDemo(DemoMarket::kDefaultSeed, date);
    parts.sim.SetMarketClock(clock);
    parts.owner.session = &parts.session;
    loggedIn = parts.sim.Start() &&
               parts.session.Open(parts.owner.GetHandle(), "127.0.0.1", parts.sim.Port(), "guest", "") == 1 &&
               parts.owner.WaitFor(HQ_LOGIN);
  }
};

TEST(HqDemo, SessionReceivesTheDemoMarketIntoADirectory) {
  DemoLink link;
  ASSERT_TRUE(link.loggedIn);
  auto& [sim, owner, session] = link.parts;
  EXPECT_EQ(owner.Find(HQ_LOGIN)->size(), 14u);

  const HqPacketHead begin{1, HQ_BEGIN};
  session.SendPacket(&begin, sizeof begin);
  ASSERT_TRUE(owner.WaitFor(HQ_BLOCK_TABLE));
  ASSERT_TRUE(owner.WaitFor(HQ_INFO_VENDOR));
  const Bytes& vendors = *owner.Find(HQ_INFO_VENDOR);
  ASSERT_EQ(vendors.size(), 6u + 33u);
  EXPECT_EQ(ReadAt<int16_t>(vendors.data(), 4), 1);
  EXPECT_EQ(vendors[6], hqsim::kDemoInfoVendor);
  const Bytes* stamp = owner.Find(HQ_MARKET_STAMP);
  ASSERT_NE(stamp, nullptr);
  EXPECT_EQ((*stamp)[13], 1);  // a stamp with its flag set

  // Both market initialisations, each answered with the request's serial.
  const std::string folder = hollis::test::MakeTempDir();
  MarketDirectory directory;
  for (uint8_t market : {0, 1}) {
    owner.bodies.clear();
    const Bytes request = Request(HQ_MARKET_INIT, {market, 0, 0, 0, 0}, 7);
    session.SendPacket(request.data(), static_cast<int>(request.size()));
    ASSERT_TRUE(owner.WaitFor(HQ_MARKET_INIT));
    const Bytes& image = *owner.Find(HQ_MARKET_INIT);
    EXPECT_EQ(image[0], 7);
    EXPECT_EQ(image[8], market);
    ASSERT_EQ(directory.ApplyMarketInit(image.data(), image.size(), folder), MarketInitResult::kRebuilt);
  }
  EXPECT_GT(directory.GetStockTable(0, 1)->GetCount(), 100);

  // A subscription for two stocks and one unknown key: the reply holds the
  // two known ones, and they land in the directory.
  StockEntry31 index{}, stock{};
  ASSERT_TRUE(directory.GetIndexStock(3, index));
  ASSERT_TRUE(directory.FindStockByCode(stock, "000001", 1));
  StockKey unknown = stock.key;
  std::memcpy(unknown.code, "999999", 6);
  Bytes request = Request(HQ_REALTIME, {3, 0});
  for (const StockKey& key : {index.key, stock.key, unknown}) AppendValue(request, key);
  owner.bodies.clear();
  session.SendPacket(request.data(), static_cast<int>(request.size()));
  ASSERT_TRUE(owner.WaitFor(HQ_REALTIME));
  const Bytes& reply = *owner.Find(HQ_REALTIME);
  EXPECT_EQ(reply.size(), 6 + 2 * sizeof(QuotePushEntry));
  ASSERT_TRUE(directory.ApplyQuoteReply(reply.data(), reply.size()));
  EXPECT_GT(directory.GetQuote(index.key).last, 1000.0f);
  EXPECT_GT(directory.GetQuote(stock.key).last, 0.0f);
}

// A realtime request moves the demo market a minute, at most once a pace:
// requests sent together (a sort's answer and the subscription after it)
// then see the same minute.
TEST(HqDemo, RealtimeRequestsMoveTheMarketAtItsPace) {
  using namespace std::chrono_literals;
  const struct {
    const char* name;
    std::chrono::milliseconds pace;
    std::vector<int> minutes;
  } cases[] = {{"on every request", 0ms, {0, 1, 2}}, {"an hour's pace", 1h, {0, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DemoLink link;
    ASSERT_TRUE(link.loggedIn);
    auto& [sim, owner, session] = link.parts;
    sim.SetDemoPace(c.pace);
    StockKey key{};
    key.classCode = 1;
    std::memcpy(key.code, "600001", 6);
    Bytes request = Request(HQ_REALTIME, {1, 0});
    AppendValue(request, key);
    std::vector<int> minutes;
    for (size_t n = 0; n < c.minutes.size(); ++n) {
      owner.bodies.clear();
      session.SendPacket(request.data(), static_cast<int>(request.size()));
      ASSERT_TRUE(owner.WaitFor(HQ_REALTIME));
      const Bytes& reply = *owner.Find(HQ_REALTIME);
      ASSERT_EQ(reply.size(), 6 + sizeof(QuotePushEntry));
      minutes.push_back(ReadAt<int16_t>(reply.data(), 6));
    }
    EXPECT_EQ(minutes, c.minutes);
  }
}

// The minutes of the realtime bodies of a serial the owner received, in order.
std::vector<int> PushedMinutes(const Collector& owner, uint16_t serial) {
  std::vector<int> minutes;
  for (const Bytes& body : owner.bodies) {
    if (TypeOf(body) == HQ_REALTIME && ReadAt<uint16_t>(body.data(), 0) == serial && body.size() >= 8)
      minutes.push_back(ReadAt<int16_t>(body.data(), 6));
  }
  return minutes;
}

// With a market clock the market moves by itself and each client's last
// realtime request is answered again after every move, unasked and under
// its serial; the requests themselves leave the minute alone, so a sort
// and the quotes that follow it agree. A client that subscribed nothing
// is pushed nothing.
TEST(HqDemo, MarketClockMovesTheMarketAndPushesSubscriptions) {
  using namespace std::chrono_literals;
  StockKey key{};
  key.classCode = 1;
  std::memcpy(key.code, "600001", 6);
  Bytes subscribe = Request(HQ_REALTIME, {1, 0}, 9);
  AppendValue(subscribe, key);

  // Driven by the test: the clock's own period never passes.
  DemoLink link(1h);
  ASSERT_TRUE(link.loggedIn);
  auto& sim = link.parts.sim;
  auto& owner = link.parts.owner;
  auto& session = link.parts.session;
  Collector quiet;
  CSession other;
  quiet.session = &other;
  ASSERT_EQ(other.Open(quiet.GetHandle(), "127.0.0.1", sim.Port(), "guest", ""), 1);
  ASSERT_TRUE(quiet.WaitFor(HQ_LOGIN));
  for (int n = 0; n < 2; ++n) {
    session.SendPacket(subscribe.data(), static_cast<int>(subscribe.size()));
    ASSERT_TRUE(platform::WaitUntil([&] { return PushedMinutes(owner, 9).size() == size_t(n + 1); }, 5000));
  }
  EXPECT_EQ(PushedMinutes(owner, 9), (std::vector<int>{0, 0})) << "the first request opens the day, no more";
  sim.StepMarket();
  sim.StepMarket();
  ASSERT_TRUE(platform::WaitUntil([&] { return PushedMinutes(owner, 9).size() == 4; }, 5000));
  EXPECT_EQ(PushedMinutes(owner, 9), (std::vector<int>{0, 0, 1, 2}));
  EXPECT_EQ(owner.bodies.back().size(), 6 + sizeof(QuotePushEntry));
  EXPECT_EQ(quiet.bodies.size(), 1u) << "only its login answer";
  const size_t pushes = owner.bodies.size();
  EXPECT_NE(owner.bodies[pushes - 2], owner.bodies[pushes - 1]) << "a step before the close moves the quote";

  // At the close the market stops: further steps still push the quote, but
  // it neither moves nor trades.
  for (int step = 2; step < DemoMarket::kLastMinute + 3; ++step) sim.StepMarket();
  ASSERT_TRUE(platform::WaitUntil([&] { return owner.bodies.size() == pushes + DemoMarket::kLastMinute + 1; }, 5000));
  const std::vector<int> closing = PushedMinutes(owner, 9);
  EXPECT_EQ(closing[closing.size() - 4], DemoMarket::kLastMinute);
  EXPECT_EQ(closing.back(), DemoMarket::kLastMinute);
  for (size_t n = owner.bodies.size() - 3; n < owner.bodies.size(); ++n)
    EXPECT_EQ(owner.bodies[n], owner.bodies[n - 1]) << "push " << n << " after the close";

  // A running clock pushes with no request and no help.
  DemoLink running(20ms);
  ASSERT_TRUE(running.loggedIn);
  running.parts.session.SendPacket(subscribe.data(), static_cast<int>(subscribe.size()));
  ASSERT_TRUE(platform::WaitUntil([&] { return PushedMinutes(running.parts.owner, 9).size() >= 3; }, 5000));
  const std::vector<int> minutes = PushedMinutes(running.parts.owner, 9);
  EXPECT_LT(minutes.front(), minutes.back());
}

// The trading day a date falls on, and the market dated at it: the peer
// program dates its market at today's trading day unless told a date.
TEST(HqDemo, MarketIsDatedAtATradingDay) {
  const struct {
    int32_t date, tradingDay;
  } cases[] = {{20240108, 20240108}, {20240106, 20240105}, {20240107, 20240105}, {20220101, 20211231},
               {20240301, 20240301}, {20240302, 20240301}};
  for (const auto& c : cases) EXPECT_EQ(hqsim::DemoTradingDayOf(c.date), c.tradingDay) << c.date;

  const int32_t today = hqsim::DemoTradingDayOf(platform::TodayDateNumber());
  const auto program = sim::test::PeerProgram::Start("hqsim", {"--port", "0"});
  ASSERT_TRUE(program);
  const auto dated = sim::test::PeerProgram::Start("hqsim", {"--port", "0", "--date", "20240105"});
  ASSERT_TRUE(dated);
  for (const auto& [port, date] : {std::pair{program->Port(), today}, std::pair{dated->Port(), 20240105}}) {
    Collector owner;
    CSession session;
    owner.session = &session;
    ASSERT_EQ(session.Open(owner.GetHandle(), "127.0.0.1", port, "guest", ""), 1);
    ASSERT_TRUE(owner.WaitFor(HQ_LOGIN));
    EXPECT_EQ(ReadAt<int32_t>(owner.Find(HQ_LOGIN)->data(), 4), date);
  }
}

// Day bars and ex-rights events of a demo stock go through a session into
// the store and come back from its files, adjusted.
TEST(HqDemo, StoresHistoryAndReadsItBackAdjusted) {
  DemoLink link;
  ASSERT_TRUE(link.loggedIn);
  auto& [sim, owner, session] = link.parts;

  // A stock with events.
  const DemoMarket demo;
  StockKey key{};
  for (const StockEntry31& stock : demo.GetStocks().GetStocks()) {
    if (stock.key.classCode == 1 && !hqsim::DemoExRights(demo, stock.key).empty()) {
      key = stock.key;
      break;
    }
  }
  ASSERT_NE(key.classCode, 0);
  const std::vector<ExRightsRecord168> events = hqsim::DemoExRights(demo, key);
  ASSERT_EQ(events.size(), 2u);

  Bytes kline = Request(HQ_KLINE, Bytes(25, 0));
  WriteAt(kline.data(), 4, key);
  kline[12] = kPeriodDay;
  WriteAt<uint16_t>(kline.data(), 17, 300);  // bars asked
  Bytes exRights = Request(HQ_EXRIGHTS_EX, Bytes(12, 0));
  WriteAt(exRights.data(), 4, key);
  session.SendPacket(kline.data(), static_cast<int>(kline.size()));
  session.SendPacket(exRights.data(), static_cast<int>(exRights.size()));
  ASSERT_TRUE(owner.WaitFor(HQ_KLINE));
  ASSERT_TRUE(owner.WaitFor(HQ_EXRIGHTS_EX));

  StoreTestContext store(hollis::test::MakeTempDir("program"));
  const std::string& program = store.context.programFolder;
  ASSERT_TRUE(CDisk(store.context).MakeDataFolders(key.market));
  for (const Bytes& body : owner.bodies) ASSERT_EQ(CDisk(store.context).Save(body.data(), body.size()), 1);
  const Bytes& reply = *owner.Find(HQ_KLINE);
  const std::vector<KLineBar> sent = KLineReplyBars(reply.data(), reply.size());
  ASSERT_EQ(sent.size(), 300u);
  // Before the market trades, the history ends the day before the trading date.
  EXPECT_EQ(sent.back().time, static_cast<uint32_t>(hqsim::DemoTradingDays(demo)[hqsim::kDemoHistoryDays - 1]));
  const std::vector<KLineBar> stored = ReadKLineFile(program, key, kPeriodDay);
  ASSERT_EQ(stored.size(), sent.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    ASSERT_EQ(stored[i].time, sent[i].time);
    ASSERT_EQ(stored[i].close, sent[i].close) << i;
  }

  // The later event lies inside the stored range: bars before it come back
  // scaled by its factor, bars from it on as they are.
  uint8_t range[21] = {};
  std::memcpy(range + 4, &key, sizeof key);
  range[12] = kPeriodDay;
  const int32_t dates[2] = {static_cast<int32_t>(sent.front().time), 20991231};
  std::memcpy(range + 13, dates, sizeof dates);
  KLineBarSeries series;
  ASSERT_TRUE(LoadDayBarsWithExRights(program, range, sizeof range, series));
  const int at = series.FindBarByTime(static_cast<uint32_t>(events[1].date));
  ASSERT_GT(at, 0);
  EXPECT_TRUE(KLineBarSeries::BarHasExRights(series.GetBarFlags()[at]));
  const float f = static_cast<float>(series.GetExRightsFactor(events[1]));
  EXPECT_NEAR(f, 10.0 / 13.0, 1e-6);
  EXPECT_EQ(series.GetBar(at - 1)->close, stored[static_cast<size_t>(at - 1)].close * f);
  EXPECT_EQ(series.GetBar(at)->close, stored[static_cast<size_t>(at)].close);
}

// Week and month answers end with the open period, dated by the last day;
// bars the requester holds are left out from the newest end.
TEST(HqDemo, LongerPeriodsAndHeldBars) {
  DemoMarket market;
  const StockKey key = market.GetStocks().GetStocks()[10].key;
  const std::vector<KLineBar> days = hqsim::DemoDayBars(market, key);
  ASSERT_EQ(days.size(), static_cast<size_t>(hqsim::kDemoHistoryDays));
  auto ask = [&](uint8_t period, int32_t held, uint16_t asked) {
    Bytes request = Request(HQ_KLINE, Bytes(25, 0));
    WriteAt(request.data(), 4, key);
    request[12] = period;
    WriteAt(request.data(), 13, held);
    WriteAt(request.data(), 17, asked);
    const std::vector<hqsim::Body> answer = hqsim::AnswerDemoRequest(market, request.data(), request.size());
    return answer.size() == 1 ? KLineReplyBars(answer[0].data(), answer[0].size()) : std::vector<KLineBar>{};
  };
  for (uint8_t period : {kPeriodWeek, kPeriodMonth}) {
    const std::vector<KLineBar> bars = ask(period, 0, 1000);
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars.back().time, days.back().time);
    EXPECT_EQ(bars.back().close, days.back().close);
  }
  // Once the day trades, the open period comes as the bar of its days
  // before the trading date and that date's own bar, as a site sends it.
  DemoMarket trading;
  for (int minute = 0; minute < 30; ++minute) trading.Advance();
  const std::vector<KLineBar> tradedDays = hqsim::DemoDayBars(trading, key);
  ASSERT_EQ(tradedDays.size(), days.size() + 1);
  for (uint8_t period : {kPeriodWeek, kPeriodMonth}) {
    SCOPED_TRACE(int{period});
    Bytes request = Request(HQ_KLINE, Bytes(25, 0));
    WriteAt(request.data(), 4, key);
    request[12] = period;
    WriteAt(request.data(), 17, uint16_t{1000});
    const std::vector<hqsim::Body> answer = hqsim::AnswerDemoRequest(trading, request.data(), request.size());
    ASSERT_EQ(answer.size(), 1u);
    const std::vector<KLineBar> bars = KLineReplyBars(answer[0].data(), answer[0].size());
    ASSERT_GE(bars.size(), 2u);
    EXPECT_EQ(std::memcmp(&bars.back(), &tradedDays.back(), sizeof(KLineBar)), 0) << "the day's own bar";
    const KLineBar& before = bars[bars.size() - 2];
    EXPECT_EQ(before.time, days.back().time);
    EXPECT_EQ(before.close, days.back().close);
    KLineBarSeries rule;
    rule.SetPeriod(period);
    double volume = 0;
    for (auto day = days.rbegin(); day != days.rend() && rule.IsSamePeriod(day->time, tradedDays.back().time); ++day)
      volume += day->volume;
    EXPECT_NEAR(before.volume, volume, 1) << "the period's days before the trading date";
  }
  // Minute periods: the last days cut by the sessions, each day's bars
  // adding up to its day bar.
  const int32_t date = static_cast<int32_t>(days.back().time);
  const uint32_t close = PackMinuteTime(date / 10000, date / 100 % 100, date % 100, 15, 0);
  const struct {
    uint8_t period;
    size_t perDay;
  } minuteCases[] = {{kPeriodMin1, 240}, {kPeriodMin5, 48}, {kPeriodMin15, 16}, {kPeriodMin60, 4}, {kPeriodMin120, 2}};
  for (const auto& c : minuteCases) {
    const std::vector<KLineBar> bars = ask(c.period, 0, 5000);
    ASSERT_EQ(bars.size(), std::min<size_t>(5000, c.perDay * hqsim::kDemoMinuteDays)) << int(c.period);
    EXPECT_EQ(bars.back().time, close);
    EXPECT_EQ(bars.back().close, days.back().close);
    float volume = 0;
    for (size_t i = bars.size() - c.perDay; i < bars.size(); ++i) volume += bars[i].volume;
    EXPECT_NEAR(volume, days.back().volume, days.back().volume * 1e-4) << int(c.period);
  }

  const std::vector<KLineBar> older = ask(kPeriodDay, 10, 5);
  ASSERT_EQ(older.size(), 5u);
  EXPECT_EQ(older.back().time, days[days.size() - 11].time);

  // A chart as wide as a screen (about 200 bars of the default width) asks
  // half as many again; every period answers them all, so its chart is
  // full.
  for (uint8_t period : {kPeriodDay, kPeriodWeek, kPeriodMonth, kPeriodMin1, kPeriodMin5, kPeriodMin15,
                         kPeriodMin30, kPeriodMin60, kPeriodMin120})
    EXPECT_EQ(ask(period, 0, 300).size(), 300u) << int(period);
}

// A day's minute volumes rise and fall as trading goes, so the volume
// bars differ from minute to minute; they add up to the day's volume.
TEST(HqDemo, MinuteVolumesVary) {
  const KLineBar day{20261201, 10.0f, 10.5f, 9.8f, 10.2f, 2400000, 24000000};
  const std::vector<MinuteRecord28> minutes = hqsim::DemoDayMinutes(day, hqsim::kDemoDayMinutes, 2);
  ASSERT_EQ(minutes.size(), static_cast<size_t>(hqsim::kDemoDayMinutes));
  std::vector<float> volumes;
  float before = 0;
  for (const MinuteRecord28& m : minutes) {
    volumes.push_back(m.volume - before);
    before = m.volume;
  }
  EXPECT_EQ(before, day.volume);
  const auto [least, most] = std::minmax_element(volumes.begin(), volumes.end());
  EXPECT_GT(*least, 0);
  EXPECT_GT(*most, *least * 2) << "minute volumes spread evenly draw one flat block";
  int changes = 0;
  for (size_t i = 1; i < volumes.size(); ++i) changes += volumes[i] != volumes[i - 1];
  EXPECT_GT(changes, hqsim::kDemoDayMinutes / 2);
  // The minutes so far keep their shape while the day goes on.
  const std::vector<MinuteRecord28> morning = hqsim::DemoDayMinutes(day, 60, 2);
  EXPECT_GT(morning[1].volume - morning[0].volume, 0);
  EXPECT_NEAR((morning[1].volume - morning[0].volume) / morning[0].volume, volumes[1] / volumes[0], 0.01);
}

// Each minute's shares change hands at its price: the running amount over
// the running volume, the average price line of the intraday chart, climbs
// with a day that climbs, and the last minute's amount is the day's.
TEST(HqDemo, MinuteAmountsFollowThePrices) {
  const KLineBar day{20261201, 10.0f, 11.0f, 10.0f, 11.0f, 2400000, 25200000};
  const std::vector<MinuteRecord28> minutes = hqsim::DemoDayMinutes(day, hqsim::kDemoDayMinutes, 2);
  ASSERT_EQ(minutes.size(), static_cast<size_t>(hqsim::kDemoDayMinutes));
  EXPECT_EQ(float{minutes.back().amount}, float{day.amount});  // copies: the fields are packed
  std::vector<double> averages;
  for (const MinuteRecord28& m : minutes) averages.push_back(double{m.amount} / double{m.volume});
  EXPECT_NEAR(averages.back(), day.amount / day.volume, 1e-6);
  EXPECT_NEAR(averages.front(), 10.0, 0.1) << "the first minute's price";
  for (size_t i = 1; i < averages.size(); ++i) EXPECT_GE(averages[i], averages[i - 1] - 1e-4) << i;
  EXPECT_GT(averages.back() - averages.front(), 0.3) << "a flat average line";
}

// The day's minutes and trades follow the market's current minute; a
// past day's minutes are those of its day bar.
TEST(HqDemo, IntradayAnswers) {
  DemoMarket market;
  for (int i = 0; i < 30; ++i) market.Advance();
  const StockKey key = market.GetStocks().GetStocks()[20].key;
  QuotePushEntry now;
  ASSERT_TRUE(market.GetPushEntry(key, now));
  auto answer = [&](uint16_t type, size_t size, int16_t value, size_t valueAt) {
    Bytes request = Request(type, Bytes(size - 4, 0), 4);
    WriteAt(request.data(), 4, key);
    WriteAt(request.data(), valueAt, value);
    const std::vector<hqsim::Body> bodies = hqsim::AnswerDemoRequest(market, request.data(), request.size());
    return bodies.size() == 1 ? bodies[0] : Bytes{};
  };
  auto count = [](const Bytes& body, size_t at) {
    return body.size() >= at + 2 ? ReadAt<int16_t>(body.data(), at) : int16_t{-1};
  };

  const Bytes minute = answer(HQ_MINUTE, 18, 0, 16);
  ASSERT_EQ(count(minute, 14), 30);
  ASSERT_EQ(minute.size(), 16 + 30 * sizeof(MinuteRecord28));
  MinuteRecord28 last;
  std::memcpy(&last, minute.data() + 16 + 29 * sizeof last, sizeof last);
  EXPECT_EQ(float{last.price}, float{now.quote.last});  // copies: the fields are packed

  EXPECT_EQ(count(answer(HQ_TRACE, 18, 0, 12), 14), 30);
  const Bytes ticks = answer(HQ_TICKS, 14, 10, 12);
  EXPECT_EQ(count(ticks, 12), 10);
  EXPECT_EQ(ticks.size(), 14 + 10 * sizeof(TickRecord26));
  // The trades' cumulative count grows to the quote's, so that a push
  // after them counts on from the last one.
  int32_t before = 0;
  for (int i = 0; i < 10; ++i) {
    TickRecord26 tick;
    std::memcpy(&tick, ticks.data() + 14 + static_cast<size_t>(i) * sizeof tick, sizeof tick);
    EXPECT_GE(int32_t{tick.count}, before) << i;
    before = tick.count;
  }
  EXPECT_EQ(before, int32_t{now.quote.tradeCount});

  const Bytes past = answer(HQ_HISMINUTE, 22, 2, 16);
  ASSERT_EQ(past.size(), sizeof(HisMinuteHead) + 241 * sizeof(MinuteRecord28));
  HisMinuteHead head;
  std::memcpy(&head, past.data(), sizeof head);
  const std::vector<KLineBar> days = hqsim::DemoDayBars(market, key);
  EXPECT_EQ(static_cast<uint32_t>(head.date), days[days.size() - 3].time);
  EXPECT_EQ(head.count, 241);
  EXPECT_EQ(ReadAt<float>(past.data(), 22), float{days[days.size() - 4].close});  // the day's previous close
  EXPECT_GT(ReadAt<float>(past.data(), 26), 0);                                    // its volume base
  EXPECT_TRUE(answer(HQ_HISMINUTE, 22, 0, 16).empty());  // days back count from 1
  // The same day asked for by its date, as the chart of one past day asks.
  auto dated = [&](uint32_t date) {
    Bytes request = Request(HQ_HISMINUTE, Bytes(18, 0), 4);
    WriteAt(request.data(), 4, key);
    WriteAt(request.data(), 12, static_cast<int32_t>(date));
    const std::vector<hqsim::Body> bodies = hqsim::AnswerDemoRequest(market, request.data(), request.size());
    return bodies.size() == 1 ? bodies[0] : Bytes{};
  };
  const Bytes byDate = dated(head.date);
  ASSERT_EQ(byDate.size(), past.size());
  EXPECT_TRUE(std::equal(past.begin() + sizeof head, past.end(), byDate.begin() + sizeof head)) << "the day's minutes";
  EXPECT_EQ(ReadAt<int32_t>(byDate.data(), 12), int32_t{head.date});
  EXPECT_TRUE(dated(days.back().time).empty()) << "the trading date is no past day";
  EXPECT_TRUE(dated(19000101).empty()) << "a date before the history";
}

// Information items and a text from hqsim stored, then answered from the
// store with the text's version.
TEST(HqDemo, InformationIsStoredAndAnsweredLocally) {
  DemoLink link;
  ASSERT_TRUE(link.loggedIn);
  auto& [sim, owner, session] = link.parts;

  const DemoMarket demo;
  const StockKey key = demo.GetStocks().GetStocks()[30].key;
  Bytes index = Request(HQ_INFO_INDEX, {2, 1});
  index.resize(22);
  WriteAt(index.data(), 6, key);
  session.SendPacket(index.data(), static_cast<int>(index.size()));
  ASSERT_TRUE(owner.WaitFor(HQ_INFO_INDEX));
  const Bytes& list = *owner.Find(HQ_INFO_INDEX);
  const std::vector<InfoIndexEntry> entries = BuildInfoIndexEntries(list.data(), list.size());
  ASSERT_EQ(entries.size(), 5u);

  Bytes text = index;
  WriteAt(text.data(), 2, HQ_INFO_TEXT);
  WriteAt(text.data(), 14, entries[1].id);
  session.SendPacket(text.data(), static_cast<int>(text.size()));
  ASSERT_TRUE(owner.WaitFor(HQ_INFO_TEXT));
  EXPECT_EQ((*owner.Find(HQ_INFO_TEXT))[34], 3) << "a plain text";

  StoreTestContext store(hollis::test::MakeTempDir("program"));
  ASSERT_TRUE(std::filesystem::create_directories(
      std::filesystem::path(InfoIndexPath(store.context.programFolder, 1, 2, key)).parent_path()));
  for (const Bytes& body : owner.bodies) ASSERT_EQ(CDisk(store.context).Save(body.data(), body.size()), 1);

  WriteAt<int32_t>(text.data(), 18, 1);  // the version held
  EXPECT_TRUE(LoadInfoText(store.context, text.data(), text.size()));
  const Bytes& sent = *owner.Find(HQ_INFO_TEXT);
  ASSERT_EQ(store.replies.size(), 1u);
  const Bytes& answer = store.replies[0];
  ASSERT_GE(answer.size(), 41u);
  EXPECT_EQ(Bytes(answer.begin() + 14, answer.end()), Bytes(sent.begin() + 14, sent.end()));
}

// The history runs up to the quotes: before the market trades, the last day
// bar is the day before the trading date and closes at the previous close;
// once it trades, the trading date's bar is the quote as it stands.
TEST(HqDemo, TheDayBarOfTheTradingDateIsTheQuote) {
  DemoMarket market;
  const std::vector<StockEntry31>& stocks = market.GetStocks().GetStocks();
  const std::vector<int32_t> days = hqsim::DemoTradingDays(market);
  ASSERT_EQ(days.size(), hqsim::kDemoHistoryDays + 1u);
  EXPECT_EQ(days.back(), hqsim::DemoTradeDate(market));
  const size_t history = hqsim::kDemoHistoryDays;
  for (const StockEntry31& stock : {stocks.front(), stocks.back()}) {
    const std::vector<KLineBar> bars = hqsim::DemoDayBars(market, stock.key);
    ASSERT_EQ(bars.size(), history);
    EXPECT_EQ(bars.back().time, static_cast<uint32_t>(days[history - 1]));
    EXPECT_EQ(float{bars.back().close}, float{stock.prevClose});
  }

  for (int minute = 0; minute < 30; ++minute) market.Advance();
  for (const StockEntry31& stock : stocks) {
    SCOPED_TRACE(std::string(stock.key.code, 6) + " of market " + std::to_string(stock.key.market));
    const std::vector<KLineBar> bars = hqsim::DemoDayBars(market, stock.key);
    ASSERT_EQ(bars.size(), history + 1);
    ASSERT_EQ(bars[history - 1].close, float{stock.prevClose});  // copies: the quote fields are packed
    QuotePushEntry now;
    ASSERT_TRUE(market.GetPushEntry(stock.key, now));
    const QuoteRecord129& q = now.quote;
    const KLineBar& today = bars.back();
    ASSERT_EQ(today.time, static_cast<uint32_t>(days.back()));
    ASSERT_EQ(today.open, float{q.open});
    ASSERT_EQ(today.high, float{q.high});
    ASSERT_EQ(today.low, float{q.low});
    ASSERT_EQ(today.close, float{q.last});
    ASSERT_EQ(today.volume, float{q.volume});
    ASSERT_EQ(today.amount, float{q.amount});
  }
  // The day's one-minute bars so far add up to the quote too.
  for (const StockEntry31& stock : {stocks.front(), stocks.back()}) {
    const std::vector<KLineBar> bars = hqsim::DemoMinuteBars(market, stock.key, kPeriodMin1);
    QuotePushEntry now;
    ASSERT_TRUE(market.GetPushEntry(stock.key, now));
    float volume = 0;
    for (const KLineBar& bar : bars) {
      if (MinuteTimeDate(bar.time) == days.back()) volume += bar.volume;
    }
    EXPECT_EQ(bars.back().close, float{now.quote.last});
    EXPECT_FLOAT_EQ(volume, float{now.quote.volume});
  }
}

// A request of `size` bytes with the stock's key at 4.
Bytes KeyRequest(uint16_t type, size_t size, const StockKey& key) {
  Bytes request = Request(type, Bytes(size - 4, 0));
  WriteAt(request.data(), 4, key);
  return request;
}

template <uint8_t period>
Bytes KLineRequest(const StockKey& key) {
  Bytes request = KeyRequest(HQ_KLINE, 25, key);
  request[12] = period;
  WriteAt<uint16_t>(request.data(), 17, 1000);  // bars asked
  return request;
}

// Information requests carry vendor and kind at 4 and the key at 6.
template <uint16_t type>
Bytes InfoRequest(const StockKey& key) {
  Bytes request = Request(type, {2, 1});
  request.resize(22);
  WriteAt(request.data(), 6, key);
  WriteAt<int32_t>(request.data(), 14, 2001);  // the newest item of kind 1
  return request;
}

// The minutes of a HQ_MINUTE answer for the key.
std::vector<MinuteRecord28> DayMinutes(DemoMarket& market, const StockKey& key) {
  const Bytes request = KeyRequest(HQ_MINUTE, 18, key);
  const std::vector<hqsim::Body> answers = hqsim::AnswerDemoRequest(market, request.data(), request.size());
  if (answers.size() != 1 || answers[0].size() < 16) return {};
  const Bytes& body = answers[0];
  const size_t count = static_cast<size_t>(std::max<int16_t>(ReadAt<int16_t>(body.data(), 14), 0));
  if (body.size() != 16 + count * sizeof(MinuteRecord28)) return {};
  std::vector<MinuteRecord28> minutes(count);
  std::memcpy(minutes.data(), body.data() + 16, body.size() - 16);
  return minutes;
}

// The day's minutes are the quotes as the pushes brought them, minute by
// minute, so the chart draws the same day whenever it is opened: a request
// later in the day answers the same past minutes, each the price, volume,
// amount, book totals, buy volume and deal count its push carried, and the
// average price line (running amount over running volume) starts at the
// first minute's price.
TEST(HqDemo, PastMinutesStayAsThePushesBroughtThem) {
  DemoMarket market;
  const std::vector<StockEntry31>& stocks = market.GetStocks().GetStocks();
  const auto bond = std::find_if(stocks.begin(), stocks.end(), [](const StockEntry31& s) { return s.key.classCode == 3; });
  ASSERT_NE(bond, stocks.end());
  // An index, a share and a bond (prices of three decimals).
  const StockKey keys[] = {stocks[0].key, stocks[20].key, bond->key};
  ASSERT_EQ(keys[0].classCode, 0);
  constexpr int kEarly = 30;
  constexpr int kLate = 90;
  std::vector<std::vector<QuoteRecord129>> pushed(std::size(keys));
  std::vector<std::vector<MinuteRecord28>> early(std::size(keys));
  for (int minute = 0; minute < kLate; ++minute) {
    market.Advance();
    for (size_t k = 0; k < std::size(keys); ++k) {
      QuotePushEntry entry;
      ASSERT_TRUE(market.GetPushEntry(keys[k], entry));
      pushed[k].push_back(entry.quote);
      if (minute + 1 == kEarly) early[k] = DayMinutes(market, keys[k]);
    }
  }
  for (size_t k = 0; k < std::size(keys); ++k) {
    SCOPED_TRACE(std::string(keys[k].code, 6));
    const std::vector<MinuteRecord28> late = DayMinutes(market, keys[k]);
    ASSERT_EQ(early[k].size(), static_cast<size_t>(kEarly));
    ASSERT_EQ(late.size(), static_cast<size_t>(kLate));
    for (size_t i = 0; i < early[k].size(); ++i)
      EXPECT_EQ(std::memcmp(&early[k][i], &late[i], sizeof(MinuteRecord28)), 0) << "minute " << i << " changed";
    for (size_t i = 0; i < late.size(); ++i) {
      // Copies: the fields are packed.
      const QuoteRecord129& q = pushed[k][i];
      const MinuteRecord28 m = late[i];
      EXPECT_EQ(float{m.price}, float{q.last}) << i;
      EXPECT_EQ(float{m.volume}, float{q.volume}) << i;
      EXPECT_EQ(float{m.amount}, float{q.amount}) << i;
      if (keys[k].classCode == 0) continue;
      float bid = 0;
      float ask = 0;
      for (int level = 0; level < 5; ++level) {
        bid += q.bid[level].volume;
        ask += q.ask[level].volume;
      }
      EXPECT_EQ(float{m.bidVolume}, bid) << i;
      EXPECT_EQ(float{m.askVolume}, ask) << i;
      EXPECT_EQ(float{m.extra20.value}, float{q.buyVolume}) << i;
      EXPECT_EQ(int32_t{m.extra24.value}, int32_t{q.tradeCount}) << i;
    }
    if (keys[k].classCode == 0) continue;
    const MinuteRecord28 first = late.front();
    EXPECT_NEAR(double{first.amount} / double{first.volume}, double{first.price}, 0.0005)
        << "the average line starts at the first minute's price";
  }
}

// An index trades what its stocks trade, in its history as on the trading
// date: its past bars carry volumes of the day's scale and amounts at its
// stocks' prices, so the volume pane shows every bar and not the trading
// date's alone.
TEST(HqDemo, IndexBarsCarryTheirVolumeHistory) {
  DemoMarket market;
  for (int minute = 0; minute <= DemoMarket::kLastMinute; ++minute) market.Advance();
  const StockKey index = market.GetStocks().GetStocks()[0].key;
  ASSERT_EQ(index.classCode, 0);
  const int32_t tradeDate = hqsim::DemoTradeDate(market);
  // The trading date's bars against those before it.
  const struct {
    const char* name;
    Bytes (*make)(const StockKey&);
    bool minutes;
  } periods[] = {
      {"day", KLineRequest<kPeriodDay>, false},
      {"week", KLineRequest<kPeriodWeek>, false},
      {"5 minutes", KLineRequest<kPeriodMin5>, true},
  };
  for (const auto& period : periods) {
    SCOPED_TRACE(period.name);
    const Bytes request = period.make(index);
    const std::vector<hqsim::Body> answers = hqsim::AnswerDemoRequest(market, request.data(), request.size());
    ASSERT_EQ(answers.size(), 1u);
    const std::vector<KLineBar> bars = KLineReplyBars(answers[0].data(), answers[0].size());
    ASSERT_GT(bars.size(), 100u);
    double pastVolume = 0, pastAmount = 0, todayVolume = 0, todayAmount = 0;
    int past = 0, today = 0;
    for (const KLineBar& bar : bars) {
      ASSERT_GT(bar.volume, 0);
      ASSERT_GT(bar.amount, 0);
      const int32_t date = period.minutes ? MinuteTimeDate(bar.time) : static_cast<int32_t>(bar.time);
      const bool isToday = period.minutes ? date == tradeDate : &bar == &bars.back();
      (isToday ? todayVolume : pastVolume) += bar.volume;
      (isToday ? todayAmount : pastAmount) += bar.amount;
      ++(isToday ? today : past);
    }
    ASSERT_GT(today, 0);
    ASSERT_GT(past, 0);
    const double volumeRatio = (pastVolume / past) / (todayVolume / today);
    EXPECT_GT(volumeRatio, 0.1) << "past bars' volumes next to the trading date's";
    EXPECT_LT(volumeRatio, 10);
    // The price a share paid, past and today.
    const double priceRatio = (pastAmount / pastVolume) / (todayAmount / todayVolume);
    EXPECT_GT(priceRatio, 0.5);
    EXPECT_LT(priceRatio, 2);
  }
}

// Every answer with a packed form, packed as the site sends it when asked
// to, expands to the plain answer byte for byte: the demo market's values
// are those the wire carries.
TEST(HqDemo, PackedAnswersExpandToThePlainAnswers) {
  DemoMarket market;
  for (int minute = 0; minute < 30; ++minute) market.Advance();
  // The first and last stock of every class of both markets: indices,
  // shares, B shares, bonds and funds.
  const std::vector<StockEntry31>& stocks = market.GetStocks().GetStocks();
  std::vector<StockKey> keys;
  for (size_t i = 0; i < stocks.size(); ++i) {
    const bool first = i == 0 || stocks[i - 1].key.classCode != stocks[i].key.classCode;
    const bool last = i + 1 == stocks.size() || stocks[i + 1].key.classCode != stocks[i].key.classCode;
    if (first || last) keys.push_back(stocks[i].key);
  }
  ASSERT_EQ(keys.size(), 20u);

  using MakeRequest = Bytes (*)(const StockKey&);
  const struct {
    const char* kind;
    MakeRequest make;
  } kinds[] = {
      {"minutes", [](const StockKey& key) { return KeyRequest(HQ_MINUTE, 18, key); }},
      {"latest trades",
       [](const StockKey& key) {
         Bytes request = KeyRequest(HQ_TICKS, 14, key);
         WriteAt<int16_t>(request.data(), 12, 20);
         return request;
       }},
      {"day's trades", [](const StockKey& key) { return KeyRequest(HQ_TRACE, 18, key); }},
      {"past day's minutes",
       [](const StockKey& key) {
         Bytes request = KeyRequest(HQ_HISMINUTE, 22, key);
         WriteAt<int16_t>(request.data(), 16, 3);
         return request;
       }},
      {"day bars", KLineRequest<kPeriodDay>},
      {"week bars", KLineRequest<kPeriodWeek>},
      {"month bars", KLineRequest<kPeriodMonth>},
      {"minute bars", KLineRequest<kPeriodMin1>},
      {"hour bars", KLineRequest<kPeriodMin60>},
      {"information index", InfoRequest<HQ_INFO_INDEX>},
      {"information text", InfoRequest<HQ_INFO_TEXT>},
  };
  ReplyEncoder encoder;
  ReplyExpander expander;
  auto expectSame = [&](const Bytes& request, const std::string& what) {
    const std::vector<hqsim::Body> answers = hqsim::AnswerDemoRequest(market, request.data(), request.size());
    ASSERT_EQ(answers.size(), 1u) << what;
    const Bytes packed = encoder.Pack(answers[0]);
    ASSERT_FALSE(packed.empty()) << what;
    EXPECT_EQ(expander.Expand(packed), answers[0]) << what;
  };
  for (uint8_t id : {0, 1}) expectSame(Request(HQ_MARKET_INIT, {id, 0, 0, 0, 0}), "market " + std::to_string(id));
  // Every stock by full key, then the first hundred by slot.
  for (const size_t count : {stocks.size(), size_t{100}}) {
    Bytes request = Request(HQ_REALTIME);
    AppendValue(request, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) AppendValue(request, stocks[i].key);
    expectSame(request, "quotes of " + std::to_string(count));
  }
  for (const auto& kind : kinds) {
    for (const StockKey& key : keys) expectSame(kind.make(key), kind.kind + (" " + std::string(key.code, 6)));
  }
}

// The quote list's server sort against the demo market: a whole class and
// a list of keys each get the asked field of every stock, which the list's
// own reply handling accepts and copies.
TEST(HqDemo, SortRequestsGetTheFieldOfEveryStock) {
  DemoMarket market;
  market.Advance();
  const StockTable& all = market.GetStocks();
  StockEntry31 first;
  all.GetStock(first, 0);
  std::vector<QuoteRecord129> expected;
  std::vector<StockKey> keys;
  for (int i = 0; i < all.GetCount(); ++i) {
    StockEntry31 stock;
    all.GetStock(stock, i);
    if (stock.key.market != first.key.market || stock.key.classCode != first.key.classCode) continue;
    all.GetQuote(expected.emplace_back(), i);
    keys.push_back(stock.key);
  }
  ASSERT_GT(expected.size(), 1u);

  const Bytes marketRequest = RequestBytes(MakeSortMarketRequest(first.key.market, first.key.classCode, 16, 4));
  const auto marketAnswer = hqsim::AnswerDemoRequest(market, marketRequest.data(), marketRequest.size());
  ASSERT_EQ(marketAnswer.size(), 1u);
  std::vector<QuoteRecord129> quotes(expected.size());
  ASSERT_TRUE(ApplySortMarketReply(marketAnswer[0].data(), marketAnswer[0].size(), marketRequest, quotes));
  for (size_t i = 0; i < quotes.size(); ++i) EXPECT_EQ(float{quotes[i].last}, float{expected[i].last}) << i;

  const std::vector<StockKey> three = {keys[2], keys[0], keys[1]};
  const Bytes listRequest = BuildSortListRequest(20, 4, three);
  const auto listAnswer = hqsim::AnswerDemoRequest(market, listRequest.data(), listRequest.size());
  ASSERT_EQ(listAnswer.size(), 1u);
  std::vector<QuoteRecord129> listed(3);
  ASSERT_TRUE(ApplySortListReply(listAnswer[0].data(), listAnswer[0].size(), three, listed));
  EXPECT_EQ(float{listed[0].volume}, float{expected[2].volume});
  EXPECT_EQ(float{listed[1].volume}, float{expected[0].volume});

  const Bytes outside = RequestBytes(MakeSortMarketRequest(first.key.market, first.key.classCode, 127, 4));
  EXPECT_TRUE(hqsim::AnswerDemoRequest(market, outside.data(), outside.size()).empty());
}

// Requests the demo market cannot answer, or that are cut short, get
// nothing rather than a reply read past their end.
TEST(HqDemo, ShortAndUnknownRequestsAreNotAnswered) {
  DemoMarket market;
  const Bytes cases[] = {
      {1, 0},                                   // no head
      Request(HQ_MARKET_INIT),                      // market init without its market
      Request(HQ_MARKET_INIT, {9, 0, 0, 0, 0}),     // no such market
      Request(HQ_REALTIME, {2, 0, 1, 2, 3}),        // two keys announced, part of one sent
      Request(HQ_BROADCAST),                        // a push type
      Request(HQ_KLINE, {0, 1, '6', '0'}),          // a K-line request cut short
      Request(HQ_EXRIGHTS_EX, {0, 1, '6', '0'}),    // an ex-rights request cut short
  };
  for (const Bytes& body : cases) {
    EXPECT_TRUE(hqsim::AnswerDemoRequest(market, body.data(), body.size()).empty()) << TypeOf(body);
  }
}

// Counts and ids at the ends of their fields: the held count saturates in
// the K-line answer, and an id far from any item finds none.
TEST(HqDemo, RequestFieldsAtTheirLimits) {
  DemoMarket market;
  const StockKey key = market.GetStocks().GetStocks()[10].key;
  const struct {
    int32_t held;
    uint16_t asked;
    int32_t covered;
  } klineCases[] = {{INT32_MAX, 0xFFFF, INT32_MAX}, {INT32_MAX - 1, 1, INT32_MAX}, {INT32_MIN, 0xFFFF, INT32_MIN + 0xFFFF}};
  for (const auto& c : klineCases) {
    SCOPED_TRACE(c.held);
    Bytes request = Request(HQ_KLINE, Bytes(25, 0));
    WriteAt(request.data(), 4, key);
    request[12] = kPeriodDay;
    WriteAt(request.data(), 13, c.held);
    WriteAt(request.data(), 17, c.asked);
    const std::vector<hqsim::Body> answer = hqsim::AnswerDemoRequest(market, request.data(), request.size());
    ASSERT_EQ(answer.size(), 1u);
    ASSERT_GE(answer[0].size(), kKLineReplyHeldOffset + 4);
    EXPECT_EQ(ReadAt<int32_t>(answer[0].data(), kKLineReplyHeldOffset), c.covered);
  }
  for (const int32_t id : {INT32_MIN, INT32_MIN + 1000, INT32_MAX}) {
    Bytes text = Request(HQ_INFO_TEXT, {2, 1});
    text.resize(22);
    WriteAt(text.data(), 6, key);
    WriteAt(text.data(), 14, id);
    EXPECT_TRUE(hqsim::AnswerDemoRequest(market, text.data(), text.size()).empty()) << id;
  }
}

// The price panel's tick list and index board against hqsim: the list of a
// demo stock fills from HQ_TICKS and follows the realtime quotes; the
// board shows the market status.
TEST(HqDemo, TickListAndIndexBoardFollowTheDemoMarket) {
  DemoLink link;
  ASSERT_TRUE(link.loggedIn);
  // Plain references: a lambda below uses them (structured bindings are
  // not captured by every compiler).
  auto& owner = link.parts.owner;
  auto& session = link.parts.session;
  hollis::test::FakeFrame frame;
  for (uint8_t market : {0, 1}) {
    owner.bodies.clear();
    const Bytes request = Request(HQ_MARKET_INIT, {market, 0, 0, 0, 0});
    session.SendPacket(request.data(), static_cast<int>(request.size()));
    ASSERT_TRUE(owner.WaitFor(HQ_MARKET_INIT));
    const Bytes& image = *owner.Find(HQ_MARKET_INIT);
    ASSERT_EQ(frame.directory.ApplyMarketInit(image.data(), image.size(), frame.programFolder),
              MarketInitResult::kRebuilt);
  }
  StockEntry31 stock, index;
  frame.directory.GetStockTable(0, 1)->GetStock(stock, 0);
  ASSERT_TRUE(frame.directory.GetIndexStock(3, index));
  CBaseView view(frame);
  CMiniTraceDetailTableStock list(&view, &frame, stock);
  CDynamicTableIndex board(&view, &frame, index);
  view.AddObject(&list);
  view.AddObject(&board);
  // What the frame does with a reply: the directory first, then the view.
  const auto exchange = [&](std::vector<uint8_t> body, uint16_t type) {
    owner.bodies.clear();
    session.SendPacket(body.data(), static_cast<int>(body.size()));
    if (!owner.WaitFor(type)) return false;
    const Bytes& reply = *owner.Find(type);
    if (type == HQ_REALTIME) frame.directory.ApplyQuoteReply(reply.data(), reply.size());
    view.OnReply(reply.data(), reply.size());
    return true;
  };
  Bytes realtime = Request(HQ_REALTIME, {2, 0});
  AppendValue(realtime, stock.key);
  AppendValue(realtime, index.key);
  for (int minute = 0; minute < 12; ++minute) ASSERT_TRUE(exchange(realtime, HQ_REALTIME));
  list.SetStock(stock);  // the rows of those pushes go; the kept quote too

  view.RequestData(true);
  ASSERT_EQ(frame.requests.size(), 2u);
  ASSERT_TRUE(exchange(frame.requests[0], HQ_TICKS));
  ASSERT_EQ(list.GetRowCount(), 10);
  std::vector<std::string> row;
  list.GetRowText(0, row);
  EXPECT_EQ(row[0], "09:32") << "eleven trades up to 9:41, the first only a base";
  list.GetRowText(9, row);
  EXPECT_EQ(row[0], "09:41");
  EXPECT_EQ(list.GetLastVolume(), frame.directory.GetQuote(stock.key).volume);

  for (int push = 1; push <= 2; ++push) {
    ASSERT_TRUE(exchange(realtime, HQ_REALTIME));
    ASSERT_EQ(list.GetRowCount(), 10 + push);
    list.GetRowText(9 + push, row);
    EXPECT_EQ(row[0], push == 1 ? "09:42" : "09:43");
    EXPECT_TRUE(row[2].ends_with(" B") || row[2].ends_with(" S")) << row[2];
  }
  EXPECT_EQ(list.GetLastVolume(), frame.directory.GetQuote(stock.key).volume);

  ASSERT_TRUE(exchange(frame.requests[1], HQ_MARKET_STATUS));
  EXPECT_NE(board.GetItem(12).m_strValue, std::string(kEmptyCellMark));
  const int rising = std::atoi(board.GetItem(12).m_strValue.c_str());
  const int flat = std::atoi(board.GetItem(13).m_strValue.c_str());
  const int falling = std::atoi(board.GetItem(14).m_strValue.c_str());
  EXPECT_GT(rising + flat + falling, 0);
  EXPECT_NE(board.GetItem(0).m_strValue, std::string(kEmptyCellMark)) << "the index value from the pushes";
}

}  // namespace

// The demo site's finance tables and earnings file, asked over the link
// and read as the analysis program reads them: every share has figures
// that fit its previous close, the same on every run of the seed; a table
// the requester holds already, or one of a market without shares, is not
// sent again.
TEST(HqDemo, FinanceTablesAndEarningsFitTheSharesPrices) {
  DemoLink link;
  ASSERT_TRUE(link.loggedIn);
  auto& owner = link.parts.owner;
  auto& session = link.parts.session;
  const auto ask = [&](const Bytes& request, uint16_t type) -> Bytes {
    owner.bodies.clear();
    session.SendPacket(request.data(), static_cast<int>(request.size()));
    return owner.WaitFor(type) ? *owner.Find(type) : Bytes{};
  };
  const auto askFinance = [&](uint8_t market, uint32_t checksum) {
    const FinanceRequest9 request = MakeFinanceRequest(market, checksum);
    return ask(Bytes(reinterpret_cast<const uint8_t*>(&request), reinterpret_cast<const uint8_t*>(&request) + sizeof request),
               HQ_FINANCE);
  };

  const std::string folder = hollis::test::MakeTempDir();
  std::filesystem::create_directories(folder + "/Data/Info");
  std::filesystem::create_directories(folder + "/config");
  MarketDirectory directory;
  DemoMarket demo;
  for (uint8_t market : {0, 1}) {
    ASSERT_EQ(directory.ApplyMarketInit(demo.GetMarketInit(market).data(), demo.GetMarketInit(market).size(), folder),
              MarketInitResult::kRebuilt);
    const Bytes answer = askFinance(market, 0);
    ASSERT_GT(answer.size(), kFinanceReplyTableOffset);
    EXPECT_EQ(answer[kFinanceReplyMarketOffset], market);
    EXPECT_EQ(answer[kFinanceReplyFlagOffset], 0);
    const Bytes table(answer.begin() + kFinanceReplyTableOffset, answer.end());
    EXPECT_EQ(ReadAt<int32_t>(answer.data(), kFinanceReplyLengthOffset), static_cast<int32_t>(table.size()));
    EXPECT_EQ(table, hqsim::BuildDemoFinanceTable(DemoMarket(), market)) << "the same seed, the same table";
    EXPECT_NE(table, hqsim::BuildDemoFinanceTable(DemoMarket(DemoMarket::kDefaultSeed + 1), market));
    hollis::test::WriteFile(MarketTable::FinanceFilePath(folder, market), std::string(table.begin(), table.end()));
    ASSERT_TRUE(directory.GetMarket(market)->LoadFinanceRecords(folder));

    const Bytes current = askFinance(market, WordChecksum(table.data(), table.size()));
    ASSERT_EQ(current.size(), kFinanceReplyTableOffset) << "the requester's table is current";
    EXPECT_EQ(current[kFinanceReplyFlagOffset], 1);
  }
  const Bytes none = askFinance(9, 0);
  ASSERT_EQ(none.size(), kFinanceReplyTableOffset);
  EXPECT_EQ(none[kFinanceReplyFlagOffset], 1);

  Bytes fileRequest = Request(HQ_FILE, {0, 0, 0, 0});
  for (char c : std::string(kProfitFileName)) fileRequest.push_back(static_cast<uint8_t>(c));
  fileRequest.push_back(0);
  const Bytes fileAnswer = ask(fileRequest, HQ_FILE);
  std::string_view name;
  std::span<const uint8_t> content;
  ASSERT_TRUE(ReadFileReply(fileAnswer.data(), fileAnswer.size(), name, content));
  hollis::test::WriteFile(ProfitFilePath(folder), std::string(content.begin(), content.end()));
  for (int market : {0, 1}) directory.GetMarket(market)->LoadProfitRecords(folder);

  int shares = 0, losses = 0;
  for (int i = 0; i < demo.GetStocks().GetCount(); ++i) {
    const StockEntry31& stock = demo.GetStocks().GetStocks()[static_cast<size_t>(i)];
    const StockTable* table = directory.GetStockTable(stock.key.market, stock.key.classCode);
    ASSERT_NE(table, nullptr);
    const int at = table->FindStock(stock.key);
    FinanceRecord120 f{};
    ProfitRecord56 p{};
    ASSERT_TRUE(table->GetFinanceRecord(f, at));
    const std::string code(stock.key.code, 6);
    if (!hqsim::HasDemoFinance(stock)) {
      EXPECT_EQ(f.code[0], '\0') << code << " has no row";
      continue;
    }
    ++shares;
    ASSERT_TRUE(table->GetProfitRecord(p, at));
    SCOPED_TRACE(code);
    const hqsim::DemoFinance drawn = hqsim::DemoFinanceOf(demo, i);
    EXPECT_EQ(std::string(f.code, 6), code);
    EXPECT_FLOAT_EQ(f.totalShares, drawn.totalShares);
    EXPECT_NEAR(p.values[2], f.column12, 0.0005) << "the year's earnings in both files";
    const double price = stock.prevClose;
    if (f.column12 < 0) {
      ++losses;
    } else {
      EXPECT_GE(price / f.column12, 9.5);
      EXPECT_LE(price / f.column12, 56);
    }
    EXPECT_GT(f.adjustedNetAssetsPerShare, 0);
    EXPECT_LE(f.tradableShares, f.totalShares);
    EXPECT_GE(f.tradableShares, f.totalShares / 3);
    // The demo's day turns the float over by 0.6% to 5%.
    const double dayVolume = 100.5 * 241 * stock.GetVolumeUnit();
    EXPECT_GE(dayVolume / (f.tradableShares * 10000), 0.0059);
    EXPECT_LE(dayVolume / (f.tradableShares * 10000), 0.0501);
    EXPECT_NEAR(f.equity, f.adjustedNetAssetsPerShare * f.totalShares, f.equity * 1e-5 + 1);
    EXPECT_NEAR(f.netProfit, f.column12 * f.totalShares, std::fabs(f.netProfit) * 1e-5 + 1);
    EXPECT_NEAR(f.returnOnEquity, f.column12 / f.adjustedNetAssetsPerShare * 100, 0.01);
    EXPECT_GT(f.totalAssets, f.equity);
    EXPECT_GT(f.revenue, 0);
    EXPECT_GT(f.debtRatio, 0);
    EXPECT_LT(f.debtRatio, 100);
  }
  EXPECT_EQ(shares, 4295);
  EXPECT_GT(losses, 0);
  EXPECT_LT(losses, shares / 5);
}
