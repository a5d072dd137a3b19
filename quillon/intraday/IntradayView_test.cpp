// The intraday view against the quote peer: requests go out through a real
// quote session to hqsim, and its replies and quotes come back to the view.
#include "quillon/intraday/IntradayView.h"
#include "quillon/intraday/MulListView.h"
#include "quillon/intraday/OverlayFile.h"
#include "quillon/intraday/RealAnaView.h"
#include "quillon/quotes/DynamicTable.h"
#include "quillon/quotes/MiniTraceDetailTable.h"

#include "common/SessionEvents.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/MessageWindow.h"
#include "quillon/market/link/Session.h"
#include "quillon/objects/BaseTable.h"
#include "quillon/objects/GridColProp.h"
#include "quillon/uikit/FontColor.h"
#include "testing/DemoDirectory.h"
#include "testing/FakeFrame.h"
#include "testing/ImageProbe.h"
#include "testing/ObjectMouse.h"
#include "testing/QuotePeer.h"
#include "testing/WaitStretch.h"

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

using hollis::test::CountPixels;
using hollis::test::PixelAt;
using hollis::test::FakeFrame;
using hollis::test::SaveScreenshot;

constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;

// A main frame whose quote requests reach hqsim through a quote session
// and whose replies go to one view.
struct SiteFrame : FakeFrame, platform::MessageWindow {
  hqsim::HqSim sim;
  CSession session;
  CBaseView* view = nullptr;
  std::map<std::uint16_t, int> replies;  // replies taken, by type
  bool connected = false;

  SiteFrame() {
    sim.ServeDemo();
    EXPECT_TRUE(sim.Start());
    EXPECT_EQ(session.Open(GetHandle(), "127.0.0.1", sim.Port(), "guest", "text"), 1);
    EXPECT_TRUE(platform::WaitUntil([&] { return connected; }, kWaitMs));
  }
  platform::LRESULT WindowProc(std::uint32_t message, platform::WPARAM code, platform::LPARAM) override {
    if (message != WM_SESSION_NOTIFY) return 0;
    if (code == EV_ON_CONNECT) connected = true;
    if (code != EV_ON_RECEIVE || session.GetBodyLength() < 4) return 0;
    ++replies[ReadAt<std::uint16_t>(session.GetBody(), 2)];
    if (view) view->OnReply(session.GetBody(), static_cast<std::size_t>(session.GetBodyLength()));
    return 0;
  }
  void SendRequest(std::vector<std::uint8_t>& body, bool) override {
    WriteAt(body.data(), 0, std::uint16_t{1});
    session.SendPacket(body.data(), static_cast<int>(body.size()));
  }
  // Loads the demo market's directory and lets the peer's market trade
  // for some minutes; false when the directory cannot be loaded.
  bool TradeDemo(const DemoMarket& demo, StockEntry31& first, int minutes) {
    if (!hollis::test::LoadDemoDirectory(directory, programFolder, demo, first)) return false;
    for (int i = 0; i < minutes; ++i) Push(first.key);
    return true;
  }
  // Moves the peer's market a minute on; its answer is the stock's quote.
  void Push(const StockKey& key) {
    std::vector<std::uint8_t> body;
    AppendValue(body, std::uint16_t{1});
    AppendValue(body, HQ_REALTIME);
    AppendValue(body, std::uint16_t{1});
    AppendValue(body, key);
    const int before = replies[HQ_REALTIME];
    session.SendPacket(body.data(), static_cast<int>(body.size()));
    EXPECT_TRUE(platform::WaitUntil([&] { return replies[HQ_REALTIME] > before; }, kWaitMs));
  }
};

bool DaysFilled(const CChartTrend& chart) {
  for (int day = 1; day < chart.GetDayCount(); ++day)
    if (chart.GetDayDate(day) == 0 || chart.GetRefPrice(day) == 0) return false;
  return true;
}

// The y at which a pane's series puts a value, as the panes draw it.
int SeriesY(const CChart& pane, double maximum, double minimum, double value) {
  const RECT& plot = pane.GetPlotRect();
  return static_cast<int>(plot.bottom + 0.5 - (value - minimum) * plot.Height() / (maximum - minimum));
}

// Whether the colour lies within a pixel of the point.
bool ColourNear(const QImage& image, int x, int y, COLORREF colour) {
  return CountPixels(image, RECT{x - 1, y - 1, x + 2, y + 2}, colour) > 0;
}

TEST(IntradayView, FillsFromThePeerAndFollowsItsQuotes) {
  SiteFrame frame;
  StockEntry31 stock;
  ASSERT_TRUE(hollis::test::LoadDemoDirectory(frame.directory, frame.programFolder, DemoMarket(), stock));
  for (int i = 0; i < 60; ++i) frame.Push(stock.key);  // the market trades an hour

  CIntradayView view(frame);
  frame.view = &view;
  view.resize(900, 640);
  // Opened as the frame opens a view: the stock it is opened with.
  StockTable opened;
  opened.AddStock(stock);
  view.OnInitialUpdate(&opened, nullptr);
  EXPECT_GT(view.GetObjects().size(), 4u);  // the chart, its panes and labels stay
  CChartStockTrend& chart = *view.GetStockChart();
  ASSERT_TRUE(platform::WaitUntil([&] { return chart.GetMinuteCount() > 0; }, kWaitMs));
  EXPECT_EQ(chart.GetMinuteCount(), 60);
  EXPECT_EQ(chart.GetRefPrice(0), float{stock.prevClose});
  EXPECT_GT((*chart.GetMinuteVolumeSeries(0))[10], 0);
  // The average line runs with the day: at every minute the running amount
  // over the running volume, which the minutes' prices and volumes make up
  // to the scale of the day's amount.
  {
    const Series& prices = *chart.GetPriceSeries(0);
    const Series& volumes = *chart.GetMinuteVolumeSeries(0);
    const Series& averages = *chart.GetAverageSeries(0);
    std::vector<double> running;
    double paid = 0, traded = 0;
    for (size_t minute = 0; minute < 60; ++minute) {
      paid += prices[minute] * volumes[minute];
      traded += volumes[minute];
      running.push_back(paid / traded);
    }
    const double scale = averages[59] / running[59];
    for (size_t minute = 0; minute < 60; ++minute)
      EXPECT_NEAR(averages[minute], running[minute] * scale, running[minute] * 0.0005) << minute;
  }

  // Three days: the two past days come from history-minute replies.
  view.HandleKeyDown('3', kKeyControl);
  ASSERT_EQ(chart.GetDayCount(), 3);
  ASSERT_TRUE(platform::WaitUntil([&] { return DaysFilled(chart); }, kWaitMs));
  EXPECT_GT(chart.GetDayDate(0), chart.GetDayDate(1));
  EXPECT_GT(chart.GetDayDate(1), chart.GetDayDate(2));
  EXPECT_GT((*chart.GetPriceSeries(2))[240], 0);

  // A quote of the next minute extends today.
  frame.Push(stock.key);
  EXPECT_EQ(chart.GetMinuteCount(), 61);
  EXPECT_GT((*chart.GetPriceSeries(0))[60], 0);

  // Eleven days and back to one.
  view.HandleKeyDown(0xC0, kKeyControl);
  ASSERT_EQ(chart.GetDayCount(), 11);
  ASSERT_TRUE(platform::WaitUntil([&] { return DaysFilled(chart); }, kWaitMs));
  view.HandleKeyDown('1', kKeyControl);
  EXPECT_EQ(chart.GetDayCount(), 1);
  EXPECT_EQ(chart.GetMinuteCount(), 61);

  // The picture: the price and average lines and the volume bars where
  // the panes' scales put them.
  view.show();
  QCoreApplication::processEvents();
  view.grab();  // the first paint lays the panes out
  const QImage image = view.grab().toImage();
  ASSERT_TRUE(SaveScreenshot(image, "intraday_chart.png"));

  const CChartTrace& price = *chart.GetPricePane();
  const Series& prices = *chart.GetPriceSeries(0);
  const Series& averages = *chart.GetAverageSeries(0);
  int priceHits = 0, averageHits = 0;
  for (int minute = 5; minute < 60; minute += 5) {
    const int x = chart.GetMinuteX(minute, 0);
    const size_t at = static_cast<size_t>(minute);
    priceHits += ColourNear(image, x, SeriesY(price, price.GetMaximum(), price.GetMinimum(), prices[at]),
                            frame.GetScheme().GetColor(CChartTrace::kColourPrice));
    averageHits += ColourNear(image, x, SeriesY(price, price.GetMaximum(), price.GetMinimum(), averages[at]),
                              frame.GetScheme().GetColor(CChartTrace::kColourAverage));
  }
  EXPECT_GE(priceHits, 9);
  EXPECT_GE(averageHits, 9);

  const CChartChengJiao& volume = *chart.GetVolumePane();
  const Series& volumes = *chart.GetMinuteVolumeSeries(0);
  int barHits = 0;
  for (int minute = 1; minute < 60; ++minute) {
    const size_t at = static_cast<size_t>(minute);
    const int top = SeriesY(volume, volume.GetMaximum(), 0, volumes[at]);
    const int bottom = volume.GetPlotRect().bottom - 1;
    if (volumes[at] <= 0 || bottom - top < 3) continue;
    const COLORREF colour = prices[at] < prices[at - 1] ? frame.GetScheme().GetColor(CChartChengJiao::kColourDown)
                                                        : frame.GetScheme().GetColor(CChartChengJiao::kColourUp);
    barHits += CountPixels(image, RECT{chart.GetMinuteX(minute, 0), top + 1, chart.GetMinuteX(minute, 0) + 1, bottom},
                           colour) > 0;
  }
  EXPECT_GE(barHits, 20);
  frame.view = nullptr;
}

// The value box and the cursor labels after a click on a minute the market
// has not traded yet: the box shows that minute's time and nothing
// reckoned from a zero price, which would read as the whole price lost.
// A click on a traded minute first shows its figures.
TEST(IntradayView, NoFigureAtAMinuteNotYetTraded) {
  struct Case {
    const char* what;
    bool index;        // the index view over an index
    int days;          // day columns (Ctrl+digit)
    bool percentAxis;  // Ctrl+P before the click: the labels show the minute's price
  };
  const Case cases[] = {
      {"stock chart", false, 1, false},
      {"index chart", true, 1, false},
      {"several days", false, 2, false},
      {"percent axis", false, 1, true},
  };
  const std::string mark(kEmptyCellMark);
  constexpr int kTraded = 30;
  for (const Case& c : cases) {
    SiteFrame frame;
    StockEntry31 stock;
    DemoMarket demo;
    ASSERT_TRUE(frame.TradeDemo(demo, stock, kTraded)) << c.what;
    if (c.index) {
      ASSERT_TRUE(frame.directory.GetIndexStock(3, stock)) << c.what;
    }
    CIntradayView view(frame, nullptr, c.index ? CIntradayView::kIndexKind : CIntradayView::kKind);
    frame.view = &view;
    view.resize(900, 640);
    view.ShowStock(&stock);
    CChartTrend& chart = view.GetChart();
    ASSERT_TRUE(platform::WaitUntil([&] { return chart.GetMinuteCount() >= kTraded; }, kWaitMs)) << c.what;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view)) << c.what;
    if (c.days > 1) {
      QTest::keyClick(&view, static_cast<Qt::Key>(Qt::Key_0 + c.days), Qt::ControlModifier);
      ASSERT_EQ(chart.GetDayCount(), c.days) << c.what;
      ASSERT_TRUE(platform::WaitUntil([&] { return DaysFilled(chart); }, kWaitMs)) << c.what;
    }
    view.grab();  // the first paint lays the panes out
    const RECT pane = chart.GetPricePane()->GetPlotRect();
    const int y = (pane.top + pane.bottom) / 2 - 10;
    CBoxTable& box = *chart.GetValueBox();
    const int minutes = chart.GetMinuteCount();

    // The oldest day's tenth minute traded.
    hollis::test::ClickView(view, QPoint(chart.GetMinuteX(10, c.days - 1), y));
    ASSERT_TRUE(box.IsVisible()) << c.what;
    EXPECT_NE(box.GetItem(1).m_strValue, mark) << c.what << ": the price of a traded minute";
    EXPECT_NE(chart.GetLeftLabel()->GetText(), mark) << c.what;

    if (c.percentAxis) QTest::keyClick(&view, Qt::Key_P, Qt::ControlModifier);
    hollis::test::ClickView(view, QPoint(chart.GetMinuteX(minutes + 60, 0), y));
    ASSERT_TRUE(box.IsVisible()) << c.what;
    EXPECT_EQ(chart.GetFrame().cursorDay, 0) << c.what;
    EXPECT_GE(chart.GetFrame().cursorMinute, minutes) << c.what << ": past the minutes traded";
    EXPECT_NE(box.GetItem(0).m_strValue, mark) << c.what << ": the minute's time";
    for (int i = 1; i < box.GetItemCount(); ++i)
      EXPECT_EQ(box.GetItem(i).m_strValue, mark) << c.what << ": item " << i << " " << box.GetItem(i).m_strCaption;
    if (c.percentAxis) {
      EXPECT_EQ(chart.GetLeftLabel()->GetText(), mark) << c.what;
      EXPECT_EQ(chart.GetRightLabel()->GetText(), mark) << c.what;
    } else {
      EXPECT_NE(chart.GetLeftLabel()->GetText(), mark) << c.what << ": the price at the mouse";
    }
    if (!c.index && c.days == 1 && !c.percentAxis) {
      ASSERT_TRUE(SaveScreenshot(view.grab().toImage(), "value_box_untraded_minute.png"));
    }
    frame.view = nullptr;
  }
}

// The picture of a price line in a colour: how many of the minutes show
// the colour where the pane's scale puts their price (scaled by factor).
int LineHits(const QImage& image, const CChartTrend& chart, const Series& prices, double factor, COLORREF colour,
             int minutes) {
  const CChartTrace& pane = *chart.GetPricePane();
  int hits = 0;
  for (int minute = 5; minute < minutes; minute += 5) {
    const double value = prices[static_cast<size_t>(minute)] * factor;
    hits += ColourNear(image, chart.GetMinuteX(minute, 0), SeriesY(pane, pane.GetMaximum(), pane.GetMinimum(), value),
                       colour);
  }
  return hits;
}

// Pixels of the rectangle that differ from the colour.
int CountOther(const QImage& image, const RECT& rect, COLORREF colour) {
  return rect.Width() * rect.Height() - CountPixels(image, rect, colour);
}

TEST(IntradayView, AnalysisViewShowsChartAndPanel) {
  SiteFrame frame;
  StockEntry31 stock;
  ASSERT_TRUE(hollis::test::LoadDemoDirectory(frame.directory, frame.programFolder, DemoMarket(), stock));
  for (int i = 0; i < 90; ++i) frame.Push(stock.key);

  CRealAnaView view(frame, nullptr, CRealAnaView::kKind);
  frame.view = &view;
  view.resize(1000, 640);
  StockTable stocks;
  stocks.SetStocks({stock});
  view.OnInitialUpdate(&stocks, nullptr);
  view.Refresh();
  CPricePanelReal& panel = *view.GetPricePanel();
  panel.SelectTab(CPricePanelReal::kTabTicks);
  ASSERT_TRUE(platform::WaitUntil([&] { return view.GetChart().GetMinuteCount() > 0; }, kWaitMs));
  ASSERT_TRUE(platform::WaitUntil([&] { return panel.GetTickList()->GetRowCount() > 0; }, kWaitMs));
  frame.Push(stock.key);  // the board shows the pushed quote

  view.show();
  QCoreApplication::processEvents();
  view.grab();
  const QImage image = view.grab().toImage();
  ASSERT_TRUE(SaveScreenshot(image, "analysis_view.png"));

  // The panel is 220 pixels at the right; board and tick list both draw.
  const RECT& board = panel.GetBoard()->GetRect();
  const RECT& ticks = panel.GetTickList()->GetRect();
  EXPECT_EQ(panel.GetRect().right - panel.GetRect().left, CPricePanelReal::kWidth);
  EXPECT_GE(board.left, 1000 - CPricePanelReal::kWidth);
  EXPECT_GT(ticks.top, board.top);
  const COLORREF background = PixelAt(image, panel.GetRect().right - 2, ticks.bottom - 2);
  EXPECT_GT(CountOther(image, board, background), 300) << "the board's texts";
  EXPECT_GT(CountOther(image, ticks, background), 300) << "the trades";
  // The chart's price line lies left of the panel.
  RECT chart{};
  ASSERT_TRUE(view.GetLayout().GetPaneRect(0, &chart));
  EXPECT_LE(chart.right, board.left);
  RECT price = view.GetChart().GetPricePane()->GetRect();
  price.right = chart.right;
  EXPECT_GT(CountOther(image, price, PixelAt(image, price.right - 2, price.bottom - 2)), 500);
}

TEST(IntradayView, OverlayStocksFromThePeer) {
  SiteFrame frame;
  StockEntry31 stock;
  DemoMarket demo;
  ASSERT_TRUE(frame.TradeDemo(demo, stock, 60));
  // Two other shares, whose lines part from each other.
  std::vector<OverlayEntry> entries;
  for (const StockEntry31& other : demo.GetStocks().GetStocks())
    if (entries.size() < 2 && !StockKey::IsEqual(other.key, stock.key) && !frame.directory.IsIndexStock(other))
      entries.push_back({other.key.market, std::string(other.key.code, 6)});
  ASSERT_EQ(entries.size(), 2u);
  ASSERT_TRUE(OverlayFile(frame.programFolder).Write(stock.key.code, entries));

  CIntradayView view(frame);
  frame.view = &view;
  view.resize(900, 640);
  view.ShowStock(&stock);
  CChartTrend& chart = view.GetChart();
  const std::vector<OverlayStock>& overlays = chart.GetOverlays();
  ASSERT_EQ(overlays.size(), 2u);
  ASSERT_TRUE(platform::WaitUntil(
      [&] { return chart.GetMinuteCount() > 0 && overlays[0].lastPrice > 0 && overlays[1].lastPrice > 0; }, kWaitMs));
  EXPECT_EQ(chart.GetMinuteCount(), 60);

  view.show();
  QCoreApplication::processEvents();
  view.grab();
  const QImage image = view.grab().toImage();
  ASSERT_TRUE(SaveScreenshot(image, "overlay_chart.png"));
  const double reference = chart.GetRefPrice(0);
  for (const OverlayStock& overlay : overlays)
    EXPECT_GE(LineHits(image, chart, overlay.prices, reference / overlay.stock.prevClose, overlay.colour, 60), 7)
        << "each overlay's line, scaled to the stock";
  EXPECT_GE(LineHits(image, chart, *chart.GetPriceSeries(0), 1, frame.GetScheme().GetColor(CChartTrace::kColourPrice), 60), 7);
  frame.view = nullptr;
}

TEST(IntradayView, MultiStockViewFromThePeer) {
  SiteFrame frame;
  StockEntry31 first;
  DemoMarket demo;
  ASSERT_TRUE(frame.TradeDemo(demo, first, 90));
  StockList list;
  for (const StockEntry31& stock : demo.GetStocks().GetStocks()) list.AddStock(stock);
  ASSERT_GT(list.GetCount(), 9);

  CMulListView view(frame);
  frame.view = &view;
  view.resize(960, 720);
  view.OnInitialUpdate(nullptr, &list);
  const auto filled = [&] {
    for (const auto& chart : view.GetCharts())
      if (chart->GetMinuteCount() == 0) return false;
    return true;
  };
  ASSERT_TRUE(platform::WaitUntil(filled, kWaitMs));

  view.show();
  QCoreApplication::processEvents();
  view.grab();
  const QImage image = view.grab().toImage();
  ASSERT_TRUE(SaveScreenshot(image, "multi_stock_view.png"));
  const COLORREF price = frame.GetScheme().GetColor(CChartTrace::kColourPrice);
  for (const auto& chart : view.GetCharts())
    EXPECT_GE(LineHits(image, *chart, *chart->GetPriceSeries(0), 1, price, 90), 10) << chart->GetStock().name;
  // Each cell's time labels, the close's "15:00" too, lie whole within the
  // cell, and the close's text is drawn there.
  const COLORREF axisText = frame.GetScheme().GetColor(CChartTrend::kColourTimeAxis);
  for (const auto& chart : view.GetCharts()) {
    const RECT cell = chart->GetRect();
    const std::vector<TimeLabel> labels = chart->GetTimeLabels();
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels.back().section, chart->GetTimeSectionCount()) << "the close is labelled";
    for (const TimeLabel& label : labels) {
      EXPECT_GE(label.box.left, cell.left);
      EXPECT_LE(label.box.right, cell.right);
    }
    const RECT close = labels.back().box;
    const RECT closeRight{(close.left + close.right) / 2, close.top, close.right, close.bottom};
    EXPECT_GT(CountPixels(image, closeRight, axisText, hollis::test::kTextTolerance), 5) << "the minutes of 15:00";
  }
  // The current cell's frame inverts what lies under it.
  const RECT cell = view.GetCellRect(0);
  const COLORREF inverted = PixelAt(image, cell.left + 1, (cell.top + cell.bottom) / 2);
  EXPECT_EQ(inverted, RGB(255, 255, 255) ^ PixelAt(image, cell.left + 4, (cell.top + cell.bottom) / 2));

  // The next page by key, and back by wheel, asks the peer for its stocks.
  view.HandleKeyDown(VK_NEXT, 0);
  ASSERT_EQ(view.GetPageList().GetCurrentIndex(), 9);
  ASSERT_TRUE(platform::WaitUntil(filled, kWaitMs));
  EXPECT_EQ(std::string(view.GetCharts()[0]->GetStock().key.code, 6), std::string(list.GetStocks()[9].key.code, 6));
  frame.view = nullptr;
}

}  // namespace
