#include "quillon/techanalysis/TechAnaView.h"

#include "platform/MessageBox.h"
#include "platform/WriteFault.h"
#include "platform/qt/FindControl.h"
#include "quillon/formutools/FormuKMBSSelDlg.h"
#include "quillon/formutools/FormuUIOptDlg.h"
#include "quillon/intraday/ChartAxis.h"
#include "quillon/intraday/ChartTrend.h"
#include "quillon/intraday/Cyq.h"
#include "quillon/intraday/PricePanelTech.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/objects/TabObj.h"
#include "quillon/objects/ZBTab.h"
#include "quillon/quotes/DynamicTable.h"
#include "quillon/quotes/MiniPriceDetailTable.h"
#include "quillon/selection/AreaStatDlg.h"
#include "quillon/techanalysis/KLinePaneLayout.h"
#include "quillon/techanalysis/PaintTools.h"
#include "quillon/techanalysis/TechAnalysisCurve.h"
#include "quillon/techanalysis/TechLayoutOptDlg.h"
#include "quillon/techanalysis/TechObject.h"
#include "quillon/techanalysis/TechPanel.h"
#include "quillon/techanalysis/TechUIOptDlg.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/FontPreviewCombo.h"
#include "testing/FormuStoreFixture.h"
#include "testing/ImageProbe.h"
#include "testing/MenuClicks.h"
#include "testing/ObjectMouse.h"
#include "testing/TechChartFixture.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>

#include <filesystem>

namespace {

using hollis::test::PostMouse;

// The frame of one view: opening a view for another stock shows it in the
// view set in `reopen`, as the main frame reuses an analysis view.
struct ViewFrame : hollis::test::FakeFrame {
  CBaseView* OpenView(const ViewRequest& request) override {
    FakeFrame::OpenView(request);
    return reopen;
  }
  CBaseView* reopen = nullptr;  // not owned
};

// A stock view over the demo market, its list holding three stocks, with
// the demo quote server answering the panel's requests.
struct TechView {
  explicit TechView(int width = 900, int height = 600) {
    techtest::LoadDemoMarkets(demo, frame);
    techtest::LoadDefaultFormulas(engine);
    for (int i : {100, 101, 102}) stocks.push_back(demo.GetStocks().GetStocks()[static_cast<size_t>(i)]);
    view = std::make_unique<CTechAnaViewStock>(frame, engine, std::make_shared<TechPanelFamily>());
    view->resize(width, height);
    StockTable table;
    table.SetStocks({stocks[0]});
    StockList pages;
    for (const StockEntry31& stock : stocks) pages.AddStock(stock);
    view->OnInitialUpdate(&table, &pages);
    view->Refresh();
    Serve();
    view->grab();  // painting lays the panes out
  }
  ~TechView() { view.reset(); }

  void Serve() {
    techtest::AnswerDemoRequests(demo, frame,
                                 [this](const uint8_t* reply, size_t length) { view->OnReply(reply, length); });
    view->grab();
  }

  // The first request of the type sent since the last clear; empty when none.
  std::vector<uint8_t> Request(uint16_t type) const {
    for (const auto& body : frame.requests)
      if (body.size() >= 4 && ReadAt<uint16_t>(body.data(), 2) == type) return body;
    return {};
  }
  int Count(uint16_t type) const {
    return static_cast<int>(std::count_if(frame.requests.begin(), frame.requests.end(), [&](const auto& body) {
      return body.size() >= 4 && ReadAt<uint16_t>(body.data(), 2) == type;
    }));
  }
  RECT KLinePlot() { return view->GetPaintAxis(kKLinePaneKind)->Plot(); }
  QPoint KLinePlotCentre() {
    const RECT plot = KLinePlot();
    return {(plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2};
  }
  RECT PanePlot(int pane) {
    const RECT plot = KLinePlot();
    for (int y = plot.bottom + 5; y < view->height(); y += 5) {
      const int kind = view->GetPanel()->GetKindAtPoint(plot.left + 50, y);
      if (pane == 1 && kind != kKLinePaneKind && view->GetPanel()->PaneFromPlotPoint(plot.left + 50, y) >= 0)
        return RECT{plot.left, y, plot.right, y + 20};
    }
    return RECT{0, 0, 0, 0};
  }

  // Arms a tool and drags it from a to b with posted mouse events.
  void Draw(unsigned toolId, POINT a, POINT b) {
    view->OnCommand(toolId);
    PostMouse(view.get(), QEvent::MouseButtonPress, a.x, a.y, Qt::LeftButton);
    PostMouse(view.get(), QEvent::MouseMove, (a.x + b.x) / 2, (a.y + b.y) / 2);
    PostMouse(view.get(), QEvent::MouseMove, b.x, b.y);
    PostMouse(view.get(), QEvent::MouseButtonRelease, b.x, b.y, Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  // A click where no tool is: the panel's own drag loop takes the press,
  // so the release is queued first.
  void Click(POINT p) {
    PostMouse(view.get(), QEvent::MouseButtonRelease, p.x, p.y, Qt::LeftButton);
    view->OnLButtonDown(MK_LBUTTON, p);
    QCoreApplication::processEvents();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(view.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(view.get(), &release);
  }
  std::string PaintPath(int i) {
    const StockKey& key = stocks[static_cast<size_t>(i)].key;
    return frame.programFolder + "/Data/" + (key.market < 10 ? "0" : "") + std::to_string(key.market) +
           "/paint/" + std::string(key.code, 6) + ".pnt";
  }

  DemoMarket demo;
  ViewFrame frame;
  CFormuEngine engine;
  std::vector<StockEntry31> stocks;
  std::unique_ptr<CTechAnaView> view;
};

TEST(TechAnaViewScreenshot, TrendLineAndGoldenSection) {
  TechView t;
  t.view->show();
  const RECT plot = t.KLinePlot();
  ASSERT_GT(plot.right - plot.left, 300);
  const int midY = (plot.top + plot.bottom) / 2;
  const POINT trendA{plot.left + 40, plot.bottom - 40}, trendB{plot.left + 200, midY};
  t.Draw(ID_TOOL_FIRST + 4, trendA, trendB);
  const POINT goldA{plot.right - 260, plot.top + 30}, goldB{plot.right - 200, plot.top + 130};
  t.Draw(ID_TOOL_FIRST + 6, goldA, goldB);
  ASSERT_EQ(t.view->GetTools().size(), 2u);
  for (const auto& tool : t.view->GetTools()) tool->SetSelected(false);
  const QImage image = t.view->grab().toImage();
  ASSERT_TRUE(hollis::test::SaveScreenshot(image, "drawing_tools.png"));

  const COLORREF yellow = 0x0000FFFF;
  // The trend line runs through both anchors' points and on to the plot's
  // edge; the gold tool draws its two lines across the whole plot.
  POINT p1, p2;
  ASSERT_TRUE(t.view->GetTools()[0]->GetScreenPoints(p1, p2));
  EXPECT_GT(hollis::test::CountPixels(image, RECT{p1.x - 1, p1.y - 1, p1.x + 2, p1.y + 2}, yellow), 0);
  const int midX = (p1.x + p2.x) / 2, lineY = p1.y + (p2.y - p1.y) * (midX - p1.x) / (p2.x - p1.x);
  EXPECT_GT(hollis::test::CountPixels(image, RECT{midX - 1, lineY - 1, midX + 2, lineY + 2}, yellow), 0);
  ASSERT_TRUE(t.view->GetTools()[1]->GetScreenPoints(p1, p2));
  EXPECT_EQ(hollis::test::PixelAt(image, plot.left + 5, p1.y), yellow);
  EXPECT_EQ(hollis::test::PixelAt(image, plot.right - 5, p2.y), yellow);
  // The 50% level is dotted: some of its pixels are the tool's colour.
  const int level = p1.y + (p2.y - p1.y) / 2;
  EXPECT_GT(hollis::test::CountPixels(image, RECT{plot.left, level, plot.right, level + 1}, yellow), 20);
}

// With no tool armed and the drawing-tool bar hidden, a drag across the
// K-line plot draws an inverted band from the press to the mouse, kept
// inside the plot; with the bar shown the drag selects no area.
TEST(TechAnaView, DraggingAnAreaDrawsTheRubberBand) {
  for (const bool barShown : {false, true}) {
    TechView t;
    t.view->show();
    if (barShown) t.view->OnCommand(ID_DRAW_TOOLBAR);
    const RECT plot = t.KLinePlot();
    t.view->OnLButtonDown(MK_LBUTTON, POINT{plot.left + 60, plot.top + 30});
    const QImage before = t.view->grab().toImage();
    t.view->OnMouseMove(MK_LBUTTON, POINT{plot.right + 50, plot.top + 80});
    POINT start, end;
    if (barShown) {
      EXPECT_FALSE(t.view->GetPanel()->GetAreaBand(start, end));
      continue;
    }
    ASSERT_TRUE(t.view->GetPanel()->GetAreaBand(start, end));
    EXPECT_EQ(end.x, plot.right - 1);
    EXPECT_EQ(end.y, plot.top + 80);
    const QImage band = t.view->grab().toImage();
    const int x = (start.x + end.x) / 2;
    for (const int y : {start.y, end.y})
      EXPECT_EQ(hollis::test::PixelAt(band, x, y), ~hollis::test::PixelAt(before, x, y) & 0xFFFFFF) << y;
    // Inside the band nothing changes.
    EXPECT_EQ(hollis::test::PixelAt(band, x, (start.y + end.y) / 2), hollis::test::PixelAt(before, x, (start.y + end.y) / 2));
  }
}

// The cross-hair follows the pointer over the chart with its value label
// in the scale column and its date label in the date row; when the pointer
// goes, the labels go with it: out of the view (for a menu), or straight
// onto a tab of the indicator tabs, which keeps the moves over it.
TEST(TechAnaView, CrossHairLabelsGoWhenThePointerGoes) {
  enum class Away { kLeave, kOntoATab };
  for (const Away away : {Away::kLeave, Away::kOntoATab}) {
    SCOPED_TRACE(away == Away::kLeave ? "leaving the view" : "onto a tab");
    TechView t;
    t.view->show();
    const RECT plot = t.KLinePlot();
    const int y = plot.top + 50, x = plot.left + 80;
    CZBTab* tabs = t.view->GetPanel()->GetTabs();
    ASSERT_NE(tabs, nullptr);
    ASSERT_GT(tabs->GetTabCount(), 0);
    const RECT tab = tabs->GetTabRect(0);
    const RECT dates = t.view->GetPanel()->GetDatePane()->GetRect();
    // The value label's row beside the plot and the date row, the plot
    // itself blacked out: it shows the cross-hair's lines, not its labels.
    const auto labels = [&](const QImage& image) {
      QImage rows = image.copy(0, y - 6, image.width(), 13);
      QPainter(&rows).fillRect(plot.left, 0, plot.right - plot.left, rows.height(), Qt::black);
      return std::make_pair(rows, image.copy(dates.left, dates.top, dates.right - dates.left, dates.bottom - dates.top));
    };
    const auto before = labels(t.view->grab().toImage());
    const auto move = [&](int mx, int my) {
      QMouseEvent event(QEvent::MouseMove, QPointF(mx, my), t.view->mapToGlobal(QPointF(mx, my)), Qt::NoButton,
                        Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(t.view.get(), &event);
    };
    move(x, y);
    const auto shown = labels(t.view->grab().toImage());
    EXPECT_NE(shown.first, before.first) << "the value label in the scale column";
    EXPECT_NE(shown.second, before.second) << "the date label in the date row";
    if (away == Away::kLeave) {
      QEvent leave(QEvent::Leave);
      QCoreApplication::sendEvent(t.view.get(), &leave);
    } else {
      move((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    }
    const auto after = labels(t.view->grab().toImage());
    EXPECT_EQ(after.first, before.first) << "a stale value label stays";
    EXPECT_EQ(after.second, before.second) << "a stale date label stays";
  }
}

TEST(TechAnaView, ToolsArePlacedSelectedAndDeletedByTheMouse) {
  TechView t;
  const RECT plot = t.KLinePlot();
  const POINT a{plot.left + 40, plot.top + 40}, b{plot.left + 160, plot.top + 100};
  t.Draw(ID_TOOL_FIRST + 3, a, b);
  ASSERT_EQ(t.view->GetTools().size(), 1u);
  CBasePaint* line = t.view->GetTools()[0].get();
  EXPECT_EQ(t.view->GetToolIndex(), 0);  // back to the selection
  EXPECT_EQ(t.view->GetParallelSource(), line);
  EXPECT_TRUE(t.view->IsCommandEnabled(ID_TOOL_PARALLEL));

  // A press beside every plot arms nothing and makes no tool.
  t.Draw(ID_TOOL_FIRST + 4, POINT{plot.left + 10, t.view->height() - 2}, POINT{plot.left + 50, 2});
  EXPECT_EQ(t.view->GetTools().size(), 1u);

  // A regression tool cannot start in an indicator pane: the press there
  // only selects.
  const RECT lower = t.PanePlot(1);
  ASSERT_GT(lower.bottom, 0);
  t.Draw(ID_TOOL_FIRST + 9, POINT{lower.left + 40, lower.top + 5}, POINT{lower.left + 150, lower.top + 5});
  EXPECT_EQ(t.view->GetTools().size(), 1u);

  // Dragging the body moves both anchors by the same bars.
  const PaintAnchor before1 = line->GetAnchor1(), before2 = line->GetAnchor2();
  const POINT mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
  POINT p1, p2;
  ASSERT_TRUE(line->GetScreenPoints(p1, p2));
  const POINT onLine{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
  ASSERT_EQ(line->HitTest(onLine), kHitBody) << mid.x;
  PostMouse(t.view.get(), QEvent::MouseButtonPress, onLine.x, onLine.y, Qt::LeftButton);
  PostMouse(t.view.get(), QEvent::MouseMove, onLine.x + 30, onLine.y);
  PostMouse(t.view.get(), QEvent::MouseButtonRelease, onLine.x + 30, onLine.y, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_GT(line->GetAnchor1().date, before1.date);
  EXPECT_GT(line->GetAnchor2().date, before2.date);
  EXPECT_EQ(t.view->GetCurrentTool(), line);

  // Delete with a selected tool removes it without asking.
  platform::ScriptedMessageBoxes boxes;
  t.view->OnCommand(ID_TOOL_DELETE);
  EXPECT_TRUE(t.view->GetTools().empty());
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(t.view->GetParallelSource(), nullptr);
}

// A tool's end point that the mouse takes out of the pane the press was in
// stays on that pane's plot: released right of the K-line pane (over the
// price panel) it ends on the last bar shown, released below it (over the
// indicator pane) at the plot's lowest value; a handle dragged out stops at
// the edge the same way. The drawing file keeps those ends.
TEST(TechAnaView, ToolEndLeavingThePaneStaysOnItsPlotEdge) {
  enum class Beyond { kRight, kBelow };
  struct Case {
    const char* name;
    bool dragHandle;  // drag a placed line's second handle, else place a new line
    Beyond beyond;
  };
  const Case cases[] = {
      {"placed, released right of the pane", false, Beyond::kRight},
      {"placed, released below the pane", false, Beyond::kBelow},
      {"handle dragged below the pane", true, Beyond::kBelow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TechView t;
    t.view->show();
    const RECT plot = t.KLinePlot();
    const CPaintAxis* axis = t.view->GetPaintAxis(kKLinePaneKind);
    ASSERT_NE(axis, nullptr);
    ASSERT_GT(axis->ShownCount(), 0);
    const auto drag = [&](QPoint from, QPoint to) {
      QTest::mousePress(t.view.get(), Qt::LeftButton, {}, from);
      QTest::mouseMove(t.view.get(), (from + to) / 2);
      QTest::mouseMove(t.view.get(), to);
      QTest::mouseRelease(t.view.get(), Qt::LeftButton, {}, to);
    };
    const QPoint start(plot.left + 40, plot.top + 40);
    const QPoint out = c.beyond == Beyond::kRight ? QPoint(plot.right + 60, plot.top + 100)
                                                  : QPoint(plot.left + 160, plot.bottom + 40);
    ASSERT_NE(t.view->GetPanel()->PaneFromPlotPoint(out.x(), out.y()), 0);
    t.view->OnCommand(ID_TOOL_FIRST + 3);  // 线段
    if (c.dragHandle) {
      drag(start, QPoint(plot.left + 160, plot.top + 100));
      ASSERT_EQ(t.view->GetTools().size(), 1u);
      POINT p1, p2;
      ASSERT_TRUE(t.view->GetTools()[0]->GetScreenPoints(p1, p2));
      drag(QPoint(p2.x, p2.y), out);
    } else {
      drag(start, out);
    }
    ASSERT_EQ(t.view->GetTools().size(), 1u);
    ASSERT_TRUE(t.view->SaveDrawings(true));
    std::vector<PaintEntry> entries;
    ASSERT_TRUE(ReadPaintFile(t.PaintPath(0), entries));
    ASSERT_EQ(entries.size(), 1u);
    const PaintRecord39& line = entries[0].record;
    // The end's value lies within a pixel of the edge's (or the pointer's)
    // height.
    const auto valueAt = [&](int y) { return std::make_pair(axis->YToValue(y + 1), axis->YToValue(y - 1)); };
    const auto [low, high] = valueAt(c.beyond == Beyond::kBelow ? plot.bottom - 1 : out.y());
    EXPECT_GE(line.value2, low);
    EXPECT_LE(line.value2, high);
    if (c.beyond == Beyond::kRight) {
      EXPECT_EQ(line.date2, axis->ShownDate(axis->ShownCount() - 1)) << "the last bar shown";
    } else {
      EXPECT_EQ(line.date2, axis->DateFromX(out.x()));
    }
  }
}

TEST(TechAnaView, TextToolMovesWhileEmptyAndFinishesWithText) {
  TechView t;
  const RECT plot = t.KLinePlot();
  const POINT first{plot.left + 40, plot.top + 60}, second{plot.left + 120, plot.top + 90};
  t.Draw(ID_TOOL_FIRST + 14, first, first);
  ASSERT_NE(t.view->GetCurrentTool(), nullptr);
  EXPECT_EQ(t.view->GetToolIndex(), 14);  // the release leaves the text tool armed
  ASSERT_TRUE(t.view->GetTextEdit() && t.view->GetTextEdit()->IsShown());
  EXPECT_TRUE(t.view->GetTools().empty());

  // A press while the edit is empty moves the text to the new point.
  const int32_t firstDate = t.view->GetCurrentTool()->GetAnchor1().date;
  t.view->OnLButtonDown(MK_LBUTTON, second);
  EXPECT_GT(t.view->GetCurrentTool()->GetAnchor1().date, firstDate);
  EXPECT_TRUE(t.view->GetTools().empty());

  // A press while it holds text finishes the text.
  t.view->GetTextEdit()->setText(QString(50, QChar('x')));
  t.view->OnLButtonDown(MK_LBUTTON, first);
  ASSERT_EQ(t.view->GetTools().size(), 1u);
  EXPECT_EQ(t.view->GetTools()[0]->GetText(), std::string(50, 'x'));
  EXPECT_EQ(t.view->GetToolIndex(), 0);
  EXPECT_FALSE(t.view->GetTextEdit()->IsShown());

  // An empty text is dropped at the next save.
  t.Draw(ID_TOOL_FIRST + 14, second, second);
  t.view->OnPaintDone();
  EXPECT_EQ(t.view->GetTools().size(), 2u);
  ASSERT_TRUE(t.view->SaveDrawings(true));
  std::vector<PaintEntry> entries;
  ASSERT_TRUE(ReadPaintFile(t.PaintPath(0), entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].text, std::string(50, 'x'));
}

TEST(TechAnaView, ToolsBelongToTheirPeriod) {
  TechView t;
  const RECT plot = t.KLinePlot();
  t.Draw(ID_TOOL_FIRST + 3, POINT{plot.left + 40, plot.top + 40}, POINT{plot.left + 160, plot.top + 100});
  t.view->OnCommand(ID_PERIOD_WEEK);
  t.Serve();
  EXPECT_EQ(t.view->GetPanel()->GetPeriod(), 2);
  EXPECT_FALSE(t.view->IsCommandEnabled(ID_TOOL_DELETE));
  t.Draw(ID_TOOL_FIRST + 4, POINT{plot.left + 40, plot.top + 60}, POINT{plot.left + 100, plot.top + 70});
  ASSERT_EQ(t.view->GetTools().size(), 2u);
  // Deleting all with Yes removes only the shown period's tools.
  platform::ScriptedMessageBoxes boxes({platform::IDYES});
  t.Click(POINT{plot.right - 5, plot.bottom - 5});  // nothing selected
  t.view->OnCommand(ID_TOOL_DELETE);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "是否删除所有画线?");
  ASSERT_EQ(t.view->GetTools().size(), 1u);
  EXPECT_EQ(t.view->GetTools()[0]->GetPeriod(), 1);
  t.view->OnCommand(ID_PERIOD_DAY);
  t.Serve();
  EXPECT_TRUE(t.view->IsCommandEnabled(ID_TOOL_DELETE));
  EXPECT_EQ(t.view->GetParallelSource(), t.view->GetTools()[0].get());
}

TEST(TechAnaView, DrawingsSurviveRefreshAndFollowTheirStock) {
  TechView t;
  const RECT plot = t.KLinePlot();
  t.Draw(ID_TOOL_FIRST + 3, POINT{plot.left + 40, plot.top + 40}, POINT{plot.left + 160, plot.top + 100});
  // A refresh of the same stock (a window switch) keeps what was drawn.
  t.view->Refresh();
  ASSERT_EQ(t.view->GetTools().size(), 1u);
  const PaintEntry drawn = t.view->GetTools()[0]->ToEntry();
  EXPECT_FALSE(std::filesystem::exists(t.PaintPath(0)));
  // Another stock: the first one's drawings are written before it loads.
  t.view->ShowStock(&t.stocks[1]);
  EXPECT_TRUE(std::filesystem::exists(t.PaintPath(0)));
  EXPECT_TRUE(t.view->GetTools().empty());
  t.view->ShowStock(&t.stocks[0]);
  ASSERT_EQ(t.view->GetTools().size(), 1u);
  EXPECT_EQ(EncodePaintFile({t.view->GetTools()[0]->ToEntry()}), EncodePaintFile({drawn}));
  // Without valid tools the file goes.
  t.view->DeleteTools(true);
  EXPECT_TRUE(t.view->SaveDrawings(true));
  EXPECT_FALSE(std::filesystem::exists(t.PaintPath(0)));
  EXPECT_TRUE(t.view->SaveDrawings(false));
  std::vector<PaintEntry> entries;
  EXPECT_TRUE(ReadPaintFile(t.PaintPath(0), entries));
  EXPECT_TRUE(entries.empty());
}

// Leaving a stock whose drawings cannot be written (a page key to the next
// stock, Enter to the intraday view, closing the view) says so, leaves the
// stock's file whole and keeps the drawings: they come back with their
// stock and the next save writes them.
TEST(TechAnaView, DrawingsThatCannotBeWrittenAreToldAndKept) {
  struct Case {
    const char* what;
    std::function<void(TechView&)> leave;
  };
  const Case cases[] = {
      {"a page key", [](TechView& t) { t.Key(Qt::Key_PageDown); }},
      {"Enter", [](TechView& t) { t.Key(Qt::Key_Return); }},
      {"closing", [](TechView& t) { t.view->close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TechView t;
    t.frame.reopen = t.view.get();
    const RECT plot = t.KLinePlot();
    t.Draw(ID_TOOL_FIRST + 3, POINT{plot.left + 40, plot.top + 40}, POINT{plot.left + 160, plot.top + 100});
    ASSERT_TRUE(t.view->SaveDrawings(true));
    const std::string stored = hollis::test::ReadFile(t.PaintPath(0));
    t.Draw(ID_TOOL_FIRST + 3, POINT{plot.left + 60, plot.top + 100}, POINT{plot.left + 200, plot.top + 30});
    ASSERT_EQ(t.view->GetTools().size(), 2u);
    const std::vector<uint8_t> drawn = EncodePaintFile(
        {t.view->GetTools()[0]->ToEntry(), t.view->GetTools()[1]->ToEntry()});

    platform::ScriptedMessageBoxes boxes;
    {
      const platform::WriteFault fault(t.frame.programFolder);
      c.leave(t);
    }
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, CTechAnaView::kDrawingsUnsavedText);
    EXPECT_EQ(hollis::test::ReadFile(t.PaintPath(0)), stored);

    // Back on the stock its drawings are there; the disk back, they are written.
    if (c.what != std::string("closing")) {
      t.Key(Qt::Key_PageUp);
      ASSERT_EQ(std::string(t.view->GetPanel()->GetStock().key.code, 6), std::string(t.stocks[0].key.code, 6));
      EXPECT_EQ(t.view->GetTools().size(), 2u);
    }
    EXPECT_TRUE(t.view->SaveDrawings(true));
    std::vector<PaintEntry> entries;
    ASSERT_TRUE(ReadPaintFile(t.PaintPath(0), entries));
    EXPECT_EQ(EncodePaintFile(entries), drawn);
    EXPECT_EQ(boxes.Shown().size(), 1u);
  }
}

// A stock's last drawing deleted, then the stock left while the folder
// keeps its drawing file: the box says so once, and the drawing the file
// still holds comes back with the stock.
TEST(TechAnaView, ADrawingFileThatCannotBeDeletedIsToldAndShownAgain) {
  TechView t;
  t.frame.reopen = t.view.get();
  const RECT plot = t.KLinePlot();
  t.Draw(ID_TOOL_FIRST + 3, POINT{plot.left + 40, plot.top + 40}, POINT{plot.left + 160, plot.top + 100});
  ASSERT_TRUE(t.view->SaveDrawings(true));
  const std::string stored = hollis::test::ReadFile(t.PaintPath(0));
  // A press on the line selects it; the delete tool takes it alone.
  POINT p1, p2;
  ASSERT_TRUE(t.view->GetTools()[0]->GetScreenPoints(p1, p2));
  const POINT onLine{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
  PostMouse(t.view.get(), QEvent::MouseButtonPress, onLine.x, onLine.y, Qt::LeftButton);
  PostMouse(t.view.get(), QEvent::MouseButtonRelease, onLine.x, onLine.y, Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_EQ(t.view->GetCurrentTool(), t.view->GetTools()[0].get());
  platform::ScriptedMessageBoxes boxes;
  t.view->OnCommand(ID_TOOL_DELETE);
  ASSERT_TRUE(t.view->GetTools().empty());
  {
    const platform::WriteFault fault(t.PaintPath(0));
    t.Key(Qt::Key_PageDown);
  }
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, CTechAnaView::kDrawingsUnsavedText);
  EXPECT_EQ(hollis::test::ReadFile(t.PaintPath(0)), stored);
  t.Key(Qt::Key_PageUp);
  ASSERT_EQ(std::string(t.view->GetPanel()->GetStock().key.code, 6), std::string(t.stocks[0].key.code, 6));
  EXPECT_EQ(t.view->GetTools().size(), 1u);
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST(TechAnaView, PeriodCommandsAndHotKeys) {
  TechView t;
  struct Case {
    unsigned id;
    uint8_t period;
  };
  for (const Case c : {Case{ID_PERIOD_WEEK, 2}, Case{ID_PERIOD_MONTH, 4}, Case{ID_PERIOD_MIN1, 7},
                       Case{ID_PERIOD_MIN5, 8}, Case{ID_PERIOD_MIN15, 16}, Case{ID_PERIOD_MIN30, 32},
                       Case{ID_PERIOD_MIN60, 64}, Case{ID_PERIOD_MIN120, 128}, Case{ID_PERIOD_DAY, 1}}) {
    t.view->OnCommand(c.id);
    EXPECT_EQ(t.view->GetPanel()->GetPeriod(), c.period) << c.id;
  }
  struct HotCase {
    const char* code;
    uint8_t period;
  };
  for (const HotCase c : {HotCase{"M5", 8}, HotCase{"WEEK", 2}, HotCase{"M120", 128}, HotCase{"DAY", 1}}) {
    t.view->OnHotKey(c.code);
    EXPECT_EQ(t.view->GetPanel()->GetPeriod(), c.period) << c.code;
  }
  t.view->OnCommand(ID_VOLUME_BY_AMOUNT);
  EXPECT_TRUE(t.view->IsCommandChecked(ID_VOLUME_BY_AMOUNT));
  EXPECT_FALSE(t.view->IsCommandChecked(ID_VOLUME_BY_SHARES));
}

// The area command runs the interval statistics over the bars under the
// two ends of the drag, and the view repaints afterwards.
TEST(TechAnaView, AreaCommandRunsTheStatisticsOfTheDraggedBars) {
  TechView t;
  CTechPanel& panel = *t.view->GetPanel();
  const RECT plot = t.KLinePlot();
  const int y = (plot.top + plot.bottom) / 2;
  // Neighbouring bars: no menu pops up, the ends stay for the command.
  panel.OnLButtonDown(MK_LBUTTON, plot.left + 30, y);
  panel.OnLButtonUp(0, plot.left + 30 + panel.GetBarWidth() * 3 / 2, y);
  const int first = panel.GetAreaStartBar(), last = panel.GetAreaEndBar();
  ASSERT_EQ(last, first + 1);
  int shownFirst = -2, shownLast = -2;
  std::string count;
  t.view->SetAreaStatRunner([&](QDialog& dialog) {
    auto& statistics = static_cast<selection::CAreaStatDlg&>(dialog);
    shownFirst = statistics.GetFirst();
    shownLast = statistics.GetLast();
    count = statistics.GetTexts().count;
    return QDialog::Accepted;
  });
  platform::ScriptedMessageBoxes boxes;  // the demo stock has no finance record
  ASSERT_TRUE(t.view->OnCommand(ID_AREA_STATISTICS));
  EXPECT_EQ(shownFirst, first);
  EXPECT_EQ(shownLast, last);
  EXPECT_EQ(count, "共2组数据");
}

// The region a widget was painted in since the recorder was made.
class PaintedRegion : public QObject {
 public:
  explicit PaintedRegion(QWidget* widget) { widget->installEventFilter(this); }
  QRegion region;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
};

// End and Home show the next and the previous common indicator, and the
// tab row marks its tab at once.
TEST(TechAnaView, CommonIndicatorKeysRepaintTheTabRow) {
  TechView t;
  t.view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t.view.get()));
  QCoreApplication::processEvents();
  CZBTab& tabs = *t.view->GetPanel()->GetTabs();
  const QRect row = platform::ToQRect(tabs.GetRect());
  for (Qt::Key key : {Qt::Key_End, Qt::Key_Home}) {
    PaintedRegion painted(t.view.get());
    const int before = tabs.GetCurTab();
    t.Key(key);
    EXPECT_NE(tabs.GetCurTab(), before) << key;
    EXPECT_TRUE(QTest::qWaitFor([&] { return painted.region.intersects(row); }, 2000)) << key;
  }
}

// Left and Right step the cursor day by day; the values written above each
// pane follow it on the screen itself, not only in a fresh paint of the
// whole view (which would hide a strip the key left unpainted).
TEST(TechAnaView, CursorKeysRewriteThePaneTitlesOnScreen) {
  TechView t;
  t.view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t.view.get()));
  QCoreApplication::processEvents();
  CTechPanel& panel = *t.view->GetPanel();
  ASSERT_EQ(panel.GetPaneCount(), 3);
  auto asShown = [](const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); };
  for (Qt::Key key : {Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Right}) {
    PaintedRegion painted(t.view.get());
    const int before = panel.GetCursor();
    QTest::keyClick(t.view.get(), key);
    ASSERT_NE(panel.GetCursor(), before) << key;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.region.isEmpty(); }, 2000)) << key;
    QCoreApplication::processEvents();
    const QImage screen = asShown(t.view->screen()->grabWindow(t.view->winId()).toImage());
    const QImage fresh = asShown(t.view->grab().toImage());
    for (int i = 0; i < panel.GetPaneCount(); ++i) {
      const QRect strip = platform::ToQRect(CKLinePaneLayout::TitleStrip(panel.GetPane(i)->Axis()));
      EXPECT_TRUE(screen.copy(strip) == fresh.copy(strip)) << "pane " << i << " at bar " << panel.GetCursor();
    }
  }
}

TEST(TechAnaView, PageKeysWrapForwardOnly) {
  TechView t;
  StockList pages;
  for (const StockEntry31& stock : t.stocks) pages.AddStock(stock);
  pages.SetCurrentIndex(2);
  StockTable table;
  table.SetStocks({t.stocks[2]});
  t.view->SetStocks(&table, &pages);
  auto lastCode = [&] { return std::string(t.frame.lastRequest.stocks.GetStocks().front().key.code, 6); };

  t.Key(Qt::Key_PageDown);  // the last stock wraps to the first
  ASSERT_EQ(t.frame.lastRequest.stocks.GetCount(), 1);
  EXPECT_EQ(lastCode(), std::string(t.stocks[0].key.code, 6));
  EXPECT_EQ(t.view->GetPageList().GetCurrentIndex(), 0);

  t.frame.lastRequest = ViewRequest{};
  t.Key(Qt::Key_PageUp);  // no wrap backwards
  EXPECT_EQ(t.frame.lastRequest.stocks.GetCount(), 0);
  t.Key(Qt::Key_PageDown, Qt::ControlModifier);  // ignored with Ctrl
  EXPECT_EQ(t.frame.lastRequest.stocks.GetCount(), 0);
  t.Key(Qt::Key_PageDown);
  EXPECT_EQ(lastCode(), std::string(t.stocks[1].key.code, 6));
  t.Key(Qt::Key_PageUp);
  EXPECT_EQ(lastCode(), std::string(t.stocks[0].key.code, 6));

  // Enter opens the stock's intraday view; J and F10 never reach the frame.
  t.frame.calls.clear();
  t.Key(Qt::Key_Return);
  EXPECT_EQ(t.frame.lastRequest.kind, 6);
  t.Key(Qt::Key_J);
  for (const std::string& call : t.frame.calls) EXPECT_EQ(call.find("Key"), std::string::npos) << call;
}

TEST(TechAnaView, QuoteBoardFollowsTheSetting) {
  TechView t;
  EXPECT_TRUE(t.view->IsQuoteBoardShown());
  t.Key(Qt::Key_J, Qt::ControlModifier);
  EXPECT_FALSE(t.view->IsQuoteBoardShown());
  EXPECT_FALSE(t.view->GetPricePanel()->IsVisible());
  EXPECT_FALSE(t.view->GetPricePanel()->GetBoard()->IsVisible());
  EXPECT_EQ(CConfigIni(t.frame.programFolder).GetShowQuoteBoard(), 0);
  RECT pane{};
  EXPECT_FALSE(t.view->GetSplitter().GetPaneRect(1, &pane));
  t.Key(Qt::Key_J, Qt::ControlModifier);
  ASSERT_TRUE(t.view->GetSplitter().GetPaneRect(1, &pane));
  EXPECT_EQ(pane.right - pane.left, 220);
  EXPECT_TRUE(t.view->GetPricePanel()->GetBoard()->IsVisible());
  t.view->grab();
  EXPECT_EQ(t.view->GetPricePanel()->GetRect(), pane);
  EXPECT_EQ(CConfigIni(t.frame.programFolder).GetShowQuoteBoard(), 1);

  // One option sheet at a time; a closed sheet is forgotten.
  t.view->OnCommand(ID_PROPERTIES);
  QDialog* sheet = t.view->GetOptionSheet();
  ASSERT_NE(sheet, nullptr);
  t.view->OnCommand(ID_PROPERTIES);
  EXPECT_EQ(t.view->GetOptionSheet(), sheet);
  delete sheet;
  EXPECT_EQ(t.view->GetOptionSheet(), nullptr);
}

TEST(TechAnaView, ExpertFormulaChoiceMarksTheChart) {
  TechView t;
  // A colour K-line pattern that every rising bar meets.
  ASSERT_TRUE(techtest::AddFormula(t.engine, kFormuColorKLine, "AUP", "UP=CLOSE>OPEN;"));
  const auto choose = [](const char* name) {
    formutest::WhenModal<CFormuKMBSSelDlg>([name](CFormuKMBSSelDlg& dialog) {
      const auto items = dialog.GetList()->findItems(QString::fromLatin1(name) + ',', Qt::MatchStartsWith);
      if (!items.isEmpty()) dialog.GetList()->setCurrentItem(items[0]);
      dialog.accept();
    });
  };
  choose("AUP");
  EXPECT_TRUE(t.view->OnCommand(ID_COLOR_KLINE_FORMULA));
  const CTechAnalysisCurve& kline = *t.view->GetPanel()->GetCurve(0);
  EXPECT_EQ(kline.GetColorFormula(), "AUP");
  const std::vector<int32_t> marked = kline.GetColorBars();
  ASSERT_FALSE(marked.empty());
  const KLineBar* bars = t.view->GetPanel()->GetSeries().GetBars();
  for (int32_t bar : marked) EXPECT_GT(bars[bar].close, bars[bar].open) << bar;

  choose("MACD");
  EXPECT_TRUE(t.view->OnCommand(ID_TRADE_SYSTEM_FORMULA));
  EXPECT_EQ(kline.GetTradeFormula(), "MACD");
  EXPECT_EQ(kline.GetColorFormula(), "AUP");
}

TEST(TechOptionPages, IndicatorLinePageSitsBetweenDisplayAndLayout) {
  TechView t;
  t.view->OnCommand(ID_PROPERTIES);
  ASSERT_NE(t.view->GetOptionSheet(), nullptr);
  auto* tabs = t.view->GetOptionSheet()->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(1).toStdString(), "指标画线设置");
  EXPECT_NE(qobject_cast<CFormuUIOptDlg*>(tabs->widget(1)), nullptr);
  EXPECT_EQ(tabs->tabText(2).toStdString(), "布局设置");
  t.view->GetOptionSheet()->close();
}

// 属性 from the chart's context menu opens the option sheet. Its pages apply
// each change as it is made; 确定 closes the sheet keeping the change, 取消
// closes it and changes nothing, and either way the view forgets it.
TEST(TechOptionPages, TheSheetOpensFromTheMenuAndItsButtonsCloseIt) {
  TechView t;
  t.view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t.view.get()));
  const QPoint inChart = t.KLinePlotCentre();
  const CConfigIni config(t.frame.programFolder);
  // Opens the sheet on its layout page; null when it did not open.
  const auto openLayoutPage = [&]() -> COptPropSheet* {
    if (!hollis::test::RightClickAndChoose(*t.view, inChart, QStringLiteral("属性(R)"))) return nullptr;
    COptPropSheet* sheet = t.view->GetOptionSheet();
    if (!sheet || !QTest::qWaitForWindowExposed(sheet)) return nullptr;
    QTabBar* tabs = sheet->findChild<QTabWidget*>()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    return sheet;
  };
  // Clicks the sheet's button; true when the sheet closed and went.
  const auto clickButton = [&](COptPropSheet* sheet, const char* text) {
    for (QPushButton* button : sheet->findChildren<QPushButton*>())
      if (button->text() == QString::fromUtf8(text)) QTest::mouseClick(button, Qt::LeftButton);
    if (sheet->isVisible()) return false;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return t.view->GetOptionSheet() == nullptr;
  };

  ASSERT_TRUE(t.view->IsQuoteBoardShown());
  COptPropSheet* sheet = openLayoutPage();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->windowTitle().toStdString(), "历史分析画面设置");
  auto* board = platform::FindControlAs<QCheckBox>(sheet, 1042);
  ASSERT_TRUE(board && board->isVisible());
  // On the box, not beside its text.
  QTest::mouseClick(board, Qt::LeftButton, {}, QPoint(6, board->height() / 2));
  EXPECT_FALSE(t.view->IsQuoteBoardShown()) << "the page applies the change at once";
  ASSERT_TRUE(clickButton(sheet, "确定")) << "确定 closes the sheet";
  EXPECT_FALSE(t.view->IsQuoteBoardShown());
  EXPECT_EQ(config.GetShowQuoteBoard(), 0);

  sheet = openLayoutPage();
  ASSERT_NE(sheet, nullptr) << "a closed sheet opens again";
  EXPECT_FALSE(platform::FindControlAs<QCheckBox>(sheet, 1042)->isChecked());
  ASSERT_TRUE(clickButton(sheet, "取消")) << "取消 closes the sheet";
  EXPECT_FALSE(t.view->IsQuoteBoardShown());
  EXPECT_EQ(config.GetShowQuoteBoard(), 0);
  EXPECT_EQ(config.GetShowYAxis(), 1);
}

TEST(TechOptionPages, LayoutPageWritesAndRefusesShortPageTurns) {
  TechView t;
  CTechLayoutOptDlg page(*t.view);
  auto* showAxis = platform::FindControlAs<QCheckBox>(&page, 1043);
  auto* right = platform::FindControlAs<QCheckBox>(&page, 1073);
  auto* scale = platform::FindControlAs<QCheckBox>(&page, 1078);
  ASSERT_TRUE(showAxis && right && scale);
  showAxis->click();
  EXPECT_FALSE(right->isEnabled());
  EXPECT_FALSE(scale->isEnabled());
  const CConfigIni config(t.frame.programFolder);
  EXPECT_EQ(config.GetShowYAxis(), 0);

  t.view->ShowQuoteBoard(false);
  platform::FindControlAs<QPushButton>(&page, 1002)->click();
  EXPECT_TRUE(t.view->IsQuoteBoardShown());
  EXPECT_EQ(config.GetShowYAxis(), 1);
  EXPECT_EQ(config.GetYAxisPosition(), 1);
  EXPECT_EQ(config.GetShowYAxisScale(), 1);
  EXPECT_EQ(config.GetYAxisType(), 0);
  EXPECT_EQ(config.GetShowStockName(), 1);

  auto* seconds = platform::FindControlAs<QLineEdit>(&page, 1121);
  struct Case {
    const char* text;
    int stored;
    bool refused;
  };
  for (const Case c : {Case{"10", 10, false}, Case{"5", 10, true}, Case{"0", 0, false}, Case{"1001", 0, true}}) {
    platform::ScriptedMessageBoxes boxes;
    seconds->setText(QString::fromLatin1(c.text));
    page.OnSecondsChanged();
    EXPECT_EQ(t.view->GetPageDownSeconds(), c.stored) << c.text;
    EXPECT_EQ(config.GetTechPageDownCount(), c.stored) << c.text;
    ASSERT_EQ(boxes.Shown().size(), c.refused ? 1u : 0u) << c.text;
    if (c.refused) {
      EXPECT_EQ(boxes.Shown()[0].text, "最小秒数为10秒, 如不自动翻页请设为0秒.");
      EXPECT_EQ(seconds->text().toInt(), c.stored);
    }
  }
}

// The page edits the scheme the view draws with, its frame's.
TEST(TechOptionPages, DisplayPageWritesTheViewsScheme) {
  TechView t;
  CFontColor& scheme = t.frame.GetScheme();
  CTechUIOptDlg page(t.view->GetScheme(), *t.view, t.view.get());
  page.OnInitDialog();
  auto* bold = platform::FindControlAs<QPushButton>(&page, 1029);
  ASSERT_NE(bold, nullptr);
  auto* face = platform::FindControlAs<CFontPreviewCombo>(&page, 1027);
  ASSERT_GT(face->count(), 0);
  face->setCurrentIndex(0);
  EXPECT_EQ(GetFaceName(*scheme.GetFont(2)), face->itemText(0).toStdString());
  const bool wasBold = scheme.GetFont(2)->lfWeight == 700;
  bold->click();
  EXPECT_EQ(scheme.GetFont(2)->lfWeight == 700, !wasBold);
  // A row without a face leaves its font as it is.
  const LOGFONT before = *scheme.GetFont(1);
  platform::FindControlAs<CFontPreviewCombo>(&page, 1060)->setCurrentIndex(-1);
  platform::FindControlAs<QPushButton>(&page, 1062)->click();
  EXPECT_EQ(scheme.GetFont(1)->lfWeight, before.lfWeight);
}

// The view comes to show another stock from inside a chart's context menu
// (the trading client asks for a stock while the menu is up). A command
// chosen from the K-line chart's menu was offered for the first stock and
// is dropped; the small minute chart of the price panel stays the same
// object, follows the new stock, and its menu closes without harm.
TEST(TechPricePanel, AStockChangeUnderAChartsMenu) {
  TechView t;
  t.view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t.view.get()));
  const QPoint inKLine = t.KLinePlotCentre();
  for (const bool change : {false, true}) {
    t.view->ShowStock(&t.stocks[0]);
    t.frame.calls.clear();
    EXPECT_TRUE(hollis::test::RightClickAndChoose(*t.view, inKLine, QStringLiteral("所属板块(B)"), [&] {
      if (change) t.view->ShowStock(&t.stocks[1]);
    }));
    EXPECT_EQ(std::count(t.frame.calls.begin(), t.frame.calls.end(), "BlockPartOf"), change ? 0 : 1) << change;
  }

  CPricePanelTech& panel = *t.view->GetPricePanel();
  panel.GetTabStrip()->SetCurTab(CPricePanelTech::kTabTrend, false);
  t.view->grab();
  CChartTrend* chart = panel.GetTrendChart();
  const RECT small = chart->GetRect();
  ASSERT_TRUE(chart->IsVisible());
  ASSERT_GT(small.bottom - small.top, 20);
  // The chart takes the clicks above its panes (the panes, placed before
  // it, take their own).
  int panesTop = small.bottom;
  for (CChart* pane : chart->GetPanes()) panesTop = std::min<int>(panesTop, pane->GetRect().top);
  ASSERT_GT(panesTop - small.top, 4);
  bool opened = false;
  // No such item: the menu is closed once the stock changed.
  EXPECT_FALSE(hollis::test::RightClickAndChoose(
      *t.view, QPoint((small.left + small.right) / 2, (small.top + panesTop) / 2), QStringLiteral("-"), [&] {
        opened = true;
        t.view->ShowStock(&t.stocks[2]);
      }));
  EXPECT_TRUE(opened);
  EXPECT_EQ(panel.GetTrendChart(), chart);
  EXPECT_TRUE(StockKey::IsEqual(chart->GetStock().key, t.stocks[2].key));
}

TEST(TechPricePanel, TabsAskOnceAndTheChipsTakeTheBoardsPlace) {
  TechView t;
  CPricePanelTech& panel = *t.view->GetPricePanel();
  CTabObj& tabs = *panel.GetTabStrip();
  ASSERT_EQ(tabs.GetTabCount(), 5);
  t.frame.requests.clear();
  tabs.SetCurTab(CPricePanelTech::kTabTrend, false);
  tabs.SetCurTab(CPricePanelTech::kTabTicks, false);
  tabs.SetCurTab(CPricePanelTech::kTabTrend, false);
  EXPECT_EQ(t.Count(HQ_MINUTE), 1) << "the same tab twice asks once";
  EXPECT_EQ(t.Count(HQ_TICKS), 1);
  EXPECT_EQ(t.Count(HQ_TRACE), 0);
  EXPECT_TRUE(panel.GetTrendChart()->IsVisible());
  EXPECT_TRUE(panel.GetBoard()->IsVisible());
  t.view->grab();
  EXPECT_GT(panel.GetTrendChart()->GetRect().top, panel.GetBoard()->GetRect().bottom);
  tabs.SetCurTab(CPricePanelTech::kTabPrices, false);
  EXPECT_EQ(t.Count(HQ_TRACE), 1);
  EXPECT_TRUE(panel.GetPriceList()->IsVisible());
  EXPECT_FALSE(panel.GetTrendChart()->IsVisible());

  // The chips ask for nothing and take the board's place up to the panel's
  // top; shown again, they spread the bars before the screen.
  t.frame.requests.clear();
  tabs.SetCurTab(CPricePanelTech::kTabCyq, false);
  EXPECT_TRUE(t.frame.requests.empty());
  EXPECT_FALSE(panel.GetBoard()->IsVisible());
  EXPECT_FALSE(panel.GetTrendChart()->IsVisible());
  ASSERT_TRUE(panel.GetCyq()->IsVisible());
  t.view->grab();
  EXPECT_EQ(panel.GetCyq()->GetRect().top, panel.GetRect().top);
  const int firstBar = t.view->GetPanel()->GetFirstBar();
  ASSERT_GT(firstBar, 0);
  tabs.SetCurTab(CPricePanelTech::kTabTicks, false);
  tabs.SetCurTab(CPricePanelTech::kTabCyq, false);
  EXPECT_EQ(panel.GetCyq()->GetModel().GetPreAccumulated(), firstBar);

  // An ex-rights change has the chips computed again.
  t.view->OnCommand(ID_EXRIGHTS_FORWARD);
  EXPECT_FALSE(panel.GetCyq()->GetModel().IsValid());
  t.view->OnCommand(ID_EXRIGHTS_NONE);

  // Another stock asks again when its tab is next shown.
  panel.SetStock(t.stocks[1]);
  tabs.SetCurTab(CPricePanelTech::kTabTrend, false);
  EXPECT_EQ(t.Count(HQ_MINUTE), 1);
}

TEST(TechAnaViewScreenshot, PricePanelShowsTheChips) {
  TechView t;
  t.view->show();
  CPricePanelTech& panel = *t.view->GetPricePanel();
  panel.GetTabStrip()->SetCurTab(CPricePanelTech::kTabCyq, false);
  t.view->grab();  // the first drawing computes the chips
  const QImage image = t.view->grab().toImage();
  ASSERT_TRUE(hollis::test::SaveScreenshot(image, "tech_price_panel.png"));

  // The chips fill the rows the board held, level with the K-line's plot:
  // much of the page is drawn, none of it in the board's background alone.
  const RECT chips = panel.GetCyq()->GetRect();
  const RECT plot = t.KLinePlot();
  const RECT rows{chips.left, plot.top, chips.right, plot.bottom};
  const COLORREF background = hollis::test::PixelAt(image, chips.right - 2, plot.top + 2);
  const int area = (rows.right - rows.left) * (rows.bottom - rows.top);
  EXPECT_LT(hollis::test::CountPixels(image, rows, background), area - 500);
}

TEST(TechPricePanel, DayTrendAsksForThePastDayAndBackForToday) {
  TechView t;
  CPricePanelTech& panel = *t.view->GetPricePanel();
  const StockKey key = t.stocks[0].key;
  const int32_t stored = 20200101;
  panel.SetHistoryLookup([&](const StockKey& asked, int32_t, int) { return StockKey::IsEqual(asked, key) ? stored : 0; });
  const MarketTable* market = t.frame.directory.GetMarket(key.market);
  ASSERT_TRUE(market && market->HasHead());
  const auto today = static_cast<platform::WPARAM>(market->GetHead().tradeDate);
  t.frame.requests.clear();
  t.view->WindowProc(WM_SHOW_TREND_DAY, today, 0);
  EXPECT_TRUE(t.frame.requests.empty()) << "today is shown already";

  // A double click on a day bar of the K-line chart shows that day.
  const CChartAxis& axis = *t.view->GetPanel()->GetDayAxis();
  const int bar = std::min(axis.GetDateCount(), axis.GetBarCount()) / 2;
  const int32_t day = axis.GetBarDate(bar);
  ASSERT_GT(day, 0);
  ASSERT_NE(day, static_cast<int32_t>(today));
  t.view->OnLButtonDblClk(0, POINT{axis.GetBarX(bar), (axis.GetPlotRect().top + axis.GetPlotRect().bottom) / 2});
  ASSERT_EQ(t.Count(HQ_HISMINUTE), 1);
  const std::vector<uint8_t> past = t.Request(HQ_HISMINUTE);
  ASSERT_EQ(past.size(), 22u);
  EXPECT_EQ(ReadAt<uint16_t>(past.data(), 0), 1);
  EXPECT_EQ(ReadAt<uint16_t>(past.data(), 2), HQ_HISMINUTE);
  EXPECT_TRUE(StockKey::IsEqual(ReadAt<StockKey>(past.data(), 4), key));
  EXPECT_EQ(ReadAt<int32_t>(past.data(), 12), day);
  EXPECT_EQ(ReadAt<uint16_t>(past.data(), 16), 0);
  EXPECT_EQ(ReadAt<int32_t>(past.data(), 18), stored);
  EXPECT_EQ(panel.GetTrendChart()->GetMode(), 2);

  t.frame.requests.clear();
  t.view->WindowProc(WM_SHOW_TREND_DAY, today, 0);
  ASSERT_EQ(t.Count(HQ_MINUTE), 1);
  const std::vector<uint8_t> minutes = t.Request(HQ_MINUTE);
  ASSERT_EQ(minutes.size(), 18u);
  EXPECT_EQ(ReadAt<uint16_t>(minutes.data(), 0), 1);
  EXPECT_EQ(ReadAt<uint16_t>(minutes.data(), 2), HQ_MINUTE);
  EXPECT_TRUE(StockKey::IsEqual(ReadAt<StockKey>(minutes.data(), 4), key));
  EXPECT_TRUE(std::all_of(minutes.begin() + 12, minutes.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(panel.GetTrendChart()->GetMode(), 0);
}

}  // namespace
