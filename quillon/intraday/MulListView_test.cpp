// The multi-stock view's grid, keys and paging over the demo market's
// stocks, with a frame that notes what the view asks of it.
#include "quillon/intraday/MulListView.h"

#include "quillon/uikit/FontColor.h"
#include "testing/DemoDirectory.h"
#include "testing/FakeFrame.h"

#include <QCoreApplication>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

using hollis::test::FakeFrame;

// Members are destroyed in reverse order, so view goes first, while the frame it refers to still
// exists.
struct GridFixture {
  DemoMarket demo;
  FakeFrame frame;
  StockList list;
  std::unique_ptr<CMulListView> view;

  explicit GridFixture(int stocks = 20, int current = 0) {
    StockEntry31 first;
    EXPECT_TRUE(hollis::test::LoadDemoDirectory(frame.directory, frame.programFolder, demo, first));
    const std::vector<StockEntry31>& all = demo.GetStocks().GetStocks();
    // Stops early if the demo market has fewer stocks than asked for.
    for (int i = 0; i < stocks && i < static_cast<int>(all.size()); ++i) list.AddStock(all[static_cast<size_t>(i)]);
    list.SetCurrentIndex(current);
    view = std::make_unique<CMulListView>(frame);
    view->resize(900, 660);
    // Only the page list is passed, so the charts must take their stocks from it.
    view->OnInitialUpdate(nullptr, &list);
  }
  // Reads the view's own page list, which is the one that paging moves.
  int Index() const { return view->GetPageList().GetCurrentIndex(); }
  std::string CodeOf(int cell) const {
    // Builds the string from exactly six characters, so the code needs no terminating zero.
    return std::string(view->GetCharts()[static_cast<size_t>(cell)]->GetStock().key.code, 6);
  }
  std::string ListCode(int i) const { return std::string(list.GetStocks()[static_cast<size_t>(i)].key.code, 6); }
};

TEST(MulListView, ChartsOfThePageInTheirCells) {
  GridFixture f(20, 0);
  ASSERT_EQ(f.view->GetCharts().size(), 9u);
  EXPECT_EQ(f.view->GetTitle(), "多股同列");
  EXPECT_EQ(f.view->GetCaption().rfind("←→↑↓", 0), 0u) << "the info bar shows the keys";
  EXPECT_EQ(f.CodeOf(8), f.ListCode(8));
  EXPECT_EQ(f.view->GetStockTable().GetCount(), 9);
  // Three rows of three: cell 4 is the middle one.
  const RECT middle = f.view->GetCellRect(4);
  // In a 900 x 660 view the first row and column take 34 percent, so before any divider width the
  // middle cell starts near 306 and 224. The tolerance of 8 covers the gap to an exact third.
  EXPECT_NEAR(middle.left, 300, 8);
  EXPECT_NEAR(middle.top, 220, 8);
  EXPECT_EQ(f.view->GetCharts()[4]->GetRect(), middle);
  EXPECT_EQ(f.view->GetCharts()[4]->GetKind(), 1);
  EXPECT_GT(f.frame.requests.size(), 9u) << "each chart asks for its minutes";
}

TEST(MulListView, KeysMoveTheCurrentCellAndTurnThePages) {
  struct Case {
    const char* what;
    int startCell;
    unsigned key, flags;
    int cell;
  };
  // Each row is traced on a 3 x 3 grid: Up from 4 gives 4 - 3 = 1, while Down from 7 would give
  // 10, past the last cell, and so stays.
  const Case cases[] = {
      {"Tab on the last cell wraps to the first", 8, VK_TAB, 0, 0},
      {"Shift+Tab on the first wraps to the last", 0, VK_TAB, kKeyShift, 8},
      {"Right moves on", 4, VK_RIGHT, 0, 5},
      {"Left on the first wraps", 0, VK_LEFT, 0, 8},
      {"Up moves a row up", 4, VK_UP, 0, 1},
      {"Up on the top row stays", 1, VK_UP, 0, 1},
      {"Down moves a row down", 4, VK_DOWN, 0, 7},
      {"Down on the bottom row stays", 7, VK_DOWN, 0, 7},
  };
  GridFixture f;
  for (const Case& c : cases) {
    while (f.view->GetCurrentCell() != c.startCell) f.view->HandleKeyDown(VK_TAB, 0);
    f.view->HandleKeyDown(c.key, c.flags);
    EXPECT_EQ(f.view->GetCurrentCell(), c.cell) << c.what;
  }

  // Twenty stocks: 0, 9, 18, then back to the first page.
  while (f.view->GetCurrentCell() != 0) f.view->HandleKeyDown(VK_TAB, 0);
  f.view->HandleKeyDown(VK_PRIOR, 0);
  EXPECT_EQ(f.Index(), 0) << "no page before the first";
  f.view->HandleKeyDown(VK_NEXT, kKeyControl);
  EXPECT_EQ(f.Index(), 0) << "Ctrl+Page Down turns nothing";
  // The third press finds no page after index 18 and returns to the start.
  for (int expected : {9, 18, 0}) {
    f.view->HandleKeyDown(VK_NEXT, 0);
    EXPECT_EQ(f.Index(), expected);
  }
  // Two presses lead from 0 by way of 9 to 18, where only stocks 18 and 19 are left: they fill
  // cells 0 and 1, and cell 2 gets an empty entry.
  f.view->HandleKeyDown(VK_NEXT, 0);
  f.view->HandleKeyDown(VK_NEXT, 0);
  EXPECT_EQ(f.CodeOf(0), f.ListCode(18));
  EXPECT_EQ(f.CodeOf(1), f.ListCode(19));
  EXPECT_FALSE(IsStockSet(&f.view->GetCharts()[2]->GetStock())) << "cells past the list stay empty";
  // Going back from the short last page still steps by a full nine, from 18 to 9.
  f.view->HandleKeyDown(VK_PRIOR, 0);
  EXPECT_EQ(f.Index(), 9);
  EXPECT_EQ(f.CodeOf(0), f.ListCode(9));

  // Enter on an empty cell opens nothing.
  f.view->HandleKeyDown(VK_NEXT, 0);
  f.view->HandleKeyDown(VK_RIGHT, 0);
  f.view->HandleKeyDown(VK_RIGHT, 0);
  // Paging has itself called on the frame, so the record is emptied to leave only what Enter
  // causes.
  f.frame.calls.clear();
  f.view->HandleKeyDown(VK_RETURN, 0);
  EXPECT_TRUE(f.frame.calls.empty());
}

TEST(MulListView, GridSizeKeepsTheChartsAndTheCurrentCellWhenItFits) {
  GridFixture f;
  // Four Tabs from cell 0 make cell 4 current, the first index that a 2 x 2 grid lacks.
  for (int i = 0; i < 4; ++i) f.view->HandleKeyDown(VK_TAB, 0);
  f.view->HandleKeyDown('2', kKeyAlt);
  EXPECT_EQ(f.view->GetGridSize(), 2);
  EXPECT_EQ(f.view->GetCurrentCell(), 0) << "cell 4 is outside a 2 x 2 grid";
  // The chart is hidden but still owned by the view, hence the unchanged count of nine below.
  EXPECT_FALSE(f.view->GetCharts()[4]->IsVisible());
  EXPECT_EQ(f.view->GetCharts().size(), 9u);
  f.view->HandleKeyDown('3', kKeyAlt);
  // Growing the grid kept cell 0 current, so three Tabs reach cell 3, the last index valid in both
  // sizes.
  for (int i = 0; i < 3; ++i) f.view->HandleKeyDown(VK_TAB, 0);
  f.view->HandleKeyDown('2', kKeyAlt);
  EXPECT_EQ(f.view->GetCurrentCell(), 3);
  // A 2 x 2 page is four stocks long.
  f.view->HandleKeyDown(VK_NEXT, 0);
  EXPECT_EQ(f.Index(), 4);
  EXPECT_EQ(f.CodeOf(0), f.ListCode(4));
}

TEST(MulListView, WheelAndDoubleClickFromTheWindow) {
  GridFixture f;
  f.view->show();
  const QPointF at(450, 330);
  // An angle delta of -120 is one wheel notch; the sign alone decides the direction.
  QWheelEvent down(at, f.view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(f.view.get(), &down);
  // The wheel handler only posts key events, so the page does not turn until the event loop has
  // run.
  QCoreApplication::processEvents();
  EXPECT_EQ(f.Index(), 9) << "a turn towards the user is Page Down";
  QWheelEvent up(at, f.view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(f.view.get(), &up);
  QCoreApplication::processEvents();
  EXPECT_EQ(f.Index(), 0);

  // Alt+2 typed on the window reaches the grid.
  QKeyEvent alt2(QEvent::KeyPress, Qt::Key_2, Qt::AltModifier, "2");
  // A key press that is sent goes straight to the handler, so the grid can be checked without
  // running the event loop.
  QCoreApplication::sendEvent(f.view.get(), &alt2);
  EXPECT_EQ(f.view->GetGridSize(), 2);
  QKeyEvent alt3(QEvent::KeyPress, Qt::Key_3, Qt::AltModifier, "3");
  // Back to 3 x 3, since cell 8 does not exist in the smaller grid.
  QCoreApplication::sendEvent(f.view.get(), &alt3);

  // A double click on the bottom-right cell makes it current and opens
  // its stock's analysis view with the view's list.
  const RECT cell = f.view->GetCellRect(8);
  // Halfway across the cell and five pixels below its top edge.
  const QPointF inside((cell.left + cell.right) / 2, cell.top + 5);
  QMouseEvent release(QEvent::MouseButtonRelease, inside, f.view->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  // Posted before the double click is sent, yet delivered only once events are processed. The
  // queue takes ownership, so it gets a heap clone and not the local object.
  QCoreApplication::postEvent(f.view.get(), release.clone());
  QMouseEvent twice(QEvent::MouseButtonDblClick, inside, f.view->mapToGlobal(inside), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(f.view.get(), &twice);
  QCoreApplication::processEvents();
  // The press part of the double click has moved the current cell from 0 to 8 before the stock is
  // opened.
  EXPECT_EQ(f.view->GetCurrentCell(), 8);
  EXPECT_EQ(f.frame.lastRequest.kind, 6);
  ASSERT_EQ(f.frame.lastRequest.stocks.GetCount(), 1);
  EXPECT_EQ(std::string(f.frame.lastRequest.stocks.GetStocks()[0].key.code, 6), f.ListCode(8));
  // The new view receives one stock to show but the full list of 20, not just the nine on the
  // page.
  EXPECT_EQ(f.frame.lastRequest.pages.GetCount(), 20);
}

}  // namespace
