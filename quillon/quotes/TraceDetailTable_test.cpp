#include "quillon/quotes/TraceDetailTable.h"

#include "platform/qt/Gdi.h"
#include "quillon/objects/BaseView.h"
#include "quillon/quotes/DetailTexts.h"
#include "quillon/quotes/IndexTraceDetailTable.h"
#include "quillon/quotes/KLineDetailTable.h"
#include "quillon/uikit/FontColor.h"
#include "testing/DetailReplies.h"
#include "testing/ImageProbe.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace detail_test;
const std::string kEmpty(kEmptyCellMark);

std::vector<std::string> Row(const CTable& table, int row) {
  std::vector<std::string> texts;
  table.GetRowText(row, texts);
  return texts;
}

// A day's quote of 600000: open 10.55, high 10.90, low 10.40, latest
// 10.80, 90000 shares, 960000 yuan.
QuoteRecord129 DayQuote() {
  QuoteRecord129 q = Quote(10.8f, 90000, 960000);
  q.open = 10.55f;
  q.high = 10.9f;
  q.low = 10.4f;
  return q;
}

class DetailTables : public ::testing::Test, public MarketFrame {
 protected:
  DetailTables() : view(frame) {}
  CBaseView view;
};

// 600000: previous close 10.50, 100 shares a hand, two decimals.
TEST_F(DetailTables, TickTableJudgesEachTradeAndFollowsPushes) {
  const StockEntry31 stock = Stock(2, "600000");
  QuoteRecord129 own = Quote(10.6f, 0, 0);
  own.prevClose = 10.5f;
  own.high = 10.7f;
  own.low = 10.4f;
  SetQuote(stock.key, own);
  CTraceDetailTable table(&view, &frame, stock);
  EXPECT_EQ(float{table.GetOwnQuote().high}, 10.7f) << "the table's own quote comes from the directory";

  table.RequestData(true);
  ASSERT_EQ(frame.requests.size(), 1u);
  EXPECT_EQ(frame.requests[0].size(), 18u);
  EXPECT_EQ(ReadAt<uint16_t>(frame.requests[0].data(), 2), HQ_TRACE);
  EXPECT_TRUE(StockKey::IsEqual(ReadAt<StockKey>(frame.requests[0].data(), 4), stock.key));

  const std::vector<TickRecord26> ticks = {
      Tick(0, 10.6f, 1000, 10600, 10.59f, 10.61f, 5),   // above the previous close: bought
      Tick(1, 10.61f, 1500, 15905, 10.60f, 10.62f, 9),  // at the ask before it
      Tick(2, 10.61f, 2000, 21210, 10.60f, 10.62f, 15), // at the mid before it
  };
  table.OnReply(KeyedReply(HQ_TRACE, market_test::Key(0, 2, "600001"), 14, ticks).data(),
                KeyedReply(HQ_TRACE, market_test::Key(0, 2, "600001"), 14, ticks).size());
  EXPECT_EQ(table.GetRowCount(), 0) << "another stock's trades";
  const Bytes reply = KeyedReply(HQ_TRACE, stock.key, 14, ticks);
  table.OnReply(reply.data(), reply.size());
  ASSERT_EQ(table.GetRowCount(), 3);
  EXPECT_EQ(Row(table, 0), (std::vector<std::string>{"09:30", "+10.60", "+10.600", "+10 B", "+10", "5"}));
  EXPECT_EQ(Row(table, 1), (std::vector<std::string>{"09:31", "+10.61", "+10.610", "+5 B", "+5", "4"}));
  EXPECT_EQ(Row(table, 2), (std::vector<std::string>{"09:32", "+10.61", "+10.610", "+5 B", kEmpty, "6"}));

  // The first push only primes; the next counts from the last trade.
  QuoteRecord129 q = Quote(10.62f, 2500, 26520, 30);
  q.bid[0].price = 10.61f;
  q.ask[0].price = 10.63f;
  const Bytes first = Push(stock.key, q, 3);
  table.OnReply(first.data(), first.size());
  EXPECT_EQ(table.GetRowCount(), 3);
  table.OnReply(first.data(), first.size());
  EXPECT_EQ(table.GetRowCount(), 3) << "the volume did not grow";
  const Bytes next = Push(stock.key, Quote(10.6f, 3000, 31820, 40), 4);
  table.OnReply(next.data(), next.size());
  ASSERT_EQ(table.GetRowCount(), 4);
  EXPECT_EQ(Row(table, 3), (std::vector<std::string>{"09:34", "+10.60", "+10.600", "-10 S", "--5", "25"}));

  // A count below the last one is no number of trades.
  const Bytes behind = Push(stock.key, Quote(10.6f, 3500, 37120, 32), 5);
  table.OnReply(behind.data(), behind.size());
  ASSERT_EQ(table.GetRowCount(), 5);
  EXPECT_EQ(Row(table, 4).back(), kEmpty);

  // A new stock starts from nothing.
  table.SetStock(Stock(2, "600001"));
  EXPECT_EQ(table.GetRowCount(), 0);
  EXPECT_EQ(table.GetCodeText(), "600001");
}

TEST_F(DetailTables, IndexTableAddsARowOnlyWhenTheVolumeGrew) {
  const StockEntry31 index = Stock(0, "000001");  // previous close 3000
  CIndexTraceDetailTable table(&view, &frame, index, 0);
  std::vector<TickRecord26> records = {Tick(0, 3030, 100, 2000000), Tick(1, 3031, 100.5f, 2100000),
                                       Tick(2, 2970, 300, 500000)};
  records[0].extra1.index = {12, {}};
  records[0].extra2.index = {7, {}};
  const Bytes reply = KeyedReply(HQ_TRACE, index.key, 14, records);
  table.OnReply(reply.data(), reply.size());
  ASSERT_EQ(table.GetRowCount(), 2);
  EXPECT_EQ(Row(table, 0),
            (std::vector<std::string>{"09:30", "+3030.00", "+30.00", "+1.00", "12", "7", "200", "100", "100"}));
  EXPECT_EQ(Row(table, 1)[6], "50.00");
  EXPECT_EQ(Row(table, 1)[8], "200");

  QuoteRecord129 q = Quote(3000, 300, 600000);
  const Bytes same = Push(index.key, q, 3);
  table.OnReply(same.data(), same.size());
  EXPECT_EQ(table.GetRowCount(), 2) << "equal volume";
  q.volume = 450;
  WriteAt(reinterpret_cast<uint8_t*>(&q), 48, int32_t{20});
  WriteAt(reinterpret_cast<uint8_t*>(&q), 52, int32_t{30});
  const Bytes grew = Push(index.key, q, 4);
  table.OnReply(grew.data(), grew.size());
  ASSERT_EQ(table.GetRowCount(), 3);
  EXPECT_EQ(Row(table, 2), (std::vector<std::string>{"09:34", "=3000.00", "  －  ", "  －  ", "20", "30", "60.00",
                                                     "450", "150"}));

  // Without a previous close there is no percentage.
  StockEntry31 noReference = index;
  noReference.prevClose = 0;
  table.SetStock(noReference);
  table.OnReply(reply.data(), reply.size());
  EXPECT_EQ(Row(table, 0)[3], kEmpty);

  // A composite index's cumulative volume passes what an int holds, and
  // the first push is measured from nothing.
  table.SetStock(index);
  const Bytes big = Push(index.key, Quote(3000, 3.2e9f, 600000), 5);
  table.OnReply(big.data(), big.size());
  ASSERT_EQ(table.GetRowCount(), 1);
  EXPECT_EQ(Row(table, 0)[7], "3200000000");
  EXPECT_EQ(Row(table, 0)[8], "3200000000");
}

// Each detail table asks with the cache flag it is given: the store may
// answer a first request, a refresh goes to the server alone.
TEST_F(DetailTables, RequestsCarryTheCacheFlagTheyAreGiven) {
  const StockEntry31 stock = Stock(2, "600000");
  CTraceDetailTable ticks(&view, &frame, stock);
  CIndexTraceDetailTable minutes(&view, &frame, Stock(1, "000001"), 0);
  CKLineDetailTable bars(&view, &frame, stock);
  const Bytes day = BarRequest(stock.key, kBarDay);
  bars.SetBar(day.data(), day.size());
  ASSERT_EQ(frame.requestsFromCache, std::vector<bool>{true}) << "a new bar is asked with the cache";
  for (CBaseObject* table : std::initializer_list<CBaseObject*>{&ticks, &minutes, &bars}) {
    for (bool useCache : {false, true}) {
      frame.requests.clear();
      frame.requestsFromCache.clear();
      table->RequestData(useCache);
      EXPECT_EQ(frame.requestsFromCache, std::vector<bool>{useCache});
    }
  }
}

TEST_F(DetailTables, BarTableFoldsPushesIntoTheLastBar) {
  const StockEntry31 stock = Stock(2, "600000");
  CKLineDetailTable table(&view, &frame, stock);
  const Bytes day = BarRequest(stock.key, kBarDay);
  table.SetBar(day.data(), day.size());
  ASSERT_EQ(frame.requests.size(), 1u);
  EXPECT_EQ(frame.requests[0], day);

  const Bytes bars = KeyedReply(HQ_KLINE, stock.key, 21, std::vector<KLineBar>{Bar(20240104, 10.5f, 1000), Bar(20240105, 10.6f, 500)});
  Bytes otherPeriod = bars;
  otherPeriod[12] = kBarWeek;
  table.OnReply(otherPeriod.data(), otherPeriod.size());
  EXPECT_EQ(table.GetRowCount(), 0);
  Bytes dayBars = bars;
  dayBars[12] = kBarDay;
  table.OnReply(dayBars.data(), dayBars.size());
  ASSERT_EQ(table.GetRowCount(), 2);
  EXPECT_EQ(Row(table, 1)[0], "20240105");

  // Today's bar is replaced by the day's figures.
  const Bytes push = Push(stock.key, DayQuote(), 30);
  table.OnReply(push.data(), push.size());
  ASSERT_EQ(table.GetRowCount(), 2);
  EXPECT_EQ(Row(table, 1), (std::vector<std::string>{"20240105", "+10.55", "+10.90", "-10.40", "+10.80", "900", "96.00"}));

  // Five-minute bars: pushes inside one period update the last row, the
  // next period appends one. Volumes count from today's loaded bars.
  const Bytes five = BarRequest(stock.key, kBarMin5);
  table.SetBar(five.data(), five.size());
  Bytes fiveBars = KeyedReply(HQ_KLINE, stock.key, 21,
                              std::vector<KLineBar>{Bar(PackMinuteTime(2024, 1, 4, 15, 0), 10.5f, 5000),
                                                    Bar(PackMinuteTime(2024, 1, 5, 9, 35), 10.6f, 100)});
  fiveBars[12] = kBarMin5;
  table.OnReply(fiveBars.data(), fiveBars.size());
  ASSERT_EQ(table.GetRowCount(), 2);
  const struct {
    int16_t minute;
    float volume;
    int rows;
    const char* volumeText;
  } pushes[] = {{12, 500, 3, "4"}, {13, 800, 3, "7"}, {20, 1000, 4, "2"}};
  for (const auto& p : pushes) {
    const Bytes b = Push(stock.key, Quote(10.7f, p.volume, p.volume * 10.7f), p.minute);
    table.OnReply(b.data(), b.size());
    EXPECT_EQ(table.GetRowCount(), p.rows) << p.minute;
    EXPECT_EQ(Row(table, table.GetRowCount() - 1)[5], p.volumeText) << p.minute;
  }
}

// A quote folded into the bar table as its period says: a bar that the
// quote starts takes the day's open, high and low (a minute bar only the
// latest price), and a week or month bar takes the day in without losing
// its own open or counting the day's trading twice. Trading date Friday
// 5 January 2024; the push carries the day's quote.
TEST_F(DetailTables, BarTableStartsAndWidensBarsFromTheDaysQuote) {
  const StockEntry31 stock = Stock(2, "600000");
  const auto bar = [](uint32_t time, float close, float volume) { return Bar(time, close, volume); };
  const struct Case {
    const char* name;
    uint8_t period;
    std::vector<KLineBar> loaded;  // the answer before the push; none when empty
    float volumeBefore;            // the directory's day volume when the answer came
    int rows;
    std::vector<std::string> last;  // the last row after the push, without its time
  } cases[] = {
      {"a day push before the answer", kBarDay, {}, 0, 1, {"+10.55", "+10.90", "-10.40", "+10.80", "900", "96.00"}},
      {"a day push after yesterday's bar", kBarDay, {bar(20240104, 10.5f, 5000)}, 0, 2,
       {"+10.55", "+10.90", "-10.40", "+10.80", "900", "96.00"}},
      {"the month's first day", kBarMonth, {bar(20231229, 10.5f, 5000)}, 0, 2,
       {"+10.55", "+10.90", "-10.40", "+10.80", "900", "96.00"}},
      {"a week without today", kBarWeek, {bar(20231229, 10.2f, 7000), bar(20240104, 10.5f, 5000)}, 0, 2,
       {"=10.50", "+10.90", "-10.40", "+10.80", "950", "101"}},
      {"the open week as its days before today and today's first 60000 shares", kBarWeek,
       {bar(20231229, 10.2f, 7000), bar(20240104, 10.5f, 5000), bar(20240105, 10.6f, 60000)}, 60000, 2,
       {"=10.50", "+10.90", "-10.40", "+10.80", "950", "101"}},
      {"a week that starts today", kBarWeek, {bar(20231229, 10.2f, 7000), bar(20240105, 10.6f, 60000)}, 60000, 2,
       {"+10.60", "+10.90", "-10.40", "+10.80", "900", "96.00"}},
      {"a five-minute push before the answer", kBarMin5, {}, 0, 1,
       {"+10.80", "+10.80", "+10.80", "+10.80", "900", "96.00"}},
  };
  for (const Case& c : cases) {
    SetQuote(stock.key, Quote(10.6f, c.volumeBefore, c.volumeBefore * 32 / 3));
    CKLineDetailTable table(&view, &frame, stock);
    const Bytes request = BarRequest(stock.key, c.period);
    table.SetBar(request.data(), request.size());
    if (!c.loaded.empty()) {
      Bytes answer = KeyedReply(HQ_KLINE, stock.key, 21, c.loaded);
      answer[12] = c.period;
      table.OnReply(answer.data(), answer.size());
    }
    const Bytes push = Push(stock.key, DayQuote(), 30);
    table.OnReply(push.data(), push.size());
    ASSERT_EQ(table.GetRowCount(), c.rows) << c.name;
    std::vector<std::string> last = Row(table, c.rows - 1);
    if (c.period != kBarMin5) {
      EXPECT_EQ(last.front(), "20240105") << c.name;
    }
    last.erase(last.begin());
    EXPECT_EQ(last, c.last) << c.name;
  }
}

TEST_F(DetailTables, TickDetailScreenshot) {
  const StockEntry31 stock = Stock(2, "600000");
  CTraceDetailTable table(&view, &frame, stock);
  std::vector<TickRecord26> ticks;
  float volume = 0, amount = 0;
  for (int i = 0; i < 40; ++i) {
    const float price = 10.5f + static_cast<float>((i * 7) % 11 - 5) / 100;
    const float traded = static_cast<float>(100 * (1 + i % 5));
    volume += traded;
    amount += traded * price;
    ticks.push_back(Tick(static_cast<int16_t>(i), price, volume, amount, price - 0.01f, price + 0.01f, i * 3));
  }
  const Bytes reply = KeyedReply(HQ_TRACE, stock.key, 14, ticks);
  table.OnReply(reply.data(), reply.size());
  const RECT rect{0, 0, 720, 420};
  const QImage image = hollis::test::PaintObject(table, rect);
  ASSERT_TRUE(hollis::test::SaveScreenshot(image, "tick_details.png"));
  // The title band shows the code in its colour left of the middle and the
  // title right of it; the first block's time column holds its times.
  CFontColor& scheme = frame.GetScheme();
  const RECT title = table.GetTitleRect();
  const int middle = (title.left + title.right) / 2;
  EXPECT_GT(hollis::test::CountPixels(image, RECT{middle - 80, title.top, middle, title.bottom}, scheme.GetColor(44),
                                      hollis::test::kTextTolerance),
            5);
  EXPECT_GT(hollis::test::CountPixels(image, RECT{middle, title.top, middle + 120, title.bottom},
                                      scheme.GetColor(CTable::kColourTitle), hollis::test::kTextTolerance),
            5);
  const RECT time = table.GetColumn(0)->m_rect;
  const RECT cells = table.GetCellRect();
  EXPECT_GT(hollis::test::CountPixels(image, RECT{time.left, cells.top, time.right, cells.top + 3 * table.GetRowHeight()},
                                      scheme.GetColor(42), hollis::test::kTextTolerance),
            5);
  EXPECT_GT(table.GetTotalBlocks(), 1) << "forty rows wrap into blocks";
}

}  // namespace
