// The frame's views against the quote peer: the quote list and its sorts,
// every view kind opened and reused, the ranking, the intraday and K-line
// views, the drawing tools, F10 and the information browser.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <filesystem>

#include "platform/CodePage.h"
#include "platform/WholeFile.h"
#include "platform/MessageBox.h"
#include "platform/WriteFault.h"
#include "quillon/intraday/ChartStockTrend.h"
#include "quillon/intraday/IntradayView.h"
#include "quillon/intraday/MulListView.h"
#include "quillon/intraday/OverlayFile.h"
#include "quillon/intraday/PricePanelTech.h"
#include "quillon/intraday/RealAnaView.h"
#include "quillon/market/records/DataPaths.h"
#include "quillon/market/records/QuoteRequests.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/monitor/F10View.h"
#include "quillon/monitor/InfoBrowseView.h"
#include "quillon/monitor/InfoBrowser.h"
#include "quillon/monitor/InfoMainTable.h"
#include "quillon/monitor/InfoSubTable.h"
#include "quillon/monitor/IntSortView.h"
#include "quillon/monitor/SumSort.h"
#include "quillon/objects/F10ListTable.h"
#include "quillon/objects/GridColProp.h"
#include "quillon/objects/Text.h"
#include "quillon/quotes/DetailTexts.h"
#include "quillon/quotes/KLineDetailTable.h"
#include "quillon/quotes/ReportTable.h"
#include "quillon/shell/DataDownDlg.h"
#include "quillon/shell/ViewKinds.h"
#include "platform/qt/EventLoop.h"
#include "quillon/shell/QmvUI.h"
#include "platform/qt/Gdi.h"
#include "quillon/techanalysis/DrawToolBar.h"
#include "quillon/techanalysis/DetailSideView.h"
#include "quillon/techanalysis/PDetailView.h"
#include "quillon/techanalysis/PaintFile.h"
#include "quillon/techanalysis/PaintTools.h"
#include "quillon/techanalysis/TechAnaView.h"
#include "quillon/techanalysis/TechObject.h"
#include "quillon/techanalysis/TechPanel.h"
#include "quillon/uikit/MineDlg.h"
#include "quillon/uikit/RichEditCtrlEx.h"
#include "testing/DemoMarket.h"
#include "testing/ImageProbe.h"
#include "testing/MainFrameFixture.h"
#include "testing/ObjectMouse.h"

using namespace frametest;

namespace {

// The value a signed cell stands for: its sign mark dropped; 0 for the
// empty mark.
double CellValue(const std::string& text) { return text.size() > 1 ? std::atof(text.c_str() + 1) : 0; }

std::vector<std::string> TextsOfRow(const CTable& table, int row) {
  std::vector<std::string> texts;
  table.GetRowText(row, texts);
  return texts;
}

// Moves the demo market a step and waits until the stock's quote in the
// program shows it.
bool StepMarketFor(hqsim::HqSim& sim, const MarketDirectory& directory, const StockKey& key) {
  const float before = directory.GetQuote(key).volume;
  sim.StepMarket();
  return platform::WaitUntil([&] { return directory.GetQuote(key).volume > before; }, kWaitMs);
}

}  // namespace

// The quote list on the demo market: it switches to another class, sorts
// by the latest price with values from the quote server, turns its pages
// by its timer, and shows live quotes.
TEST_F(QuillonTest, QuoteListSwitchesClassSortsThroughTheServerAndTurnsPages) {
  sim.KeepBodies();
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->resize(1000, 600);
  CQuotationView* view = Home();
  ASSERT_EQ(view->SelectClass(0, 1), 1);
  const StockTable& list = view->GetStockTable();
  ASSERT_GT(list.GetCount(), 100);
  const StockKey classKey = list.GetStocks().front().key;
  CQuoteTable& table = view->GetTable();
  EXPECT_EQ(table.GetRowCount(), list.GetCount());
  EXPECT_EQ(table.FindColumn("证券只数")->IsShown(), false) << "an ordinary class hides the index figures";

  ASSERT_TRUE(table.SortByCaption("最新"));
  auto asked = [&] {
    for (const auto& body : sim.Bodies(0)) {
      SortMarketRequest10 sort{};
      if (body.size() == sizeof sort && ReadRequest(body.data(), body.size(), sort) &&
          sort.head.type == HQ_SORT_MARKET && sort.market == classKey.market && sort.classCode == classKey.classCode &&
          sort.offset == 16)
        return true;
    }
    return false;
  };
  ASSERT_TRUE(platform::WaitUntil(asked, kWaitMs));
  // The server's prices arrive for the whole class and order the rows.
  // Realtime pushes keep moving prices by a tick or two after the sort, so
  // the order is judged with that slack: a few neighbours may have swapped
  // since, an unsorted list has about half of them the wrong way round.
  auto latest = [&](int row) { return CellValue(table.FindColumn("最新")->GetCellText(row)); };
  auto sorted = [&] {
    double highest = 0;
    for (const QuoteRecord129& quote : list.GetQuotes()) highest = std::max(highest, double{quote.last});
    if (highest <= 0 || latest(0) < highest * 0.98) return false;
    int inversions = 0;
    for (int row = 1; row < table.GetRowCount(); ++row)
      if (latest(row) > latest(row - 1)) ++inversions;
    return inversions * 20 <= table.GetRowCount();
  };
  EXPECT_TRUE(platform::WaitUntil(sorted, kWaitMs));
  // The rows on screen are subscribed and their pushes fill the other cells.
  EXPECT_TRUE(platform::WaitUntil([&] { return CellValue(table.FindColumn("今开")->GetCellText(0)) > 0; }, kWaitMs));

  const QImage picture = frame->grab().toImage();
  hollis::test::SaveScreenshot(picture, "quote_list.png");
  EXPECT_GT(PriceTextPixels(picture, *frame, *view), 0) << "the first row holds coloured prices";

  ASSERT_GT(table.GetVisibleRows(), 0);
  view->SetPageTurn(1);
  EXPECT_TRUE(platform::WaitUntil([&] { return table.GetTopRow() == table.GetVisibleRows(); }, kWaitMs));
  view->SetPageTurn(0);

  // The interval of the options is kept for the next quote list.
  EXPECT_FALSE(view->SetPageDownSeconds(5));
  EXPECT_TRUE(view->SetPageDownSeconds(15));
  EXPECT_EQ(CConfigIni(frame->GetProgramFolder()).GetQuotePageDownCount(), 15);
}

// The quote site pushes the quotes of the rows on screen after every move
// of its market: the list's cells follow with nothing asked or touched.
TEST_F(QuillonTest, TheQuoteListFollowsTheSitesPushes) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  CQuotationView* view = Home();
  ASSERT_EQ(view->SelectClass(0, 1), 1);
  CGridColProp& volume = *view->GetTable().FindColumn("总量(手)");
  ASSERT_TRUE(platform::WaitUntil([&] { return CellValue(volume.GetCellText(0)) > 0; }, kWaitMs));
  for (int step = 0; step < 3; ++step) {
    const std::string before = volume.GetCellText(0);
    sim.StepMarket();
    ASSERT_TRUE(platform::WaitUntil([&] { return volume.GetCellText(0) != before; }, kWaitMs)) << step;
  }
}

// The A-share list sorted by 涨幅% against the quote peer: the rows follow
// the change each stock had when the peer answered the sort, which a
// demo market of the same seed, moved as far as the peer's, tells. The
// peer's quotes move with time, so the subscription that follows the
// answer shows the same minute and the cells on screen read in order.
TEST_F(QuillonTest, AShareListSortedByChangeFollowsThePeersValues) {
  sim.SetDemoPace(std::chrono::hours(1));
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->resize(1000, 600);
  CQuotationView* view = Home();
  ASSERT_EQ(view->SelectClass(0, 1), 1);
  const StockTable& list = view->GetStockTable();
  CQuoteTable& table = view->GetTable();
  ASSERT_GT(list.GetCount(), 1000);
  ASSERT_TRUE(table.SortByCaption("涨幅%"));

  // The peer moved its market once, at the first subscription.
  DemoMarket peer;
  peer.Advance();
  auto change = [&](int row) {
    QuotePushEntry entry;
    const int index = table.GetStockIndex(row);
    if (index < 0 || !peer.GetPushEntry(list.GetStocks()[static_cast<size_t>(index)].key, entry)) return -1e9;
    return (double{entry.quote.last} - entry.quote.prevClose) * 100 / entry.quote.prevClose;
  };
  auto ordered = [&] {
    for (int row = 1; row < table.GetRowCount(); ++row)
      if (change(row) > change(row - 1) + 0.01) return false;  // equal cells of two decimals
    return true;
  };
  ASSERT_TRUE(platform::WaitUntil(ordered, kWaitMs));
  ASSERT_TRUE(platform::WaitUntil([&] { return CellValue(table.FindColumn("今开")->GetCellText(0)) > 0; }, kWaitMs));
  // The cells read in order, those on screen refreshed by the subscription.
  CGridColProp& column = *table.FindColumn("涨幅%");
  for (int row = 1; row < table.GetRowCount(); ++row)
    ASSERT_LE(CellValue(column.GetCellText(row)), CellValue(column.GetCellText(row - 1))) << "row " << row;
  EXPECT_GT(CellValue(column.GetCellText(0)), 0);
  EXPECT_LT(CellValue(column.GetCellText(table.GetRowCount() - 1)), 0);
  const QImage picture = frame->grab().toImage();
  hollis::test::SaveScreenshot(picture, "ashare_sorted_by_change.png");
  EXPECT_GT(PriceTextPixels(picture, *frame, *view), 0) << "the first row holds coloured prices";
}

// The ex-rights mode saved by the last run is the one the K-line views
// draw with.
TEST_F(QuillonTest, KLineViewsStartWithTheSavedExRightsMode) {
  WriteSites({{"demo", sim.Port()}}, 0);
  std::filesystem::create_directories(platform::ProgramFolder() + "/config");
  ASSERT_TRUE(CConfigIni(platform::ProgramFolder()).SetExRightsMode(KLineBarSeries::kAdjustBackward));
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  const StockEntry31 stock = Home()->GetStockTable().GetStocks()[2];
  CTechAnaView* view = OpenKLineView(*frame, stock);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetPanel()->GetAdjustMode(), KLineBarSeries::kAdjustBackward);
  EXPECT_EQ(view->GetPanel()->GetSeries().GetAdjustMode(), KLineBarSeries::kAdjustBackward);
}

// A drag with the armed tool from the top left to the bottom right of the
// K-line chart's plot.
void DragAcrossTheChart(CTechAnaView* view) {
  const RECT plot = view->GetPaintAxis(kKLinePaneKind)->Plot();
  const POINT a{plot.left + 60, plot.top + 40}, b{plot.left + 260, plot.bottom - 40};
  hollis::test::PostMouse(view, QEvent::MouseButtonPress, a.x, a.y, Qt::LeftButton);
  hollis::test::PostMouse(view, QEvent::MouseMove, b.x, b.y);
  hollis::test::PostMouse(view, QEvent::MouseButtonRelease, b.x, b.y, Qt::LeftButton);
  QCoreApplication::processEvents();
}

// Ctrl+X opens the frame's drawing-tool bar over the K-line chart's plot,
// clear of the chart's title line and of the price panel, on the screen;
// its line button and a drag across the K-line chart leave a line that the
// stock's drawing file keeps for the next time the stock is shown. The bar
// taking the focus and the frame getting it back leave the chart as it is.
TEST_F(QuillonTest, DrawingToolBarDrawsALineThatTheStockKeeps) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->resize(1100, 700);
  const StockEntry31 stock = Home()->GetStockTable().GetStocks()[2];
  const StockEntry31 other = Home()->GetStockTable().GetStocks()[3];
  CTechAnaView* view = OpenKLineView(*frame, stock);
  ASSERT_NE(view, nullptr);
  view->grab();  // painting lays the panes out
  CDrawToolBar* bar = frame->GetDrawToolBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isHidden());
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
  EXPECT_FALSE(bar->isHidden());
  EXPECT_TRUE(view->IsDrawToolBarVisible());
  {
    const QPoint origin = view->mapToGlobal(QPoint(0, 0));
    const CChartAxis& kline = view->GetPanel()->GetPane(0)->Axis();
    const QRect plot = platform::ToQRect(kline.GetPlotRect()).translated(origin);
    const QRect titleLine =
        QRect(QPoint(kline.outer.left, kline.outer.top), QPoint(kline.outer.right - 1, kline.GetPlotRect().top - 1))
            .translated(origin);
    const QRect pricePanel = platform::ToQRect(view->GetPricePanel()->GetRect()).translated(origin);
    const QRect placed = bar->frameGeometry();
    ASSERT_FALSE(titleLine.isEmpty());
    ASSERT_FALSE(pricePanel.isEmpty());
    EXPECT_TRUE(plot.contains(placed)) << "the bar lies over the chart's plot";
    EXPECT_FALSE(placed.intersects(titleLine)) << "the bar covers the title line";
    EXPECT_FALSE(placed.intersects(pricePanel)) << "the bar covers the price panel";
    EXPECT_TRUE(frame->screen()->availableGeometry().contains(placed)) << "the bar leaves the screen";
  }
  bar->GetButton(3)->trigger();  // "线段"
  EXPECT_EQ(view->GetToolIndex(), 3);
  EXPECT_EQ(bar->GetPressed(), 3);
  // Another window takes the focus for a while; the press on the chart
  // brings it back to the frame, which leaves the chart as it is.
  {
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  }
  EXPECT_EQ(frame->GetActiveView(), view);
  EXPECT_GT(view->GetPanel()->GetBarTotal(), 0);

  DragAcrossTheChart(view);
  ASSERT_EQ(view->GetTools().size(), 1u);
  EXPECT_EQ(bar->GetPressed(), 0);  // back to the selection
  view->GetTools()[0]->SetSelected(false);

  // The frame with the tool bar floating over it, three buttons a row at
  // the frame's top right, where it covers none of the chart's title line.
  const QImage alone = frame->grab().toImage();
  QImage picture = alone;
  QPainter(&picture).drawImage(bar->pos() - frame->mapToGlobal(QPoint(0, 0)), bar->grab().toImage());
  ASSERT_TRUE(hollis::test::SaveScreenshot(picture, "drawing_toolbar.png"));
  EXPECT_LT(bar->width(), bar->height()) << "three buttons a row";
  const CChartAxis& axis = view->GetPanel()->GetPane(0)->Axis();
  const QPoint titleLeft = view->mapTo(frame, QPoint(axis.GetPlotRect().left, axis.outer.top));
  const QPoint titleRight = view->mapTo(frame, QPoint(axis.GetPlotRect().right, axis.GetPlotRect().top));
  const RECT title{titleLeft.x(), titleLeft.y(), titleRight.x(), titleRight.y()};
  const COLORREF titleColour = frame->GetScheme().GetColor(11);
  const int titlePixels = hollis::test::CountPixels(alone, title, titleColour);
  EXPECT_GT(titlePixels, 20) << "the title line is drawn";
  EXPECT_EQ(hollis::test::CountPixels(picture, title, titleColour), titlePixels) << "the bar covers the title line";
  const COLORREF yellow = 0x0000FFFF;
  POINT p1, p2;
  ASSERT_TRUE(view->GetTools()[0]->GetScreenPoints(p1, p2));
  const QPoint middle = view->mapTo(frame, QPoint((p1.x + p2.x) / 2, (p1.y + p2.y) / 2));
  EXPECT_GT(hollis::test::CountPixels(picture, RECT{middle.x() - 2, middle.y() - 2, middle.x() + 3, middle.y() + 3},
                                      yellow),
            0);

  // Another stock writes the line to the first stock's drawing file; the
  // stock shown again reads it back.
  const std::string file = PaintFilePath(frame->GetProgramFolder(), stock.key);
  view->ShowStock(&other);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(view->GetTools().empty());
  view->ShowStock(&stock);
  EXPECT_EQ(view->GetTools().size(), 1u);
  // Ctrl+X again hides the bar.
  frame->OnCommand(ID_DRAW_TOOLBAR);
  EXPECT_TRUE(bar->isHidden());
}

// 删除画线 on the drawing-tool bar, answered 是, while the folder keeps the
// stock's drawing file: one box says the drawings were not deleted, the
// chart keeps the line the file holds, and so does the stock shown again.
// With the folder back the same click deletes them for good.
TEST_F(QuillonTest, DrawingsWhoseFileCannotBeDeletedStayOnTheChart) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->resize(1100, 700);
  const StockEntry31 stock = Home()->GetStockTable().GetStocks()[2];
  const StockEntry31 other = Home()->GetStockTable().GetStocks()[3];
  CTechAnaView* view = OpenKLineView(*frame, stock);
  ASSERT_NE(view, nullptr);
  view->grab();  // painting lays the panes out
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
  CDrawToolBar& bar = *frame->GetDrawToolBar();
  ASSERT_TRUE(bar.IsShown());
  const auto click = [&](int index) {
    for (QToolButton* button : bar.findChildren<QToolButton*>()) {
      if (button->defaultAction() == bar.GetButton(index)) QTest::mouseClick(button, Qt::LeftButton);
    }
  };
  click(3);  // "线段"
  ASSERT_EQ(view->GetToolIndex(), 3);
  DragAcrossTheChart(view);
  ASSERT_EQ(view->GetTools().size(), 1u);
  // Another stock and back: the line is in the file, and none is selected.
  const std::string file = PaintFilePath(frame->GetProgramFolder(), stock.key);
  view->ShowStock(&other);
  view->ShowStock(&stock);
  ASSERT_TRUE(std::filesystem::exists(file));
  ASSERT_EQ(view->GetTools().size(), 1u);
  const std::string stored = hollis::test::ReadFile(file);

  platform::ScriptedMessageBoxes boxes({platform::IDYES, platform::IDOK, platform::IDYES});
  {
    const platform::WriteFault fault(file);
    click(CDrawToolBar::kButtonCount - 1);  // "删除画线"
  }
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].text, "是否删除所有画线?");
  EXPECT_EQ(boxes.Shown()[1].text, CTechAnaView::kDrawingsUnsavedText);
  EXPECT_EQ(view->GetTools().size(), 1u) << "the line the file holds left the chart";
  EXPECT_EQ(hollis::test::ReadFile(file), stored);
  view->ShowStock(&other);
  view->ShowStock(&stock);
  EXPECT_EQ(view->GetTools().size(), 1u);
  EXPECT_EQ(boxes.Shown().size(), 2u);

  click(CDrawToolBar::kButtonCount - 1);
  EXPECT_EQ(boxes.Shown().size(), 3u);
  EXPECT_TRUE(view->GetTools().empty());
  EXPECT_FALSE(std::filesystem::exists(file));
}

// The drawing-tool bar opens over the K-line chart's plot the first time,
// here by 查看 → 画线工具 with the frame away from the screen's corner;
// afterwards, by Ctrl+X or by the menu, where the user left it, also off
// the plot, pulled onto the screen when it hung over the edge. (Without a
// window manager the bar has no caption to drag: it moves as the window
// manager moves it.)
TEST_F(QuillonTest, DrawingToolBarReopensWhereTheUserLeftIt) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->showNormal();
  frame->setGeometry(120, 90, 900, 600);
  const StockEntry31 stock = Home()->GetStockTable().GetStocks()[2];
  CTechAnaView* view = OpenKLineView(*frame, stock);
  ASSERT_NE(view, nullptr);
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  ASSERT_TRUE(platform::WaitUntil([&] { return frame->mapToGlobal(QPoint(0, 0)).x() >= 120; }, kWaitMs));
  CDrawToolBar& bar = *frame->GetDrawToolBar();
  const QRect plot =
      platform::ToQRect(view->GetPanel()->GetPane(0)->Axis().GetPlotRect()).translated(view->mapToGlobal(QPoint(0, 0)));
  const QRect screen = frame->screen()->availableGeometry();
  const auto toggle = [&](bool byMenu) {
    if (byMenu) {
      ASSERT_TRUE(ChooseFromMenuBar(*frame, "查看", "画线工具"));
    } else {
      PressKey(*frame, Qt::Key_X, Qt::ControlModifier);
    }
  };

  toggle(true);
  ASSERT_TRUE(bar.IsShown());
  EXPECT_TRUE(plot.contains(bar.frameGeometry())) << "the bar opened away from the plot";
  EXPECT_LE((bar.pos() - plot.topLeft()).manhattanLength(), 10) << "the bar opened away from the plot's corner";

  // The user moves the bar over the bottom edge of the plot; closed and
  // opened again by either road, it stands there.
  const QPoint left = plot.bottomLeft() + QPoint(40, -bar.height() / 2);
  ASSERT_TRUE(screen.contains(QRect(left, bar.frameGeometry().size())));
  bar.move(left);
  for (bool byMenu : {false, true}) {
    toggle(byMenu);
    ASSERT_FALSE(bar.IsShown());
    toggle(byMenu);
    ASSERT_TRUE(bar.IsShown());
    EXPECT_EQ(bar.pos(), left) << (byMenu ? "by the menu" : "by Ctrl+X");
  }

  // Left hanging over the screen's right edge, it comes back whole on the
  // screen, at the edge.
  bar.move(screen.right() - bar.width() / 2, left.y());
  toggle(false);
  toggle(false);
  EXPECT_TRUE(screen.contains(bar.frameGeometry()));
  EXPECT_EQ(bar.frameGeometry().right(), screen.right());
  EXPECT_EQ(bar.pos().y(), left.y());
}

TEST_F(QuillonTest, PriceDistributionViewShowsTheDaysTrades) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  const StockEntry31 stock = Home()->GetStockTable().GetStocks().front();
  auto* view = dynamic_cast<CPDetailView*>(frame->OpenView(StockRequest(kPDetailView, -1, stock)));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(platform::WaitUntil([&] { return view->GetTable()->GetRowCount() > 0; }, kWaitMs));
  std::vector<std::string> row;
  view->GetTable()->GetRowText(0, row);
  ASSERT_EQ(row.size(), 2u);
  EXPECT_NE(row[0].find('.'), std::string::npos) << row[0];
  EXPECT_NE(dynamic_cast<CKLinePDetailView*>(frame->OpenView(StockRequest(kKLinePDetailView, -1, stock))),
            nullptr);
}

TEST_F(QuillonTest, OpensAndReusesEveryViewKind) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  const StockEntry31 stock = Home()->GetStockTable().GetStocks().front();
  for (int kind = -1; kind <= kViewKindCount; ++kind) {
    CBaseView* view = frame->OpenView(StockRequest(kind, 3, stock));
    if (shell::ViewClassName(kind).empty()) {
      EXPECT_EQ(view, nullptr) << kind;
      continue;
    }
    ASSERT_NE(view, nullptr) << kind;
    EXPECT_EQ(view->GetPageMain(), kind);
    EXPECT_EQ(frame->OpenView(StockRequest(kind, 7, stock)), view) << "kind " << kind << " is reused";
    EXPECT_EQ(view->GetPageSub(), kind == kQuotationView ? -1 : 3) << "a reused view keeps its sub-kind";
    if (shell::AnalysisModeOf(kind) >= 0) {
      EXPECT_EQ(frame->GetAnalysisMode(), shell::AnalysisModeOf(kind));
    }
  }
  EXPECT_EQ(frame->GetViews().size(), 17u);
  // The stocks of a reused view are the new request's.
  const StockEntry31 other = Home()->GetStockTable().GetStocks()[1];
  CBaseView* intraday = frame->OpenView(StockRequest(kRealAnaViewStock, -1, other));
  EXPECT_EQ(intraday->GetStockTable().GetStocks().front().key.code[5], other.key.code[5]);
  // F5 in the intraday view: the technical view of the stock.
  int kind = kRealAnaViewStock, sub = -1;
  ASSERT_EQ(frame->ChooseAnalysisView(kind, sub, other), 1);
  const bool isIndex = frame->GetMarketDirectory().IsIndexStock(other);
  EXPECT_EQ(kind, isIndex ? kTechAnaViewIndex : kTechAnaViewStock);
  StockEntry31 unknown = other;
  unknown.key.market = 77;
  EXPECT_EQ(frame->ChooseAnalysisView(kind, sub, unknown), 0);
  // The index intraday view of F3.
  CBaseView* index = frame->OpenIndexIntraday(3);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->GetPageMain(), kRealAnaViewIndex);
}

// F5 on the quote list opens the selected stock as Enter does, in the
// analysis type the user opened last: F5 in that view switched to the
// other type, so F5 on the list opens the other one next time.
TEST_F(QuillonTest, F5OnTheQuoteListOpensTheStockInTheAnalysisUsedLast) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  ASSERT_EQ(Home()->SelectClass(0, 1), 1);  // the A shares
  QTest::keyClick(Home(), Qt::Key_Down);
  StockEntry31 chosen{};
  ASSERT_TRUE(Home()->GetTable().GetSelectedStock(chosen));
  const auto shows = [&](CBaseView* view) {
    return view && view != Home() && StockKey::IsEqual(view->GetStockTable().GetStocks().front().key, chosen.key);
  };

  QTest::keyClick(Home(), Qt::Key_F5);
  CBaseView* first = frame->GetActiveView();
  ASSERT_TRUE(shows(first)) << "F5 opened no analysis of the selected stock";
  const int firstKind = first->GetPageMain();
  ASSERT_TRUE(shell::IsIntradayKind(firstKind) || shell::IsTechnicalKind(firstKind)) << firstKind;
  EXPECT_EQ(first->GetPageList().GetCount(), Home()->GetTable().GetRowList().GetCount());

  QTest::keyClick(first, Qt::Key_F5);
  CBaseView* second = frame->GetActiveView();
  ASSERT_TRUE(shows(second));
  const int secondKind = second->GetPageMain();
  ASSERT_NE(shell::IsIntradayKind(secondKind), shell::IsIntradayKind(firstKind)) << "F5 switches the analysis";

  Home()->Activate();
  QTest::keyClick(Home(), Qt::Key_F5);
  EXPECT_TRUE(shows(frame->GetActiveView()));
  EXPECT_EQ(frame->GetActiveView()->GetPageMain(), secondKind);
}

// 多股同列 and Esc: the view goes with its window, and the quote list is
// on top again instead of an empty window.
TEST_F(QuillonTest, EscapeFromTheMultiStockViewShowsTheQuoteListAgain) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  ASSERT_TRUE(Home()->OnCommand(ID_MULTI_STOCK));
  QPointer<CBaseView> multi = frame->GetActiveView();
  ASSERT_NE(qobject_cast<CMulListView*>(multi.data()), nullptr);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(multi, &escape);
  auto* area = frame->findChild<QMdiArea*>();
  ASSERT_NE(area, nullptr);
  const auto emptyWindows = [&] {
    int empty = 0;
    for (QMdiSubWindow* window : area->subWindowList()) empty += window->widget() == nullptr;
    return empty;
  };
  ASSERT_TRUE(platform::WaitUntil([&] { return multi.isNull() && emptyWindows() == 0; }, kWaitMs))
      << emptyWindows() << " windows without a view";
  const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
  ASSERT_FALSE(stack.isEmpty());
  EXPECT_EQ(stack.back()->widget(), Home());
  EXPECT_EQ(frame->GetActiveView(), Home());
}

// 查看 → 多股同列 from the menu bar, then Esc typed into the window: the
// quote list fills the main area again.
TEST_F(QuillonTest, MultiStockFromTheMenuAndEscapeBringTheQuoteListBack) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  ASSERT_TRUE(ChooseFromMenuBar(*frame, "查看", "多股同列"));
  QPointer<CBaseView> multi;
  ASSERT_TRUE(platform::WaitUntil([&] { return (multi = qobject_cast<CMulListView*>(frame->GetActiveView())); }, kWaitMs));
  ASSERT_TRUE(platform::WaitUntil([&] { return multi->isVisible(); }, kWaitMs));
  QTest::keyClick(frame->windowHandle(), Qt::Key_Escape);
  ASSERT_TRUE(platform::WaitUntil([&] { return multi.isNull(); }, kWaitMs));
  auto* area = frame->findChild<QMdiArea*>();
  ASSERT_NE(area, nullptr);
  const QRect whole = area->viewport()->rect();
  const auto fills = [&] {
    QWidget* window = Home()->parentWidget();
    return Home()->isVisible() && window->geometry() == whole && Home()->width() >= whole.width() - 8 &&
           Home()->height() >= whole.height() - 8;
  };
  const bool filled = platform::WaitUntil(fills, kWaitMs);
  const std::string shots = HOLLIS_SCREENSHOT_DIR;
  std::filesystem::create_directories(shots);
  frame->grab().save(QString::fromStdString(shots + "/multi-stock-escape.png"));
  const QRect placed = Home()->parentWidget()->geometry();
  EXPECT_TRUE(filled) << "window " << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height() << " quote list " << Home()->width() << "x" << Home()->height() << " visible " << Home()->isVisible()
                      << " in " << whole.width() << "x" << whole.height();
  EXPECT_EQ(frame->GetActiveView(), Home());
}

// The stock intraday view subscribes to its stock and the stocks drawn
// over its chart.
TEST_F(QuillonTest, TheIntradayViewsOverlaysJoinTheSubscription) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  const std::vector<StockEntry31>& shares = Home()->GetStockTable().GetStocks();
  ASSERT_GE(shares.size(), 2u);
  const StockEntry31 stock = shares[0], other = shares[1];
  ASSERT_TRUE(OverlayFile(platform::ProgramFolder())
                  .Write(stock.key.code, {{other.key.market, std::string(other.key.code, 6)}}));
  CBaseView* intraday = frame->OpenView(StockRequest(kRealAnaViewStock, -1, stock));
  ASSERT_NE(intraday, nullptr);
  intraday->Refresh();
  const std::vector<StockEntry31>& subscribed = frame->GetDispatcher().GetSubscribedStocks().GetStocks();
  const auto has = [&](const StockEntry31& wanted) {
    return std::any_of(subscribed.begin(), subscribed.end(),
                       [&](const StockEntry31& entry) { return StockKey::IsEqual(entry.key, wanted.key); });
  };
  EXPECT_TRUE(has(stock));
  EXPECT_TRUE(has(other));
}

// Enter on the quote list opens the chosen stock's intraday chart and Esc
// closes it. Opened again later in the day, the chart draws the same
// morning: every minute it showed comes back as it was, and the average
// line starts at the first minute's price.
TEST_F(QuillonTest, TheIntradayChartOpenedAgainDrawsTheSameMorning) {
  // The test moves the market; the frame's own requests move it no more.
  sim.SetDemoPace(std::chrono::hours(1));
  for (int minute = 0; minute < 30; ++minute) sim.StepMarket();
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  // The A shares, whose first row is chosen.
  ASSERT_EQ(Home()->SelectClass(0, 1), 1);

  struct Day {
    Series prices, volumes, averages;
  };
  // Enter on the list, then the chart's minutes once the site's answer is
  // in: a minute the answer brought has traded, one that a push carried
  // over has not.
  const auto open = [&](int minutes, Day& day) {
    QTest::keyClick(Home(), Qt::Key_Return);
    auto* view = dynamic_cast<CIntradayView*>(frame->GetActiveView());
    if (!view || !view->GetStockChart()) return static_cast<CIntradayView*>(nullptr);
    const CChartStockTrend& chart = *view->GetStockChart();
    const bool loaded = platform::WaitUntil(
        [&] {
          if (chart.GetMinuteCount() < minutes) return false;
          const Series& volumes = *chart.GetMinuteVolumeSeries(0);
          return std::all_of(volumes.begin() + 1, volumes.begin() + minutes, [](double v) { return v > 0; });
        },
        kWaitMs);
    if (!loaded) return static_cast<CIntradayView*>(nullptr);
    day.prices.assign(chart.GetPriceSeries(0)->begin(), chart.GetPriceSeries(0)->begin() + minutes);
    day.volumes.assign(chart.GetMinuteVolumeSeries(0)->begin(), chart.GetMinuteVolumeSeries(0)->begin() + minutes);
    day.averages.assign(chart.GetAverageSeries(0)->begin(), chart.GetAverageSeries(0)->begin() + minutes);
    return view;
  };

  Day first;
  QPointer<CIntradayView> view = open(30, first);
  ASSERT_NE(view, nullptr);
  EXPECT_NEAR(first.averages[0], first.prices[0], 0.005) << "the average line starts at the first price";
  QTest::keyClick(view, Qt::Key_Escape);
  ASSERT_TRUE(platform::WaitUntil([&] { return view.isNull() && frame->GetActiveView() == Home(); }, kWaitMs));

  for (int minute = 0; minute < 30; ++minute) sim.StepMarket();
  Day again;
  ASSERT_NE(open(60, again), nullptr);
  for (size_t minute = 0; minute < first.prices.size(); ++minute) {
    EXPECT_EQ(again.prices[minute], first.prices[minute]) << minute;
    EXPECT_EQ(again.volumes[minute], first.volumes[minute]) << minute;
    EXPECT_EQ(again.averages[minute], first.averages[minute]) << minute;
  }
}

TEST_F(QuillonTest, RankingViewFillsFromTheServerAndEnterOpensTheStock) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->OpenRankingForKey(0, 1);
  auto* view = dynamic_cast<CIntSortView*>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  CReportTable* risers = view->GetSumSort()->GetList(0);
  ASSERT_TRUE(platform::WaitUntil([&] { return risers->GetRowCount() > 0; }, kWaitMs));
  const std::string name = view->GetSumSort()->GetSelectedName();
  ASSERT_FALSE(name.empty());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(view, &enter);
  CBaseView* opened = frame->GetActiveView();
  ASSERT_NE(opened, view);
  EXPECT_TRUE(shell::IsIntradayKind(opened->GetPageMain()) || shell::IsTechnicalKind(opened->GetPageMain()));
  StockEntry31 stock{};
  opened->GetCurStock(&stock);
  if (!IsStockSet(&stock)) stock = opened->GetStockTable().GetStocks().front();
  EXPECT_EQ(platform::AnsiToUtf8(std::string_view(stock.name, strnlen(stock.name, sizeof(stock.name)))), name);
}

namespace {

// The HQ_INFO_TEXT requests the quote site received for an item.
int TextRequestsFor(const hqsim::HqSim& sim, int32_t id) {
  int count = 0;
  for (int client = 0; client < sim.ClientCount(); ++client)
    for (const auto& body : sim.Bodies(client))
      if (body.size() == 22 && ReadAt<uint16_t>(body.data(), 2) == HQ_INFO_TEXT && ReadAt<int32_t>(body.data(), 14) == id)
        ++count;
  return count;
}

// The middle of a section of the F10 list: the sections run down each
// block, then on to the next block to the right.
QPoint SectionPoint(const CF10ListTable& list, int index) {
  RECT block;
  list.GetBlockRect(block);
  const RECT cells = list.GetCellRect();
  const int across = index / list.GetRowsPerBlock(), down = index % list.GetRowsPerBlock();
  return QPoint(cells.left + across * block.Width() + block.Width() / 2,
                cells.top + down * list.GetRowHeight() + list.GetRowHeight() / 2);
}

bool Shows(CText* pane, const std::string& text) {
  return pane && pane->GetWindow() && pane->GetWindow()->toPlainText().contains(QString::fromStdString(text));
}

}  // namespace

// The program opens on the whole work area of its screen, a window manager
// or none, and the tips of the day pop up in the middle of it, clear of
// the menu bar.
TEST_F(QuillonTest, TheFrameOpensOnTheWorkAreaWithTheTipsInItsMiddle) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  const QRect work = frame->screen()->availableGeometry();
  EXPECT_TRUE(platform::WaitUntil([&] { return frame->geometry() == work; }, kWaitMs))
      << frame->width() << "x" << frame->height() << " on " << work.width() << "x" << work.height();
  ASSERT_TRUE(platform::WaitUntil(
      [&] { return frame->GetNoticeDialog() && frame->GetNoticeDialog()->isVisible(); }, kWaitMs));
  const QRect tips = frame->GetNoticeDialog()->geometry();
  EXPECT_LE((tips.center() - frame->geometry().center()).manhattanLength(), 4)
      << tips.x() << "," << tips.y() << " " << tips.width() << "x" << tips.height();
}

// Information from the server: the tips of the day pop up after the login,
// F10 of a demo stock lists its sections with their texts, and a text
// asked again is answered from the store without asking the server.
TEST_F(QuillonTest, TipsPopUpAndF10ShowsTheSectionsOfAStock) {
  sim.KeepBodies();
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->resize(1000, 640);
  ASSERT_TRUE(platform::WaitUntil(
      [&] {
        CMineDlg* tips = frame->GetNoticeDialog();
        return tips && tips->GetTitleList()->count() == 5 &&
               tips->GetTextControl()->toPlainText().contains(QStringLiteral("演示资讯正文"));
      },
      kWaitMs));
  EXPECT_EQ(frame->GetNoticeDialog()->windowTitle(), "今日提示");
  // The offscreen platform activates every window it shows, so the pop-up's
  // promise to leave the keyboard alone is read from its attribute.
  EXPECT_TRUE(frame->GetNoticeDialog()->testAttribute(Qt::WA_ShowWithoutActivating));

  // F10 on the quote list's selected stock.
  StockEntry31 selected;
  ASSERT_TRUE(Home()->GetTable().GetSelectedStock(selected));
  Home()->HandleKeyDown(VK_F10, 0);
  auto* f10 = qobject_cast<CF10View*>(frame->GetActiveView());
  ASSERT_NE(f10, nullptr);
  EXPECT_EQ(f10->GetSubKind(), 1);
  CInfoBrowser& browser = *f10->GetBrowser();
  ASSERT_TRUE(platform::WaitUntil(
      [&] { return browser.GetList()->GetRowCount() == 5 && Shows(browser.GetTextPane(), "演示资讯正文"); }, kWaitMs));
  std::vector<std::string> row;
  browser.GetList()->GetRowText(0, row);
  const std::string code(selected.key.code, 6);
  EXPECT_EQ(row[0], "公司概况 " + code);
  EXPECT_EQ(browser.GetList()->GetCodeText(), code);

  const QImage picture = frame->grab().toImage();
  hollis::test::SaveScreenshot(picture, "f10_view.png");
  const QPoint origin = f10->mapTo(frame, QPoint(0, 0));
  CFontColor& scheme = frame->GetScheme();
  const RECT text = browser.GetTextPane()->GetRect();
  const RECT textBand{origin.x() + text.left, origin.y() + text.top, origin.x() + text.right, origin.y() + text.top + 40};
  EXPECT_GT(hollis::test::CountPixels(picture, textBand, scheme.GetColor(49), hollis::test::kTextTolerance), 0)
      << "the text in the scheme's information text colour";
  const RECT title = browser.GetList()->GetTitleRect();
  const RECT titleBand{origin.x() + title.left, origin.y() + title.top, origin.x() + title.right, origin.y() + title.bottom};
  EXPECT_GT(hollis::test::CountPixels(picture, titleBand, scheme.GetColor(CF10ListTable::kCodeColour),
                                      hollis::test::kTextTolerance),
            0)
      << "the stock's code in the title band";

  // A click on a section shows its text; the first section again: its
  // stored text is shown and not asked for.
  const int32_t firstId = ReadAt<int32_t>(browser.GetPendingRequest().data(), 14);
  ASSERT_TRUE(platform::WaitUntil([&] { return TextRequestsFor(sim, firstId) == 1; }, kWaitMs));
  const auto clickSection = [&](int index) {
    hollis::test::ClickView(*f10, SectionPoint(*browser.GetList(), index));
    return platform::WaitUntil([&] { return browser.GetSelectedEntry() == index; }, kWaitMs);
  };
  // The second section stands in the next block, the third under the first.
  ASSERT_TRUE(clickSection(browser.GetList()->GetRowsPerBlock()));
  const int32_t secondId = ReadAt<int32_t>(browser.GetPendingRequest().data(), 14);
  ASSERT_TRUE(platform::WaitUntil([&] { return Shows(browser.GetTextPane(), std::to_string(secondId)); }, kWaitMs));
  ASSERT_TRUE(clickSection(0));
  EXPECT_TRUE(Shows(browser.GetTextPane(), std::to_string(firstId))) << "answered at once from the store";
  ASSERT_TRUE(clickSection(1));  // a text the store lacks goes out behind any earlier request
  const int32_t thirdId = ReadAt<int32_t>(browser.GetPendingRequest().data(), 14);
  ASSERT_TRUE(platform::WaitUntil([&] { return TextRequestsFor(sim, thirdId) == 1; }, kWaitMs));
  EXPECT_EQ(TextRequestsFor(sim, firstId), 1);
}

// A second exchange chosen from the notice menu turns the open browser to
// that exchange's announcements.
TEST_F(QuillonTest, ASecondNoticeFromTheMenuBarShowsTheChosenExchange) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->resize(1000, 640);
  ASSERT_TRUE(ChooseFromMenuBar(*frame, "公告", "上海交易所公告"));
  auto* browser = qobject_cast<CInfoBrowseView*>(frame->GetActiveView());
  ASSERT_NE(browser, nullptr);
  ASSERT_TRUE(platform::WaitUntil([&] { return browser->GetMainTable()->GetMarketByte() == 0; }, kWaitMs));
  ASSERT_TRUE(platform::WaitUntil([&] { return browser->GetSubTable()->GetRowCount() > 0; }, kWaitMs));
  ASSERT_TRUE(ChooseFromMenuBar(*frame, "公告", "深圳交易所公告"));
  EXPECT_EQ(frame->GetActiveView(), browser);
  EXPECT_EQ(browser->GetPageSub(), 1);
  EXPECT_TRUE(platform::WaitUntil([&] { return browser->GetMainTable()->GetMarketByte() == 1; }, kWaitMs));
}

// The notice menu opens the information browser on an exchange's
// announcements; Ctrl+M on an intraday chart with an information mark
// shows the mark's text.
TEST_F(QuillonTest, NoticeMenuFillsTheBrowserAndCtrlMShowsAMark) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->resize(1000, 640);
  ASSERT_TRUE(frame->OnCommand(shell::kNoticeFirst));
  auto* browser = qobject_cast<CInfoBrowseView*>(frame->GetActiveView());
  ASSERT_NE(browser, nullptr);
  ASSERT_TRUE(platform::WaitUntil(
      [&] { return browser->GetSubTable()->GetRowCount() == 5 && Shows(browser->GetTextPane(), "演示资讯正文"); },
      kWaitMs));
  EXPECT_EQ(browser->GetMainTable()->GetKind(), CInfoMainTable::kExchangeKind);
  const QImage picture = frame->grab().toImage();
  hollis::test::SaveScreenshot(picture, "info_browser.png");
  const QPoint origin = browser->mapTo(frame, QPoint(0, 0));
  CFontColor& scheme = frame->GetScheme();
  const RECT categories = browser->GetMainTable()->GetCellRect();
  const RECT band{origin.x() + categories.left, origin.y() + categories.top, origin.x() + categories.right,
                  origin.y() + categories.bottom};
  EXPECT_GT(hollis::test::CountPixels(picture, band, scheme.GetColor(56), hollis::test::kTextTolerance), 0)
      << "the category names";
  const RECT text = browser->GetTextPane()->GetRect();
  const RECT textBand{origin.x() + text.left, origin.y() + text.top, origin.x() + text.right, origin.y() + text.top + 40};
  EXPECT_GT(hollis::test::CountPixels(picture, textBand, scheme.GetColor(49), hollis::test::kTextTolerance), 0);

  // The intraday chart of a share: its mark arrives, Ctrl+M shows its text.
  StockEntry31 stock;
  ASSERT_TRUE(Home()->GetTable().GetSelectedStock(stock));
  auto* intraday = qobject_cast<CRealAnaView*>(frame->OpenView(StockRequest(kRealAnaViewStock, -1, stock)));
  ASSERT_NE(intraday, nullptr);
  ASSERT_TRUE(platform::WaitUntil([&] { return intraday->GetChart().IsIconShown() != 0; }, kWaitMs));
  CMineDlg* marks = intraday->GetMineDialog();
  ASSERT_NE(marks, nullptr);
  EXPECT_FALSE(marks->isVisible());
  intraday->HandleKeyDown('M', kKeyControl);
  EXPECT_TRUE(marks->isVisible());
  EXPECT_EQ(marks->GetTitleList()->count(), 5);
  EXPECT_TRUE(platform::WaitUntil(
      [&] { return marks->GetTextControl()->toPlainText().contains(QStringLiteral("演示资讯正文")); }, kWaitMs));
}

// The exchanges' announcements that 数据下载 fetched are kept where the
// notice menu's browser reads them: offline, with the site gone, 公告 →
// 上海交易所公告 lists the downloaded announcements, in the order the site
// listed them, and shows their texts.
TEST_F(QuillonTest, DownloadedAnnouncementsAreShownOffline) {
  ASSERT_TRUE(StartOnDemoSite());
  const std::string program = platform::ProgramFolder();
  // The announcements are asked only of a known information vendor.
  ASSERT_TRUE(platform::WaitUntil([&] { return !LoadInfoVendorFile(program).empty(); }, kWaitMs));
  frame->resize(1000, 640);
  const auto rowsOf = [](const CTable& table) {
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < table.GetRowCount(); ++row) rows.push_back(TextsOfRow(table, row));
    return rows;
  };
  // Online the list is the site's: nothing is kept of it yet.
  const StockKey shanghai{0, 0, {}};
  ASSERT_FALSE(std::filesystem::exists(InfoIndexPath(program, 4, GetDefaultInfoVendor(program), shanghai)));
  ASSERT_TRUE(ChooseFromMenuBar(*frame, "公告", "上海交易所公告"));
  auto* browser = qobject_cast<CInfoBrowseView*>(frame->GetActiveView());
  ASSERT_NE(browser, nullptr);
  ASSERT_TRUE(platform::WaitUntil([&] { return browser->GetSubTable()->GetRowCount() == 5; }, kWaitMs));
  const std::vector<std::vector<std::string>> online = rowsOf(*browser->GetSubTable());
  // The browser turns to the other exchange, so that coming back asks again.
  ASSERT_TRUE(ChooseFromMenuBar(*frame, "公告", "深圳交易所公告"));
  ASSERT_TRUE(platform::WaitUntil([&] { return browser->GetMainTable()->GetMarketByte() == 1; }, kWaitMs));

  ASSERT_TRUE(ChooseFromMenuBar(*frame, "系统", "数据下载"));
  shell::CDataDownDlg* dialog = frame->GetDataDownDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  auto* markets = platform::FindControlAs<QListWidget>(dialog, 1111);
  ASSERT_GE(markets->count(), 2);
  for (int row : {0, 1}) {  // each exchange's row chosen, then ticked by the space bar
    QTest::mouseClick(markets->viewport(), Qt::LeftButton, {}, markets->visualItemRect(markets->item(row)).center());
    QTest::keyClick(markets, Qt::Key_Space);
    ASSERT_EQ(markets->item(row)->checkState(), Qt::Checked) << row;
  }
  QTest::mouseClick(platform::FindControlAs<QPushButton>(dialog, 1103), Qt::LeftButton);
  ASSERT_TRUE(platform::WaitUntil([&] { return dialog->GetDownload().IsFinished(); }, 2 * kWaitMs));
  EXPECT_EQ(dialog->windowTitle().toStdString(), "数据下载 -- 下载完成");
  const int vendor = GetDefaultInfoVendor(program);
  for (const uint8_t market : {uint8_t{0}, uint8_t{1}}) {
    const StockKey key{market, 0, {}};
    std::vector<uint8_t> index, texts;
    ASSERT_TRUE(platform::ReadWholeFile(InfoIndexPath(program, 4, vendor, key), index)) << int{market};
    ASSERT_TRUE(platform::ReadWholeFile(InfoTextPath(program, 4, vendor, key), texts)) << int{market};
    EXPECT_EQ(index.size(), 5 * sizeof(InfoIndexEntry));
    EXPECT_FALSE(texts.empty());
  }
  dialog->close();

  ASSERT_TRUE(ChooseFromMenuBar(*frame, "系统", "断开连接"));
  ASSERT_TRUE(platform::WaitUntil([&] { return !frame->IsQuoteConnected(); }, kWaitMs));
  sim.Stop();
  ASSERT_TRUE(ChooseFromMenuBar(*frame, "公告", "上海交易所公告"));
  ASSERT_EQ(frame->GetActiveView(), browser);
  ASSERT_TRUE(platform::WaitUntil(
      [&] { return browser->GetSubTable()->GetRowCount() == 5 && Shows(browser->GetTextPane(), "演示资讯正文"); },
      kWaitMs));
  EXPECT_EQ(browser->GetMainTable()->GetMarketByte(), 0);
  EXPECT_EQ(rowsOf(*browser->GetSubTable()), online);
}


// F1 typed in a stock's K-line view opens the bar details of the chart's
// period: a row a bar, each with its own date, the newest today's; the
// day's pushes then change that row and add none.
TEST_F(QuillonTest, F1InTheKLineViewListsTheChartsBarsARowEach) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  ASSERT_EQ(Home()->SelectClass(0, 1), 1);
  const StockEntry31 stock = Home()->GetStockTable().GetStocks().front();
  CTechAnaView* chart = OpenKLineView(*frame, stock);
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->GetPanel()->GetPeriod(), kBarDay);
  QTest::keyClick(chart, Qt::Key_F1);
  auto* details = dynamic_cast<CKLineTDetailView*>(frame->GetActiveView());
  ASSERT_NE(details, nullptr);
  CDetailTable& table = *details->GetTable();
  ASSERT_TRUE(platform::WaitUntil([&] { return table.GetRowCount() > 10; }, kWaitMs)) << table.GetRowCount();
  const auto rowText = [&](int row) { return TextsOfRow(table, row); };
  const int32_t today = frame->GetDirectory().GetMarket(stock.key.market)->GetHead().tradeDate;
  const auto datesRunUpToToday = [&] {
    std::string last;
    for (int row = 0; row < table.GetRowCount(); ++row) {
      const std::string date = rowText(row).at(0);
      if (date.size() != 8 || date <= last) return ::testing::AssertionFailure() << "row " << row << ": " << date;
      last = date;
    }
    if (last != std::to_string(today)) return ::testing::AssertionFailure() << "newest " << last;
    return ::testing::AssertionSuccess();
  };

  // The market moves on: today's row follows the stock's price.
  sim.StepMarket();
  ASSERT_TRUE(platform::WaitUntil([&] { return rowText(table.GetRowCount() - 1).at(0) == std::to_string(today); }, kWaitMs));
  const int rows = table.GetRowCount();
  const QuoteRecord129 before = frame->GetDirectory().GetQuote(stock.key);
  sim.StepMarket();
  ASSERT_TRUE(platform::WaitUntil([&] { return frame->GetDirectory().GetQuote(stock.key).volume > before.volume; }, kWaitMs));
  const QuoteRecord129 now = frame->GetDirectory().GetQuote(stock.key);
  EXPECT_TRUE(platform::WaitUntil(
      [&] { return std::fabs(CellValue(rowText(table.GetRowCount() - 1).at(4)) - now.last) < 0.006; },
      kWaitMs))
      << rowText(table.GetRowCount() - 1).at(4) << " for " << now.last;
  EXPECT_EQ(table.GetRowCount(), rows);
  EXPECT_TRUE(datesRunUpToToday());
  hollis::test::SaveScreenshot(frame->grab().toImage(), "kline_bar_details.png");
}

// Zoomed out with Down until the chart asked for older bars, F1 lists the
// newest bars, the chart's own from the first shown on, today's the
// stock's quote; a push keeps that row the quote. Esc brings the chart
// back, which zooms in and out again over the bars it had.
TEST_F(QuillonTest, F1AfterZoomingOutListsTheChartsNewestBarsAndTodaysQuote) {
  ASSERT_TRUE(StartOnDemoSite());
  frame->resize(1200, 700);
  ASSERT_EQ(Home()->SelectClass(0, 1), 1);
  QTest::keyClick(Home(), Qt::Key_Down);
  StockEntry31 stock{};
  ASSERT_TRUE(Home()->GetTable().GetSelectedStock(stock));
  const auto quote = [&] { return frame->GetDirectory().GetQuote(stock.key); };
  sim.StepMarket();
  ASSERT_TRUE(platform::WaitUntil([&] { return quote().volume > 0; }, kWaitMs));
  CTechAnaView* chart = OpenKLineView(*frame, stock);
  ASSERT_NE(chart, nullptr);
  const CTechPanel& panel = *chart->GetPanel();
  const auto holdsAScreen = [&] {
    return panel.GetBarTotal() >= panel.GetBarsPerScreen() &&
           panel.GetEndBar() - panel.GetFirstBar() == panel.GetBarsPerScreen();
  };
  ASSERT_TRUE(platform::WaitUntil(holdsAScreen, kWaitMs));
  const int firstTotal = panel.GetBarTotal();
  for (int i = 0; i < 6; ++i) QTest::keyClick(chart, Qt::Key_Down);
  ASSERT_EQ(panel.GetBarWidth(), 1);
  ASSERT_TRUE(platform::WaitUntil(holdsAScreen, kWaitMs)) << panel.GetBarTotal() << " of " << panel.GetBarsPerScreen();
  ASSERT_GT(panel.GetBarTotal(), firstTotal) << "zooming out asked for older bars";

  // The bars the chart shows, from the first on the screen to the newest.
  const KLineBarSeries& series = panel.GetSeries();
  const std::vector<KLineBar> shown(series.GetRawBars() + panel.GetFirstBar(), series.GetRawBars() + series.GetCount());
  ASSERT_EQ(static_cast<int>(shown.size()), panel.GetBarsPerScreen());
  QTest::keyClick(chart, Qt::Key_F1);
  QPointer<CKLineTDetailView> details = dynamic_cast<CKLineTDetailView*>(frame->GetActiveView());
  ASSERT_NE(details, nullptr);
  const CDetailTable& table = *details->GetTable();
  // The site's answer: as many bars as the table asked (the local store's
  // answer holds what the chart had).
  KLineRequest29 asked{};
  const std::vector<uint8_t>& kept = dynamic_cast<const CKLineDetailTable&>(table).GetBarRequest();
  ASSERT_TRUE(ReadRequest(kept.data(), kept.size(), asked));
  ASSERT_TRUE(platform::WaitUntil([&] { return table.GetRowCount() == asked.asked; }, kWaitMs))
      << table.GetRowCount() << " rows, " << asked.asked << " asked from " << asked.held;
  const auto rowText = [&](int row) { return TextsOfRow(table, row); };
  // A row as the chart draws its bar: date, prices, volume in hands.
  const auto rowIsBar = [&](int row, const KLineBar& bar) {
    const std::vector<std::string> texts = rowText(row);
    const float prices[] = {bar.open, bar.high, bar.low, bar.close};
    bool same = texts.at(0) == std::to_string(bar.time) && std::fabs(std::atof(texts.at(5).c_str()) - bar.volume) <= 1;
    for (int i = 0; i < 4; ++i) same = same && std::fabs(CellValue(texts.at(1 + i)) - prices[i]) < 0.006;
    return same ? ::testing::AssertionSuccess()
                : ::testing::AssertionFailure() << "row " << row << " " << texts.at(0) << " " << texts.at(1) << " "
                                                << texts.at(2) << " " << texts.at(3) << " " << texts.at(4) << " "
                                                << texts.at(5) << " for the bar of " << bar.time << ": " << bar.open
                                                << " " << bar.high << " " << bar.low << " " << bar.close << " "
                                                << bar.volume;
  };
  const int rows = table.GetRowCount();
  // Today's bar is the quote's once a push came (the local store may
  // answer first with the day as it stood when the chart was answered).
  for (size_t back = 2; back <= shown.size(); ++back) {
    ASSERT_TRUE(rowIsBar(rows - static_cast<int>(back), shown[shown.size() - back]));
  }
  const std::string today = std::to_string(frame->GetDirectory().GetMarket(stock.key.market)->GetHead().tradeDate);
  ASSERT_EQ(std::to_string(shown.back().time), today);
  ASSERT_EQ(rowText(rows - 1).at(0), today);

  // The market moves on: the push is today's bar, its open, high, low and
  // volume the day's.
  const float volumeBefore = quote().volume;
  sim.StepMarket();
  ASSERT_TRUE(platform::WaitUntil([&] { return quote().volume > volumeBefore; }, kWaitMs));
  const auto todayIsTheQuote = [&] {
    const QuoteRecord129 q = quote();
    const KLineBar bar{static_cast<uint32_t>(std::stoi(today)), q.open, q.high, q.low, q.last, q.volume / stock.volumeUnit, q.amount};
    return rowIsBar(table.GetRowCount() - 1, bar);
  };
  EXPECT_TRUE(platform::WaitUntil([&] { return bool(todayIsTheQuote()); }, kWaitMs)) << todayIsTheQuote().message();
  EXPECT_EQ(table.GetRowCount(), rows);

  // Esc closes the table (the quote list comes back); F5 there brings the
  // chart again, which starts over with the stock's first bars, zooms out
  // and asks for older bars again, and F1 lists the newest bars again.
  const int total = panel.GetBarTotal();
  QTest::keyClick(details, Qt::Key_Escape);
  ASSERT_TRUE(platform::WaitUntil([&] { return details.isNull() && frame->GetActiveView() == Home(); }, kWaitMs));
  QTest::keyClick(Home(), Qt::Key_F5);
  ASSERT_EQ(frame->GetActiveView(), chart);
  ASSERT_TRUE(platform::WaitUntil(holdsAScreen, kWaitMs));
  for (int i = 0; i < 6; ++i) QTest::keyClick(chart, Qt::Key_Down);
  EXPECT_EQ(panel.GetBarWidth(), 1);
  ASSERT_TRUE(platform::WaitUntil([&] { return holdsAScreen() && panel.GetBarTotal() >= total; }, kWaitMs));
  QTest::keyClick(chart, Qt::Key_F1);
  details = dynamic_cast<CKLineTDetailView*>(frame->GetActiveView());
  ASSERT_NE(details, nullptr);
  const CDetailTable& again = *details->GetTable();
  EXPECT_TRUE(platform::WaitUntil(
      [&] { return again.GetRowCount() >= rows && TextsOfRow(again, again.GetRowCount() - 1).at(0) == today; }, kWaitMs));
}

// The bar details of a share's K-line chart in a frame 1200 wide, where
// three blocks of rows stand whole and a fourth is cut by the right edge:
// F8 pressed so many times on the chart, then F1; every answer of the
// site is in and a push after them, the table is laid out and holds more
// rows than a screen. Null when not so.
class BarDetailsTest : public QuillonTest {
 protected:
  CMultiTable* OpenDetails(int periodSteps) {
    CTechAnaView* chart = OpenChart(periodSteps);
    if (!chart) return nullptr;
    CKLineDetailTable* table = PressF1(chart);
    if (!table || !AnswersAreIn(table->GetBarRequest()) || !Push()) return nullptr;
    const bool pages = table->GetTopRow() > 0 || table->GetVisibleRows() < table->GetRowCount();
    return pages ? table : nullptr;
  }
  // The chart of the list's second A share (`stock`) in the frame 1200
  // wide, F8 pressed on it so many times.
  CTechAnaView* OpenChart(int periodSteps) {
    // The market moves on the first realtime request and then only when
    // the test steps it.
    sim.SetDemoPace(std::chrono::hours(1));
    if (!StartOnDemoSite()) return nullptr;
    frame->resize(1200, 700);
    if (Home()->SelectClass(0, 1) != 1) return nullptr;
    QTest::keyClick(Home(), Qt::Key_Down);
    if (!Home()->GetTable().GetSelectedStock(stock)) return nullptr;
    CTechAnaView* chart = OpenKLineView(*frame, stock);
    if (!chart) return nullptr;
    for (int i = 0; i < periodSteps; ++i) QTest::keyClick(chart, Qt::Key_F8);
    return chart;
  }
  // F1 on the chart: the bar table of the view it brings to the front.
  CKLineDetailTable* PressF1(CTechAnaView* chart) {
    QTest::keyClick(chart, Qt::Key_F1);
    details = dynamic_cast<CKLineTDetailView*>(frame->GetActiveView());
    return details ? dynamic_cast<CKLineDetailTable*>(details->GetTable()) : nullptr;
  }
  // The K-line chart of the list's second A share, opened after one step
  // of the market, so that its day has traded; the share is `stock`.
  CTechAnaView* OpenChartAfterAStep() {
    if (!StartOnDemoSite() || Home()->SelectClass(0, 1) != 1) return nullptr;
    QTest::keyClick(Home(), Qt::Key_Down);
    if (!Home()->GetTable().GetSelectedStock(stock) || !StepMarketFor(sim, frame->GetDirectory(), stock.key))
      return nullptr;
    return OpenKLineView(*frame, stock);
  }
  // Answers go to the view in front, so the table also takes the chart's
  // answers still on their way, and the site's answer after the local
  // store's. The site answers a link's requests in order: a marker request
  // sent behind them (the stock's bars of another period, which the table
  // leaves alone) reaching the site says it has answered every one before.
  bool AnswersAreIn(const std::vector<uint8_t>& request) {
    if (request.size() != sizeof(KLineRequest29)) return false;
    std::vector<uint8_t> marker = request;
    uint8_t& period = marker[offsetof(KLineRequest29, period)];
    period = MarkerPeriod(period);
    sim.KeepBodies();
    frame->GetDispatcher().SendRequest(marker.data(), marker.size(), 0x7000, false);
    return platform::WaitUntil(
        [&] {
          for (int client = 0; client < sim.ClientCount(); ++client)
            for (const std::vector<uint8_t>& body : sim.Bodies(client))
              if (body == marker) return true;
          return false;
        },
        kWaitMs);
  }
  static uint8_t MarkerPeriod(uint8_t period) { return period == kBarMonth ? kBarWeek : kBarMonth; }
  // AnswersAreIn, and the program has taken in the site's answers: the
  // frame stores each live answer, so the marker's file, stored anew, says
  // those before it are in.
  bool SiteAnswered(const std::vector<uint8_t>& request) {
    if (request.size() != sizeof(KLineRequest29)) return false;
    const uint8_t period = MarkerPeriod(request[offsetof(KLineRequest29, period)]);
    const std::string marker = KLineFilePath(frame->GetProgramFolder(), stock.key, period);
    std::error_code ignored;
    std::filesystem::remove(marker, ignored);
    return AnswersAreIn(request) &&
           platform::WaitUntil([&] { return std::filesystem::exists(marker); }, kWaitMs);
  }
  // Once today's bar is the table's last row: the table laid out, more rows
  // than a page, today's row standing whole and highlighted.
  ::testing::AssertionResult ShowsTodayHighlighted(CMultiTable& table) {
    const std::string today = std::to_string(frame->GetDirectory().GetMarket(stock.key.market)->GetHead().tradeDate);
    const auto lastIsToday = [&] {
      return table.GetRowCount() > 0 && TextsOfRow(table, table.GetRowCount() - 1).at(0) == today;
    };
    if (!platform::WaitUntil(lastIsToday, kWaitMs)) return ::testing::AssertionFailure() << "today's bar not in";
    details->grab();
    if (table.GetRowCount() <= WholeBlockRows(table))
      return ::testing::AssertionFailure() << table.GetRowCount() << " rows, not more than a page";
    if (::testing::AssertionResult whole = NewestStandsWhole(table); !whole) return whole;
    const int highlighted = table.GetTopRow() + table.GetCurSel();
    if (highlighted != table.GetRowCount() - 1)
      return ::testing::AssertionFailure() << "row " << highlighted << " highlighted, "
                                           << TextsOfRow(table, highlighted).at(0) << ", not today's";
    return ::testing::AssertionSuccess();
  }
  // One step of the market, its push (sent behind every answer before it)
  // taken by the program, and the table laid out.
  bool Push() {
    const float before = frame->GetDirectory().GetQuote(stock.key).volume;
    sim.StepMarket();
    const bool pushed =
        platform::WaitUntil([&] { return frame->GetDirectory().GetQuote(stock.key).volume > before; }, kWaitMs);
    details->grab();
    return pushed;
  }
  void Key(Qt::Key key) {
    QTest::keyClick(details, key);
    details->grab();
  }
  // The rows of the blocks shown whole; 0 unless the right edge also cuts
  // a block, which is what these tests are about.
  static int WholeBlockRows(CMultiTable& table) {
    RECT block;
    table.GetBlockRect(block);
    if (block.Width() <= 0) return 0;
    const int width = table.GetRect().Width(), whole = width / block.Width();
    return width % block.Width() != 0 ? whole * table.GetRowsPerBlock() : 0;
  }
  // The last row stands in the last block shown whole (not in the one the
  // right edge cuts, nor with an empty whole block after it).
  static ::testing::AssertionResult NewestStandsWhole(CMultiTable& table) {
    const int page = WholeBlockRows(table), rows = table.GetRowCount(), top = table.GetTopRow();
    if (page > 0 && top + page >= rows && top + page - table.GetRowsPerBlock() < rows)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "top row " << top << " of " << rows << ", " << page
                                         << " rows in the whole blocks, " << table.GetRowsPerBlock() << " a block";
  }
  StockEntry31 stock{};
  CKLineTDetailView* details = nullptr;
};

// The day's bars paged back with Home or PgUp and a row highlighted: the
// pushes that update today's row leave the page, its first row and the
// highlight where the user put them.
TEST_F(BarDetailsTest, APushOfTodayKeepsThePageTheUserChose) {
  CMultiTable* table = OpenDetails(0);
  ASSERT_NE(table, nullptr);
  const struct {
    const char* name;
    std::vector<Qt::Key> keys;
  } roads[] = {{"Home", {Qt::Key_Home}}, {"End, PgUp", {Qt::Key_End, Qt::Key_PageUp}}};
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    for (const Qt::Key key : road.keys) Key(key);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    const int top = table->GetTopRow(), selected = table->GetCurSel(), rows = table->GetRowCount();
    ASSERT_LT(top + table->GetVisibleRows(), rows) << "an older page";
    const std::vector<std::string> first = TextsOfRow(*table, top);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(Push());
    EXPECT_EQ(table->GetRowCount(), rows);
    EXPECT_EQ(table->GetTopRow(), top);
    EXPECT_EQ(TextsOfRow(*table, table->GetTopRow()), first);
    EXPECT_EQ(table->GetCurSel(), selected);
  }
}

// One-minute bars, where each step of the market starts a new bar: a new
// row is followed into view while the table shows its last row, and left
// alone on an older page.
TEST_F(BarDetailsTest, ANewBarIsFollowedOnlyFromTheLastPage) {
  CMultiTable* table = OpenDetails(3);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(dynamic_cast<CKLineDetailTable&>(*table).GetPeriod(), kBarMin1);
  Key(Qt::Key_End);
  for (int i = 0; i < 2; ++i) {
    const int rows = table->GetRowCount();
    ASSERT_TRUE(Push());
    ASSERT_EQ(table->GetRowCount(), rows + 1);
    EXPECT_EQ(table->GetTopRow() + table->GetVisibleRows(), table->GetRowCount()) << "the new row in view";
  }
  Key(Qt::Key_PageUp);
  const int top = table->GetTopRow(), rows = table->GetRowCount();
  const std::vector<std::string> first = TextsOfRow(*table, top);
  ASSERT_TRUE(Push());
  EXPECT_EQ(table->GetRowCount(), rows + 1);
  EXPECT_EQ(table->GetTopRow(), top);
  EXPECT_EQ(TextsOfRow(*table, top), first);
}

// PgDn from the first row to the end and PgUp back step by the blocks
// shown whole, never past the rows of the block the right edge cuts, so
// that every row stands whole on some page.
TEST_F(BarDetailsTest, PageKeysStepByTheWholeBlocks) {
  CMultiTable* table = OpenDetails(0);
  ASSERT_NE(table, nullptr);
  const int page = WholeBlockRows(*table);
  ASSERT_GT(page, 0) << "whole blocks and one the right edge cuts";
  Key(Qt::Key_Home);
  ASSERT_EQ(table->GetTopRow(), 0);
  for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp}) {
    const int sign = key == Qt::Key_PageDown ? 1 : -1;
    for (int before = -1; before != table->GetTopRow();) {
      before = table->GetTopRow();
      Key(key);
      const int moved = sign * (table->GetTopRow() - before);
      EXPECT_GE(moved, 0);
      EXPECT_LE(moved, page) << "from row " << before;
    }
    if (sign > 0) {
      EXPECT_GE(table->GetTopRow() + page, table->GetRowCount()) << "the last row stands whole";
    }
  }
  EXPECT_EQ(table->GetTopRow(), 0);
}

// The table's answer again (as the site's comes after the local store's)
// while the user has paged back: the page stays on its first bar with its
// highlight; from the last page the table stays at the bottom.
TEST_F(BarDetailsTest, AnAnswerArrivingAgainKeepsThePageTheUserChose) {
  auto* table = dynamic_cast<CKLineDetailTable*>(OpenDetails(0));
  ASSERT_NE(table, nullptr);
  const auto answerAgain = [&] {
    std::vector<uint8_t> request = table->GetBarRequest();
    frame->GetDispatcher().SendRequest(request.data(), request.size(), 1, false);
    return SiteAnswered(table->GetBarRequest());
  };
  Key(Qt::Key_Home);
  Key(Qt::Key_PageDown);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  const int selected = table->GetCurSel();
  const std::vector<std::string> first = TextsOfRow(*table, table->GetTopRow());
  ASSERT_FALSE(table->ShowsLastRow()) << "an older page";
  ASSERT_TRUE(answerAgain());
  EXPECT_EQ(TextsOfRow(*table, table->GetTopRow()), first);
  EXPECT_EQ(table->GetCurSel(), selected);
  Key(Qt::Key_End);
  const int bottom = table->GetTopRow();
  ASSERT_TRUE(answerAgain());
  EXPECT_EQ(table->GetTopRow(), bottom);
}

// F1 on a fresh chart opens on today's bar, standing whole and
// highlighted, whichever answers come: the local store's alone, the site's
// behind it, or, with nothing of the period stored, the site's alone.
TEST_F(BarDetailsTest, F1OpensOnTodaysBarHighlighted) {
  CTechAnaView* chart = OpenChart(0);
  ASSERT_NE(chart, nullptr);
  sim.HoldAnswers(HQ_KLINE);
  CKLineDetailTable* table = PressF1(chart);
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(ShowsTodayHighlighted(*table)) << "the local store's answer";
  sim.ReleaseHeldAnswers();
  ASSERT_TRUE(SiteAnswered(table->GetBarRequest()));
  EXPECT_TRUE(ShowsTodayHighlighted(*table)) << "the site's behind it";
  hollis::test::SaveScreenshot(details->grab().toImage(), "bar_details_opened.png");

  // Esc closes the table, the quote list comes back, F5 there brings the
  // chart again.
  QPointer<CKLineTDetailView> shown = details;
  QTest::keyClick(details, Qt::Key_Escape);
  ASSERT_TRUE(platform::WaitUntil([&] { return shown.isNull() && frame->GetActiveView() == Home(); }, kWaitMs));
  QTest::keyClick(Home(), Qt::Key_F5);
  ASSERT_EQ(frame->GetActiveView(), chart);
  ASSERT_TRUE(std::filesystem::remove(KLineFilePath(frame->GetProgramFolder(), stock.key, kBarDay)));
  table = PressF1(chart);
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(SiteAnswered(table->GetBarRequest()));
  EXPECT_TRUE(ShowsTodayHighlighted(*table)) << "the site's answer alone";
}

// The table paged back, the chart brought over it, F8 there and F1 again:
// the open table lists the week bars and opens on this week's, not on the
// page the user chose among the days.
TEST_F(BarDetailsTest, F1AgainOnAnotherPeriodOpensOnItsNewestBar) {
  CMultiTable* table = OpenDetails(0);
  ASSERT_NE(table, nullptr);
  Key(Qt::Key_Home);
  Key(Qt::Key_Down);
  ASSERT_FALSE(table->ShowsLastRow()) << "an older page";
  CTechAnaView* chart = OpenKLineView(*frame, stock);
  ASSERT_NE(chart, nullptr);
  QTest::keyClick(chart, Qt::Key_F8);
  ASSERT_EQ(chart->GetPanel()->GetPeriod(), kBarWeek);
  ASSERT_EQ(PressF1(chart), table) << "the open table, reused";
  ASSERT_TRUE(SiteAnswered(dynamic_cast<CKLineDetailTable&>(*table).GetBarRequest()));
  EXPECT_TRUE(ShowsTodayHighlighted(*table));
}

// The newest bars stand in the blocks shown whole: when the table opens,
// after End and when a new bar is followed, the block the right edge cuts
// (where only the time and the open show) never holds the last row.
TEST_F(BarDetailsTest, TheNewestRowStandsInAWholeBlock) {
  CMultiTable* table = OpenDetails(3);  // one-minute bars: each step adds one
  ASSERT_NE(table, nullptr);
  ASSERT_GT(WholeBlockRows(*table), 0) << "whole blocks and one the right edge cuts";
  EXPECT_TRUE(NewestStandsWhole(*table)) << "opened";
  Key(Qt::Key_Home);
  Key(Qt::Key_End);
  EXPECT_TRUE(NewestStandsWhole(*table)) << "End";
  for (int i = 0; i < 2; ++i) {
    const int rows = table->GetRowCount();
    ASSERT_TRUE(Push());
    ASSERT_EQ(table->GetRowCount(), rows + 1);
    EXPECT_TRUE(NewestStandsWhole(*table)) << "a new bar followed";
  }
}

// The detail tables that list their newest rows last, each opened with
// its key: the index's minutes (F1 on the index's intraday view) and the
// share's day bars (F1 on its K-line chart). The newest row stands whole
// in the last whole block and highlighted, whether the answer filled the
// table before its first layout or after it; the second time round the
// view opens afresh, after Esc closed it.
TEST_F(BarDetailsTest, DetailTablesOpenOnTheirNewestRow) {
  sim.SetDemoPace(std::chrono::hours(1));
  ASSERT_TRUE(StartOnDemoSite());
  frame->resize(1200, 700);
  ASSERT_EQ(Home()->SelectClass(0, 1), 1);
  QTest::keyClick(Home(), Qt::Key_Down);
  ASSERT_TRUE(Home()->GetTable().GetSelectedStock(stock));
  // Two and a half hours of trading: more minutes than a page holds.
  for (int i = 0; i < 150; ++i) sim.StepMarket();
  ASSERT_TRUE(StepMarketFor(sim, frame->GetDirectory(), stock.key));
  const struct {
    const char* name;
    std::function<CBaseView*()> open;  // the view the key is typed on
    uint16_t answers;                  // what fills the table
  } roads[] = {
      {"index minutes", [&] { return frame->OpenIndexIntraday(3); }, HQ_TRACE},
      {"day bars", [&]() -> CBaseView* { return OpenKLineView(*frame, stock); }, HQ_KLINE},
  };
  for (const auto& road : roads) {
    for (const bool laidOutFirst : {false, true}) {
      SCOPED_TRACE(std::string(road.name) + (laidOutFirst ? ", answered after the first layout" : ", answered before it"));
      CBaseView* parent = road.open();
      ASSERT_NE(parent, nullptr);
      if (laidOutFirst) sim.HoldAnswers(road.answers);
      QTest::keyClick(parent, Qt::Key_F1);
      QPointer<CDetailSideView> view = dynamic_cast<CDetailSideView*>(frame->GetActiveView());
      ASSERT_FALSE(view.isNull());
      CMultiTable& table = *view->GetTable();
      if (laidOutFirst) {
        view->grab();
        sim.ReleaseHeldAnswers();
      }
      ASSERT_TRUE(platform::WaitUntil([&] { return table.GetRowCount() > 60; }, kWaitMs)) << table.GetRowCount();
      const auto newestShown = [&] {
        view->grab();
        const int highlighted = table.GetTopRow() + table.GetCurSel();
        if (table.GetRowCount() <= WholeBlockRows(table))
          return ::testing::AssertionFailure() << table.GetRowCount() << " rows, not more than a page";
        if (::testing::AssertionResult whole = NewestStandsWhole(table); !whole) return whole;
        if (highlighted != table.GetRowCount() - 1) return ::testing::AssertionFailure() << "row " << highlighted << " highlighted";
        return ::testing::AssertionSuccess();
      };
      EXPECT_TRUE(platform::WaitUntil([&] { return bool(newestShown()); }, kWaitMs)) << newestShown().message();
      if (laidOutFirst)
        hollis::test::SaveScreenshot(view->grab().toImage(), road.answers == HQ_TRACE ? "index_minutes_opened.png" : "bar_details_reopened.png");
      QTest::keyClick(view, Qt::Key_Escape);
      ASSERT_TRUE(platform::WaitUntil([&] { return view.isNull(); }, kWaitMs));
    }
  }
}

// F8 to the week and then the month chart, and F1 on each: the period's
// last bar holds the day so far, and a push folds the rest of the day in:
// the open kept, the day's high and low taken in, the close the latest
// price, and only the volume traded since the answer added.
TEST_F(BarDetailsTest, F1OnTheWeekAndMonthChartsFoldsTheDayIntoThePeriodsBar) {
  CTechAnaView* chart = OpenChartAfterAStep();
  ASSERT_NE(chart, nullptr);
  const auto quote = [&] { return frame->GetDirectory().GetQuote(stock.key); };
  const auto step = [&] { return StepMarketFor(sim, frame->GetDirectory(), stock.key); };
  const CTechPanel& panel = *chart->GetPanel();
  const std::string today = std::to_string(frame->GetDirectory().GetMarket(stock.key.market)->GetHead().tradeDate);
  const auto lastRow = [](const CDetailTable& table) { return TextsOfRow(table, table.GetRowCount() - 1); };
  const auto number = [](const std::string& text) { return std::atof(text.c_str()); };
  for (const uint8_t period : {kBarWeek, kBarMonth}) {
    SCOPED_TRACE(period);
    QTest::keyClick(chart, Qt::Key_F8);
    ASSERT_EQ(panel.GetPeriod(), period);
    QTest::keyClick(chart, Qt::Key_F1);
    QPointer<CKLineTDetailView> shown = dynamic_cast<CKLineTDetailView*>(frame->GetActiveView());
    ASSERT_NE(shown, nullptr);
    const CDetailTable& table = *shown->GetTable();
    ASSERT_TRUE(platform::WaitUntil([&] { return table.GetRowCount() > 1 && lastRow(table).at(0) == today; }, kWaitMs));
    const std::vector<std::string> loaded = lastRow(table);
    const int rows = table.GetRowCount();
    const QuoteRecord129 before = quote();
    ASSERT_TRUE(step());
    const QuoteRecord129 q = quote();
    ASSERT_TRUE(platform::WaitUntil([&] { return std::fabs(CellValue(lastRow(table).at(4)) - q.last) < 0.006; }, kWaitMs));
    const std::vector<std::string> folded = lastRow(table);
    EXPECT_EQ(table.GetRowCount(), rows);
    EXPECT_EQ(folded.at(0), today);
    EXPECT_EQ(folded.at(1), loaded.at(1)) << "the period's open";
    EXPECT_NEAR(CellValue(folded.at(2)), std::max<double>(CellValue(loaded.at(2)), q.high), 0.006);
    EXPECT_NEAR(CellValue(folded.at(3)), std::min<double>(CellValue(loaded.at(3)), q.low), 0.006);
    EXPECT_NEAR(number(folded.at(5)), number(loaded.at(5)) + (q.volume - before.volume) / stock.volumeUnit, 1)
        << "volume in hands, the day's counted once";

    // Esc closes the table, the quote list comes back, F5 there brings the
    // chart again.
    QTest::keyClick(shown, Qt::Key_Escape);
    ASSERT_TRUE(platform::WaitUntil([&] { return shown.isNull() && frame->GetActiveView() == Home(); }, kWaitMs));
    QTest::keyClick(Home(), Qt::Key_F5);
    ASSERT_EQ(frame->GetActiveView(), chart);
  }
}

// F8 to the week and then the month chart while the day trades: after
// several pushes the period's last bar, on the chart and in F1's table, is
// what the period's day bars add up to (the days before today as the day
// chart has them, today as the stock's quote stands): open, high, low,
// close, volume and amount, today's counted once.
TEST_F(BarDetailsTest, WeekAndMonthBarsAreTheSumOfTheirDaysAfterPushes) {
  CTechAnaView* chart = OpenChartAfterAStep();
  ASSERT_NE(chart, nullptr);
  const auto quote = [&] { return frame->GetDirectory().GetQuote(stock.key); };
  const auto step = [&] { return StepMarketFor(sim, frame->GetDirectory(), stock.key); };
  const CTechPanel& panel = *chart->GetPanel();
  const KLineBarSeries& series = panel.GetSeries();
  const uint32_t today = static_cast<uint32_t>(frame->GetDirectory().GetMarket(stock.key.market)->GetHead().tradeDate);
  const auto lastBar = [&] { return series.GetCount() > 0 ? series.GetRawBars()[series.GetCount() - 1] : KLineBar{}; };
  ASSERT_TRUE(platform::WaitUntil([&] { return series.GetCount() > 30 && lastBar().time == today; }, kWaitMs));
  const std::vector<KLineBar> days(series.GetRawBars(), series.GetRawBars() + series.GetCount() - 1);
  const double unit = stock.volumeUnit == 0 ? 1 : stock.volumeUnit;
  // The period's bar from its days before today and today's quote.
  const auto summed = [&](uint8_t period) {
    KLineBarSeries rule;
    rule.SetPeriod(period);
    const QuoteRecord129 q = quote();
    KLineBar sum{today, q.open, q.high, q.low, q.last, static_cast<float>(q.volume / unit), q.amount};
    for (auto day = days.rbegin(); day != days.rend() && rule.IsSamePeriod(day->time, today); ++day) {
      sum.open = day->open;
      sum.high = std::max(sum.high, day->high);
      sum.low = std::min(sum.low, day->low);
      sum.volume += day->volume;
      sum.amount += day->amount;
    }
    return sum;
  };
  const auto sameBar = [](const KLineBar& bar, const KLineBar& sum) {
    const bool same = bar.time == sum.time && std::fabs(bar.open - sum.open) < 0.006 &&
                      std::fabs(bar.high - sum.high) < 0.006 && std::fabs(bar.low - sum.low) < 0.006 &&
                      std::fabs(bar.close - sum.close) < 0.006 && std::fabs(bar.volume - sum.volume) <= 1 &&
                      std::fabs(bar.amount - sum.amount) <= sum.amount * 1e-5;
    return same ? ::testing::AssertionSuccess()
                : ::testing::AssertionFailure() << bar.time << " " << bar.open << " " << bar.high << " " << bar.low
                                                << " " << bar.close << " " << bar.volume << " " << bar.amount
                                                << " against the days' " << sum.time << " " << sum.open << " "
                                                << sum.high << " " << sum.low << " " << sum.close << " "
                                                << sum.volume << " " << sum.amount;
  };
  for (const uint8_t period : {kBarWeek, kBarMonth}) {
    SCOPED_TRACE(period);
    QTest::keyClick(chart, Qt::Key_F8);
    ASSERT_EQ(panel.GetPeriod(), period);
    ASSERT_TRUE(platform::WaitUntil([&] { return lastBar().time == today && series.GetCount() > 1; }, kWaitMs));
    for (int push = 0; push < 3; ++push) {
      ASSERT_TRUE(step());
      ASSERT_TRUE(platform::WaitUntil([&] { return lastBar().close == quote().last; }, kWaitMs));
    }
    // A push that leaves the price where it stood shows only in the volume,
    // which the chart may take a moment after the quote.
    platform::WaitUntil([&] { return static_cast<bool>(sameBar(lastBar(), summed(period))); }, kWaitMs);
    EXPECT_TRUE(sameBar(lastBar(), summed(period)));

    // F1 lists the same bar, in hands and ten thousands, and keeps it so
    // through the pushes.
    QTest::keyClick(chart, Qt::Key_F1);
    QPointer<CKLineTDetailView> shown = dynamic_cast<CKLineTDetailView*>(frame->GetActiveView());
    ASSERT_NE(shown, nullptr);
    const auto& table = dynamic_cast<const CKLineDetailTable&>(*shown->GetTable());
    const auto lastRow = [&] { return TextsOfRow(table, table.GetRowCount() - 1); };
    // The local store answers first, the site after it.
    ASSERT_TRUE(AnswersAreIn(table.GetBarRequest()));
    ASSERT_TRUE(platform::WaitUntil(
        [&] { return table.GetRowCount() > 1 && lastRow().at(0) == std::to_string(today); }, kWaitMs));
    for (int push = 0; push < 2; ++push) {
      ASSERT_TRUE(step());
      ASSERT_TRUE(platform::WaitUntil([&] { return std::fabs(CellValue(lastRow().at(4)) - quote().last) < 0.006; },
                                      kWaitMs));
    }
    const auto listedBar = [&](const std::vector<std::string>& row) {
      return KLineBar{today, static_cast<float>(CellValue(row.at(1))), static_cast<float>(CellValue(row.at(2))),
                      static_cast<float>(CellValue(row.at(3))), static_cast<float>(CellValue(row.at(4))),
                      static_cast<float>(std::atof(row.at(5).c_str())), summed(period).amount};
    };
    platform::WaitUntil([&] { return static_cast<bool>(sameBar(listedBar(lastRow()), summed(period))); }, kWaitMs);
    const std::vector<std::string> row = lastRow();
    const KLineBar listed = listedBar(row);
    const KLineBar sum = summed(period);
    EXPECT_TRUE(sameBar(listed, sum)) << row.at(1) << " " << row.at(5);
    EXPECT_NEAR(std::atof(row.at(6).c_str()), sum.amount / 10000, 1) << "amount in ten thousands";

    QTest::keyClick(shown, Qt::Key_Escape);
    ASSERT_TRUE(platform::WaitUntil([&] { return shown.isNull() && frame->GetActiveView() == Home(); }, kWaitMs));
    QTest::keyClick(Home(), Qt::Key_F5);
    ASSERT_EQ(frame->GetActiveView(), chart);
  }
}

// 查看 → 综合排名 over the A shares while the day is under way: the bottom
// order-ratio list holds the lowest ratios, lowest first and below every
// one of the top list, drawn in the fall colour; falls show their minus.
TEST_F(QuillonTest, RankingFromTheMenuListsTheLowestOrderRatiosAndSignedFalls) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  for (int i = 0; i < 10; ++i) sim.StepMarket();
  ASSERT_EQ(Home()->SelectClass(0, 1), 1);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  ASSERT_TRUE(ChooseFromMenuBar(*frame, "查看", "综合排名"));
  CIntSortView* view = nullptr;
  const auto filled = [&] {
    view = dynamic_cast<CIntSortView*>(frame->GetActiveView());
    return view && view->GetSumSort()->GetList(1)->GetRowCount() > 0 &&
           view->GetSumSort()->GetList(6)->GetRowCount() == 6 && view->GetSumSort()->GetList(7)->GetRowCount() == 6;
  };
  ASSERT_TRUE(platform::WaitUntil(filled, kWaitMs));
  const auto valueText = [&](int list, int row) { return TextsOfRow(*view->GetSumSort()->GetList(list), row).at(2); };
  // The value as drawn: the sign mark only picks the colour.
  const auto values = [&](int list) {
    std::vector<double> out;
    for (int row = 0; row < view->GetSumSort()->GetList(list)->GetRowCount(); ++row) out.push_back(CellValue(valueText(list, row)));
    return out;
  };
  const std::vector<double> top = values(6), bottom = values(7), falls = values(1);
  EXPECT_TRUE(std::is_sorted(top.rbegin(), top.rend()));
  EXPECT_TRUE(std::is_sorted(bottom.begin(), bottom.end())) << valueText(7, 0) << " " << valueText(7, 5);
  EXPECT_LT(bottom.back(), top.back()) << valueText(7, 5) << " against " << valueText(6, 5);
  ASSERT_LT(falls.front(), 0) << valueText(1, 0);
  EXPECT_TRUE(std::is_sorted(falls.begin(), falls.end()));

  ASSERT_LT(bottom.back(), 0);
  const QImage picture = view->grab().toImage();
  hollis::test::SaveScreenshot(picture, "ranking_order_ratios.png");
  const CReportTable& list = *view->GetSumSort()->GetList(7);
  const RECT column{list.GetColumn(2)->m_rect.left, list.GetCellRect().top, list.GetColumn(2)->m_rect.right,
                    list.GetCellRect().bottom};
  CFontColor& scheme = view->GetScheme();
  EXPECT_GT(hollis::test::CountPixels(picture, column, scheme.FallColor(), hollis::test::kTextTolerance), 20);
  EXPECT_EQ(hollis::test::CountPixels(picture, column, scheme.RiseColor(), hollis::test::kTextTolerance), 0);
}

// 查看 → 综合排名 from a block of the quote list ranks that block: the
// ranking's tab strip shows it, the site is asked for the block's lists
// and they hold its members.
TEST_F(QuillonTest, RankingFromABlockOfTheQuoteListRanksThatBlock) {
  sim.KeepBodies();
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  const MarketDirectory& directory = frame->GetDirectory();
  constexpr int kItem = 2;
  int blocks = -1;
  ASSERT_TRUE(platform::WaitUntil(
      [&] {
        for (int t = 0; t < directory.GetMarketCount(); ++t)
          if (directory.GetMarketAt(t)->GetMarketId() == 128) blocks = t;
        return blocks >= 0 && directory.GetMarketAt(blocks)->GetClassCount() > kItem;
      },
      kWaitMs));
  ASSERT_EQ(Home()->SelectClass(blocks, kItem), 1);
  const StockTable& block = *directory.GetMarketAt(blocks)->GetStockTableAt(kItem);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  ASSERT_TRUE(ChooseFromMenuBar(*frame, "查看", "综合排名"));
  auto* view = dynamic_cast<CIntSortView*>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetSumSort()->GetTabs()->GetCurTab(), blocks);
  const auto askedForTheBlock = [&] {
    for (const auto& body : sim.Bodies(0))
      if (body.size() == sizeof(RankRequest) && ReadAt<uint16_t>(body.data(), kPacketTypeOffset) == HQ_RANK_BLOCK &&
          body[4] == 128 && body[5] == block.GetClassCode())
        return true;
    return false;
  };
  EXPECT_TRUE(platform::WaitUntil(askedForTheBlock, kWaitMs));
  CReportTable& risers = *view->GetSumSort()->GetList(0);
  ASSERT_TRUE(platform::WaitUntil([&] { return risers.GetRowCount() > 0; }, kWaitMs));
  for (int row = 0; row < risers.GetRowCount(); ++row) {
    const std::string name = TextsOfRow(risers, row).at(0);
    const auto member = [&](const StockEntry31& stock) {
      return platform::AnsiToUtf8(std::string_view(stock.name, strnlen(stock.name, sizeof stock.name))) == name;
    };
    EXPECT_TRUE(std::any_of(block.GetStocks().begin(), block.GetStocks().end(), member)) << name;
  }
}
