#include "quillon/techanalysis/KLineModel.h"

#include "platform/CodePage.h"
#include "quillon/formula/FormuEngine.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/market/store/KLineFiles.h"
#include "testing/DemoMarket.h"
#include "testing/QuotePeer.h"
#include "testing/TechFormulas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kTradeDate = DemoMarket::kDefaultTradeDate;

KLineRequest29 KLineRequestIn(const std::vector<uint8_t>& body) {
  KLineRequest29 request{};
  EXPECT_TRUE(ReadRequest(body.data(), body.size(), request));
  return request;
}

// A K-line reply of the stock and period holding the bars; the counts are
// those the server writes (old bars first, then the live ones).
std::vector<uint8_t> KLineReply(const StockKey& key, uint8_t period, const std::vector<KLineBar>& bars,
                                uint16_t count, uint16_t liveCount) {
  std::vector<uint8_t> reply(kKLineReplyBarOffset + bars.size() * sizeof(KLineBar), 0);
  WriteAt(reply.data(), kPacketTypeOffset, HQ_KLINE);
  std::memcpy(reply.data() + sizeof(HqPacketHead), &key, sizeof key);
  reply[kKLineReplyPeriodOffset] = period;
  WriteAt(reply.data(), kKLineReplyCountOffset, count);
  WriteAt(reply.data(), kKLineReplyCount2Offset, liveCount);
  if (!bars.empty()) std::memcpy(reply.data() + kKLineReplyBarOffset, bars.data(), bars.size() * sizeof(KLineBar));
  return reply;
}

// An extended ex-rights reply with the records.
std::vector<uint8_t> ExRightsReply(const StockKey& key, const std::vector<ExRightsRecord168>& records) {
  ExRightsReplyHead head{};
  head.type = HQ_EXRIGHTS_EX;
  head.key = key;
  head.count = static_cast<int16_t>(records.size());
  std::vector<uint8_t> reply(sizeof head + records.size() * sizeof(ExRightsRecord168));
  std::memcpy(reply.data(), &head, sizeof head);
  if (!records.empty()) std::memcpy(reply.data() + sizeof head, records.data(), records.size() * sizeof(ExRightsRecord168));
  return reply;
}

TEST(KLineModelRules, ValueBoxRecord) {
  const KLineBar bars[] = {{20240102, 10, 11, 9, 10, 500, 5000}, {20240103, 10, 12, 9.5f, 11, 600, 0}};
  struct Case {
    int index;
    double previousClose, amount, change, amplitude;
  } cases[] = {
      {0, 10, 5000, 0, 0},                        // no bar before: its own open, no percentages
      {1, 10, (12 + 9.5) / 2 * 600, 10, 25},      // no amount: the mean price times the volume
      {2, 0, 0, 0, 0},                            // outside the bars: all zero
  };
  for (const Case& c : cases) {
    const KLineBarValues record = ComputeBarValues(bars, 2, c.index);
    EXPECT_DOUBLE_EQ(record.value[4], c.previousClose) << c.index;
    EXPECT_DOUBLE_EQ(record.value[6], c.amount) << c.index;
    EXPECT_NEAR(record.value[7], c.change, 1e-9) << c.index;
    EXPECT_NEAR(record.value[8], c.amplitude, 1e-9) << c.index;
  }
  const KLineBarValues second = ComputeBarValues(bars, 2, 1);
  EXPECT_EQ(second.time, 20240103);
  const double expected[6] = {10, 12, 9.5, 11, 10, 600};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(second.value[i], expected[i]) << i;
}

TEST(KLineModelTooltips, ExRightsTooltipShowsOnlyNonZeroParts) {
  ExRightsRecord168 record;
  std::memset(&record, 0, sizeof(record));
  record.date = 20090615;
  EXPECT_EQ(ExRightsTooltip(&record), "20090615(10股)");
  record.bonusShares = 3000;
  record.cashDividend = 1250;
  EXPECT_EQ(ExRightsTooltip(&record), "20090615(10股)送3.00分红1.25");
  record.rightsShares = 2000;
  record.rightsPrice = 5500;
  EXPECT_EQ(ExRightsTooltip(&record), "20090615(10股)送3.00配2.00配价5.50分红1.25");
  EXPECT_EQ(ExRightsTooltip(nullptr), "");
}

class KLineModelTest : public ::testing::Test {
 protected:
  KLineModelTest() : stock(demo.GetStocks().GetStocks()[100]), model(engine, stock) {
    model.SetStock(stock);
    bars = hqsim::DemoDayBars(demo, stock.key);
  }

  // Asks for bars as the panel does and takes what the demo server answers.
  void Serve(const std::vector<uint8_t>& request, bool live = true) {
    for (const auto& reply : hqsim::AnswerDemoKLine(demo, request.data(), request.size()))
      model.TakeKLineReply(reply.data(), reply.size(), kTradeDate, live);
  }

  DemoMarket demo;
  CFormuEngine engine;
  StockEntry31 stock;
  CKLineModel model;
  std::vector<KLineBar> bars;
};

// Switching the period: the step codes walk the table and wrap, any other
// code stands for itself; a new period starts the bars and requests over,
// the current one keeps them.
TEST_F(KLineModelTest, PeriodSwitching) {
  struct Case {
    uint8_t current, code, expected;
    bool changes;
  } cases[] = {{1, kStepNextPeriod, 2, true},       {64, kStepNextPeriod, 128, true},
               {128, kStepNextPeriod, 1, true},     {1, kStepPreviousPeriod, 128, true},
               {2, kStepPreviousPeriod, 1, true},   {1, 16, 16, true},
               {1, 1, 1, false},                    {32, 32, 32, false},
               {3, kStepNextPeriod, 2, true}};  // a code not in the table steps from its start
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.current) * 1000 + c.code);
    model.SetPeriod(c.current);
    Serve(model.BuildKLineRequest(0));
    // The demo server answers every period of the table.
    const int held = model.GetSeries().GetCount();
    const bool served = std::find(kPeriodTable.begin(), kPeriodTable.end(), c.current) != kPeriodTable.end();
    EXPECT_TRUE(!served || held > 0);
    const uint8_t next = StepPeriodCode(c.current, c.code);
    EXPECT_EQ(next, c.expected);
    EXPECT_EQ(model.SetPeriod(next), c.changes);
    EXPECT_EQ(model.GetPeriod(), c.expected);
    EXPECT_EQ(model.GetSeries().GetPeriod(), c.expected);
    EXPECT_EQ(model.GetSeries().GetCount(), c.changes ? 0 : held);
    EXPECT_EQ(model.GetBarsHeld(), c.changes ? 0 : held);
    EXPECT_EQ(KLineRequestIn(model.BuildKLineRequest(0)).period, c.expected);
  }
}

// The requests for a stock and period: one and a half screens counted back
// from the bars held (200 or 20 before the layout is known), the ex-rights
// records with the stored file's stamp, older bars never asked twice, and
// the newest bars for the bar tables.
TEST_F(KLineModelTest, RequestsForStockAndPeriod) {
  struct Case {
    int stockIndex;
    uint8_t period;
    bool fullMode;
    int barsPerScreen;
    uint16_t asked;
  } cases[] = {{100, 1, true, 0, 200}, {100, 1, false, 0, 20}, {7, 16, true, 59, 88}, {7, 128, false, 61, 91}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stockIndex * 1000 + c.period);
    const StockEntry31 shown = demo.GetStocks().GetStocks()[c.stockIndex];
    CKLineModel fresh(engine, shown);
    fresh.SetFullMode(c.fullMode);
    fresh.SetPeriod(c.period);
    const std::vector<uint8_t> body = fresh.BuildKLineRequest(c.barsPerScreen);
    ASSERT_EQ(body.size(), sizeof(KLineRequest29));
    const KLineRequest29 request = KLineRequestIn(body);
    EXPECT_EQ(request.head.serial, 1);
    EXPECT_EQ(request.head.type, HQ_KLINE);
    EXPECT_TRUE(StockKey::IsEqual(request.key, shown.key));
    EXPECT_EQ(request.period, c.period);
    EXPECT_EQ(int32_t{request.held}, 0);
    EXPECT_EQ(uint16_t{request.asked}, c.asked);
    EXPECT_EQ(std::count(std::begin(request.reserved), std::end(request.reserved), 0), 10);
  }

  ExRightsRequest16 exRights{};
  ASSERT_TRUE(ReadRequest(model.BuildExRightsRequest(0x1234).data(), sizeof exRights, exRights));
  EXPECT_EQ(exRights.head.serial, 1);
  EXPECT_EQ(exRights.head.type, HQ_EXRIGHTS_EX);
  EXPECT_TRUE(StockKey::IsEqual(exRights.key, stock.key));
  EXPECT_EQ(exRights.stamp, 0x1234);

  Serve(model.BuildKLineRequest(0));
  ASSERT_EQ(model.GetBarsHeld(), 200);
  const std::vector<uint8_t> more = model.BuildMoreBarsRequest(59);
  EXPECT_EQ(int32_t{KLineRequestIn(more).held}, 200);
  EXPECT_EQ(uint16_t{KLineRequestIn(more).asked}, 88);
  EXPECT_EQ(int32_t{model.GetLastRequest().held}, 200);
  // While nothing came back the same request is not built again.
  EXPECT_TRUE(model.BuildMoreBarsRequest(59).empty());
  Serve(more);
  EXPECT_EQ(model.GetBarsHeld(), 288);
  EXPECT_EQ(int32_t{KLineRequestIn(model.BuildMoreBarsRequest(59)).held}, 288);

  // The bar tables take the newest bars through the first one shown, at
  // least what a first request asks, whatever older bars were asked last;
  // a reply's signed count bounds it.
  const struct {
    int barsPerScreen, barsShown;
    uint16_t asked;
  } shownCases[] = {{59, 40, 88}, {59, 288, 288}, {0, 0, 200}, {30000, 0, 32767}};
  for (const auto& c : shownCases) {
    SCOPED_TRACE(c.barsShown);
    const KLineRequest29 shown = model.BuildShownBarsRequest(c.barsPerScreen, c.barsShown);
    EXPECT_EQ(RequestBytes(shown).size(), sizeof(KLineRequest29));
    EXPECT_TRUE(StockKey::IsEqual(shown.key, stock.key));
    EXPECT_EQ(shown.period, model.GetPeriod());
    EXPECT_EQ(int32_t{shown.held}, 0);
    EXPECT_EQ(uint16_t{shown.asked}, c.asked);
  }
  EXPECT_EQ(int32_t{model.GetLastRequest().held}, 288) << "the chart's own requests stay";
}

// A reply fills the series: bars of the stock and period merge in, counts
// are cut to the bars the packet holds, only live replies add to the bars
// held, and replies of another stock or period, or cut short, are not taken.
TEST_F(KLineModelTest, ReplyFillsTheSeries) {
  const std::vector<KLineBar> last(bars.end() - 3, bars.end());
  StockKey other = stock.key;
  other.code[0] ^= 1;
  struct Case {
    const char* what;
    std::vector<uint8_t> reply;
    bool live;
    bool merged;
    int count, held;
  } cases[] = {
      {"cached", KLineReply(stock.key, 1, last, 0, 3), false, true, 3, 0},
      {"live", KLineReply(stock.key, 1, last, 1, 2), true, true, 3, 2},
      {"counts past the bytes", KLineReply(stock.key, 1, last, 500, 4000), true, true, 3, 3},
      {"another period", KLineReply(stock.key, 2, last, 0, 3), true, false, 0, 0},
      {"another stock", KLineReply(other, 1, last, 0, 3), true, false, 0, 0},
      {"cut inside its head", std::vector<uint8_t>(kKLineReplyBarOffset - 1, 0), true, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model.SetStock(stock);
    const KLineReplyTaken taken = model.TakeKLineReply(c.reply.data(), c.reply.size(), kTradeDate, c.live);
    EXPECT_EQ(taken.merged, c.merged);
    EXPECT_EQ(model.GetSeries().GetCount(), c.count);
    EXPECT_EQ(model.GetBarsHeld(), c.held);
    if (!c.merged) continue;
    EXPECT_EQ(taken.firstTime, last.front().time);
    EXPECT_EQ(taken.lastTime, last.back().time);
    EXPECT_EQ(model.GetSeries().GetBar(2)->close, last.back().close);
  }

  // The information index of the days the reply covered, ten past its last.
  model.SetStock(stock);
  const std::vector<uint8_t> reply = KLineReply(stock.key, 1, last, 0, 3);
  const KLineReplyTaken taken = model.TakeKLineReply(reply.data(), reply.size(), kTradeDate, true);
  InfoRequest22 info{};
  ASSERT_TRUE(ReadRequest(model.BuildInfoIndexRequest(7, taken).data(), sizeof info, info));
  EXPECT_EQ(info.head.type, HQ_INFO_INDEX);
  EXPECT_EQ(info.vendor, 7);
  EXPECT_EQ(info.kind, CKLineModel::kInfoKind);
  EXPECT_TRUE(StockKey::IsEqual(info.key, stock.key));
  EXPECT_EQ(int32_t{info.first}, static_cast<int32_t>(last.front().time));
  EXPECT_EQ(int32_t{info.second}, static_cast<int32_t>(last.back().time) + 10);

  // The entries the server answers mark their days; a marker's tooltip is
  // the entry of its day, none before they came.
  EXPECT_EQ(model.InfoTooltip(last.back().time), "");
  const std::vector<uint8_t> request = model.BuildInfoIndexRequest(7, taken);
  for (const auto& answer : hqsim::AnswerDemoInfoIndex(demo, request.data(), request.size()))
    EXPECT_TRUE(model.TakeInfoIndexReply(answer.data(), answer.size()));
  int count = 0;
  const InfoIndexEntry* entries = model.GetSeries().GetInfoEntries(count);
  ASSERT_GT(count, 0);
  const InfoIndexEntry& entry = entries[count - 1];
  const std::string title = platform::AnsiToUtf8(std::string(entry.title, strnlen(entry.title, sizeof entry.title)));
  ASSERT_FALSE(title.empty());
  EXPECT_EQ(model.InfoTooltip(static_cast<uint32_t>(InfoEntryDate(entry))),
            std::to_string(InfoEntryDate(entry)) + ": " + title);
}

// An ex-rights mode change recalculates every curve over the adjusted bars:
// ten bonus shares on ten halve the bars before the event going forward
// and double those from it going backward; no mode gives the raw bars back.
TEST_F(KLineModelTest, RecalculationAfterAnExRightsModeChange) {
  ASSERT_TRUE(techtest::LoadDefaultFormulas(engine));
  const std::vector<KLineBar> shown(bars.end() - 40, bars.end());
  const std::vector<uint8_t> reply = KLineReply(stock.key, 1, shown, 40, 0);
  ASSERT_TRUE(model.TakeKLineReply(reply.data(), reply.size(), kTradeDate, true).merged);
  constexpr int kEvent = 30;
  ExRightsRecord168 record{};
  record.date = static_cast<int32_t>(shown[kEvent].time);
  record.bonusShares = 10000;
  record.closeBefore = static_cast<int32_t>(shown[kEvent - 1].close * 1000);
  const std::vector<uint8_t> exRights = ExRightsReply(stock.key, {record});
  ASSERT_TRUE(model.TakeExRightsReply(exRights.data(), exRights.size()));
  model.CreateCurves(2, true);
  model.InitKLineCurves();
  for (const auto& [pane, name] : {std::pair{0, "MA"}, std::pair{1, "VOL"}}) {
    IndicatorRecord234 indicator = EmptyIndicatorRecord();
    ASSERT_TRUE(BuildIndicatorRecord(engine, name, indicator));
    model.SetIndicator(pane, name, indicator);
  }

  model.SetAdjustMode(KLineBarSeries::kAdjustNone);
  ASSERT_EQ(model.Recalculate(), 40);
  const float rawAverage = model.GetCurve(1)->GetLine(0)[39];
  struct Case {
    int mode;
    float before, after;  // the factor on closes before the event and from it
  } cases[] = {{KLineBarSeries::kAdjustForward, 0.5f, 1},
               {KLineBarSeries::kAdjustBackward, 1, 2},
               {KLineBarSeries::kAdjustNone, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    model.SetAdjustMode(c.mode);
    ASSERT_EQ(model.Recalculate(), 40);
    const CTechAnalysisCurve& kline = *model.GetCurve(0);
    ASSERT_EQ(kline.GetBarCount(), 40);
    for (int i : {0, kEvent - 1, kEvent, 39}) {
      const float factor = i < kEvent ? c.before : c.after;
      EXPECT_NEAR(kline.GetLine(1)[i], shown[i].close * factor, 0.001) << i;
    }
    // The average over the K-line follows the adjusted closes of the
    // newest bars.
    EXPECT_NEAR(model.GetCurve(1)->GetLine(0)[39], rawAverage * c.after, 0.001);
    EXPECT_EQ(model.GetDateCurve()->GetDates().back(), shown.back().time);
  }
  // A plain ex-rights reply of the stock asks for a recalculation, one of
  // another stock does not.
  std::vector<uint8_t> plain(sizeof(ExRightsReplyHead), 0);
  WriteAt(plain.data(), kPacketTypeOffset, HQ_EXRIGHTS);
  std::memcpy(plain.data() + sizeof(HqPacketHead), &stock.key, sizeof stock.key);
  EXPECT_TRUE(model.TakeExRightsReply(plain.data(), plain.size()));
  plain[sizeof(HqPacketHead) + 1] ^= 1;
  EXPECT_FALSE(model.TakeExRightsReply(plain.data(), plain.size()));
}

}  // namespace
