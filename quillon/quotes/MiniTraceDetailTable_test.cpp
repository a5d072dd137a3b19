#include "quillon/quotes/MiniTraceDetailTable.h"

#include "quillon/objects/BaseView.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/SchemeFonts.h"
#include "platform/qt/Gdi.h"
#include "testing/DetailReplies.h"
#include "testing/ImageProbe.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using namespace detail_test;

std::vector<std::string> Row(const CTable& table, int row) {
  std::vector<std::string> texts;
  table.GetRowText(row, texts);
  return texts;
}

// Trades one a minute from 9:30, each 100 shares at 10.50 plus i cents.
std::vector<TickRecord26> Trades(int n) {
  std::vector<TickRecord26> ticks;
  for (int i = 0; i < n; ++i) {
    const float price = 10.5f + static_cast<float>(i) / 100;
    ticks.push_back(Tick(static_cast<int16_t>(i), price, 100.f * static_cast<float>(i + 1),
                         1000.f * static_cast<float>(i + 1) + static_cast<float>(i), price - 0.01f, price + 0.01f,
                         3 * (i + 1)));
  }
  return ticks;
}

class TickLists : public ::testing::Test, public MarketFrame {
 protected:
  TickLists() : view(frame) {}
  void Load(CMiniTraceDetailTable& list, const std::vector<TickRecord26>& ticks) {
    const Bytes reply = KeyedReply(HQ_TICKS, list.GetStock().key, 12, ticks);
    list.OnReply(reply.data(), reply.size());
  }
  void Send(CMiniTraceDetailTable& list, const QuoteRecord129& q, int16_t minute) {
    const Bytes push = Push(list.GetStock().key, q, minute);
    list.OnReply(push.data(), push.size());
  }
  CBaseView view;
};

TEST_F(TickLists, ShowTheLastTenTradesAndAskForEleven) {
  CMiniTraceDetailTableStock list(&view, &frame, Stock(2, "600000"));
  list.RequestData(true);
  ASSERT_EQ(frame.requests.size(), 1u);
  EXPECT_EQ(frame.requests[0].size(), 14u);
  EXPECT_EQ(ReadAt<uint16_t>(frame.requests[0].data(), 2), HQ_TICKS);
  EXPECT_EQ(ReadAt<int16_t>(frame.requests[0].data(), 12), 11);

  Load(list, Trades(11));
  ASSERT_EQ(list.GetRowCount(), 10) << "the oldest serves as the base";
  EXPECT_EQ(Row(list, 0)[0], "09:31");
  EXPECT_EQ(list.GetLastVolume(), 1100);

  Load(list, Trades(10));
  ASSERT_EQ(list.GetRowCount(), 10);
  // The first trade counts from nothing and compares with the previous close.
  EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"09:30", "=10.50", "+1 B"}));

  // A trade without volume growth ends the loading there.
  std::vector<TickRecord26> stalled = Trades(6);
  stalled[3].volume = stalled[2].volume;
  Load(list, stalled);
  EXPECT_EQ(list.GetRowCount(), 3);
  EXPECT_EQ(list.GetLastVolume(), 1000) << "the totals stay those of the last full load";
}

TEST_F(TickLists, ShenzhenStocksShowTheNumberOfTrades) {
  CMiniTraceDetailTableStock list(&view, &frame, Stock(2, "600000"));
  EXPECT_EQ(list.GetColumnCount(), 3);
  StockEntry31 shenzhen = Stock(2, "600001");
  shenzhen.key.market = 1;
  list.SetStock(shenzhen);
  ASSERT_EQ(list.GetColumnCount(), 4);
  EXPECT_EQ(list.GetColumn(3)->GetCaption(), "笔");
  Load(list, Trades(3));
  EXPECT_EQ(Row(list, 2)[3], "3");
  list.SetStock(Stock(2, "600000"));
  EXPECT_EQ(list.GetColumnCount(), 3);
}

// The number of trades is the growth of a cumulative count. A count that
// went backwards (a server that started counting again, a push whose count
// disagrees with the loaded trades) is no number of trades: the cell shows
// the empty mark, never a negative figure, and the later ones count from
// the new total.
TEST_F(TickLists, ACountThatGoesBackwardsIsNoNumberOfTrades) {
  StockEntry31 shenzhen = Stock(2, "600001");
  shenzhen.key.market = 1;
  CMiniTraceDetailTableStock list(&view, &frame, shenzhen);
  std::vector<TickRecord26> ticks = Trades(11);  // counts 3, 6 ... 33
  ticks[6].count = 4;
  Load(list, ticks);
  ASSERT_EQ(list.GetRowCount(), 10);
  EXPECT_EQ(Row(list, 4)[3], "3");
  EXPECT_EQ(Row(list, 5)[3], std::string(kEmptyCellMark)) << "4 after 18";
  EXPECT_EQ(Row(list, 6)[3], "20") << "counted from the lower total";

  Send(list, Quote(10.6f, 1200, 12000, 21), 11);
  ASSERT_EQ(list.GetRowCount(), 11);
  EXPECT_EQ(Row(list, 10)[3], std::string(kEmptyCellMark)) << "21 after 33";
  Send(list, Quote(10.6f, 1300, 13060, 26), 12);
  ASSERT_EQ(list.GetRowCount(), 12);
  EXPECT_EQ(Row(list, 11)[3], "5");
}

// In the widths the price panel gives it, each of the four columns of a
// Shenzhen stock's list is at least as wide as its widest text and lies
// within the list; when every text fits an equal share the columns keep
// equal widths.
TEST_F(TickLists, ColumnsAreWideEnoughForTheirTexts) {
  StockEntry31 shenzhen = Stock(2, "000001");
  shenzhen.key.market = 1;
  CMiniTraceDetailTableStock list(&view, &frame, shenzhen);
  // Big trades: five-digit hands with the side mark, four-digit counts.
  std::vector<TickRecord26> ticks;
  for (int i = 0; i < 11; ++i)
    ticks.push_back(Tick(static_cast<int16_t>(i), 10.5f + static_cast<float>(i) / 100,
                         1234500.f * static_cast<float>(i + 1), 1.3e7f * static_cast<float>(i + 1), 10.49f, 10.51f,
                         1234 * (i + 1)));
  Load(list, ticks);
  ASSERT_EQ(list.GetColumnCount(), 4);
  const QFontMetrics metrics(GetSchemeQFont(frame.GetScheme(), 8));
  struct Case {
    int width;
    bool equal;
  };
  for (const Case c : {Case{180, false}, Case{220, false}, Case{400, true}}) {
    const RECT rect{0, 0, c.width, 200};
    list.SetRect(&rect);
    QImage image(c.width, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    platform::Dc dc(painter);
    list.Draw(&dc, &rect);
    for (int col = 0; col < list.GetColumnCount(); ++col) {
      const CGridColProp& column = *list.GetColumn(col);
      int widest = 0;
      for (int row = 0; row < list.GetRowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(column.GetCellText(row))));
      // The cell draws one pixel inside each side of its column.
      EXPECT_GE(column.m_rect.Width(), widest + 2) << c.width << " " << column.GetCaption();
      EXPECT_GE(column.m_rect.left, rect.left) << c.width;
      EXPECT_LE(column.m_rect.right, rect.right) << c.width;
      if (c.equal) {
        EXPECT_NEAR(column.m_rect.Width(), c.width / 4, 1) << column.GetCaption();
      }
    }
    EXPECT_EQ(list.GetColumn(3)->m_rect.right, rect.right) << c.width;
    if (c.width == 220) hollis::test::SaveScreenshot(image, "tick_list.png");
  }
}

TEST_F(TickLists, PushesAddARowWhenVolumeAndAmountGrew) {
  CMiniTraceDetailTableStock list(&view, &frame, Stock(2, "600000"));
  const RECT rect{0, 0, 200, 60};  // room for two rows or so
  list.SetRect(&rect);
  list.CalcLayout(nullptr);
  Load(list, Trades(11));
  ASSERT_EQ(list.GetRowCount(), 10);
  list.SetTopRow(0);  // the user scrolled up

  Send(list, Quote(10.6f, 1200, 12000, 40), 11);
  ASSERT_EQ(list.GetRowCount(), 11);
  EXPECT_EQ(Row(list, 10), (std::vector<std::string>{"09:41", "+10.60", "+1 B"}));
  EXPECT_EQ(list.GetTopRow() + list.GetVisibleRows(), 11) << "the newest row is in view";

  Send(list, Quote(10.6f, 1300, 12000, 41), 12);
  EXPECT_EQ(list.GetRowCount(), 11) << "the amount did not grow";
  EXPECT_EQ(list.GetLastVolume(), 1300);

  // The second pushed quote is judged against the book of the first.
  QuoteRecord129 q = Quote(10.62f, 1400, 13062, 45);
  Send(list, q, 13);
  ASSERT_EQ(list.GetRowCount(), 12);
  EXPECT_EQ(Row(list, 11)[2].front(), '+');

  // A switch of stock starts the totals again.
  list.SetStock(Stock(2, "600001"));
  EXPECT_EQ(list.GetLastVolume(), 0);
  EXPECT_EQ(list.GetLastAmount(), 0);
}

// The trades can come before the list was first laid out (a quick site
// answers before the view is drawn): the layout shows them all, and a
// later push keeps the newest in view.
TEST_F(TickLists, TradesLoadedBeforeTheFirstLayoutAreAllShown) {
  CMiniTraceDetailTableStock list(&view, &frame, Stock(2, "600000"));
  const RECT rect{0, 0, 200, 400};  // room for every trade
  list.SetRect(&rect);
  Load(list, Trades(11));
  ASSERT_EQ(list.GetRowCount(), 10);
  list.CalcLayout(nullptr);
  EXPECT_EQ(list.GetTopRow(), 0);
  EXPECT_EQ(list.GetVisibleRows(), 10);

  Send(list, Quote(10.6f, 1200, 12000, 40), 11);
  ASSERT_EQ(list.GetRowCount(), 11);
  EXPECT_EQ(list.GetTopRow(), 0);
  EXPECT_EQ(list.GetVisibleRows(), 11);
}

TEST_F(TickLists, IndexListShowsAmounts) {
  CMiniTraceDetailTableIndex list(&view, &frame, Stock(0, "000001"));
  std::vector<TickRecord26> minutes = {Tick(0, 3010, 100, 2500000), Tick(1, 2990, 300, 4000000)};
  Load(list, minutes);
  ASSERT_EQ(list.GetRowCount(), 2);
  EXPECT_EQ(Row(list, 1), (std::vector<std::string>{"09:31", "-2990.00", " 150万"}));
  Send(list, Quote(2995, 400, 4600000), 2);
  ASSERT_EQ(list.GetRowCount(), 3);
  EXPECT_EQ(Row(list, 2), (std::vector<std::string>{"09:32", "-2995.00", " 60万"}));
}

TEST_F(TickLists, FuturesListNamesEachTrade) {
  StockEntry31 contract = Stock(2, "600000");  // previous close 10.50, 100 a hand
  contract.key.market = 3;
  contract.volumeUnit = 1;
  CMiniTraceDetailTableFutures list(&view, &frame, contract);
  const std::string kNoClock(kEmptyCellMark);  // the test directory has no futures market
  ASSERT_EQ(list.GetColumnCount(), 5);
  const std::vector<TickRecord26> ticks = {
      Tick(0, 10.4f, 5, 52, 0, 0, 5),      // below the previous close, interest +5
      Tick(1, 10.4f, 10, 104, 0, 0, 0),    // interest -5
      Tick(2, 10.3f, 15, 155.5f, 0, 0, 0), // falling, interest unchanged
  };
  Load(list, ticks);
  ASSERT_EQ(list.GetRowCount(), 3);
  EXPECT_EQ(Row(list, 0), (std::vector<std::string>{kNoClock, "-10.40", "-5", "+5", "-双开"}));
  EXPECT_EQ(Row(list, 1), (std::vector<std::string>{kNoClock, "-10.40", "+5", "-5", "+双平"}));
  EXPECT_EQ(Row(list, 2), (std::vector<std::string>{kNoClock, "-10.30", "-5", "+0", "-空换"}));

  // Pushes: the first primes, the next compares with it.
  QuoteRecord129 q = Quote(10.3f, 15, 155.5f, 100);
  Send(list, q, 3);
  EXPECT_EQ(list.GetRowCount(), 3);
  q = Quote(10.35f, 18, 186.55f, 103);
  Send(list, q, 4);
  ASSERT_EQ(list.GetRowCount(), 4);
  EXPECT_EQ(Row(list, 3), (std::vector<std::string>{kNoClock, "-10.35", "+3", "+3", "+双开"}));
}

}  // namespace
