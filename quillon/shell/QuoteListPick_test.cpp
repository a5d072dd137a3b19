// The stock the user picks in the quote list against the quote peer, while
// the list changes under it: filled again in its own order when the site's
// industry or block list arrives, ordered again by a sort's answer, or left
// for another list while a sort's answer is on its way.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/qt/EventLoop.h"
#include "quillon/objects/GridColProp.h"
#include "testing/MainFrameFixture.h"
#include "testing/ObjectMouse.h"

using namespace frametest;

namespace {

// Where the user clicks: the middle of a column's caption, of a row on
// screen.
QPoint CaptionPoint(const CGridColProp& column) {
  return QPoint((column.m_rect.left + column.m_rect.right) / 2, (column.m_rect.top + column.m_rect.bottom) / 2);
}

QPoint RowPoint(const CTable& table, int screenRow) {
  const RECT& cells = table.GetCellRect();
  return QPoint(cells.left + 40, cells.top + screenRow * table.GetRowHeight() + table.GetRowHeight() / 2);
}

bool IsStock(const StockEntry31& stock, const StockEntry31& other) { return StockKey::IsEqual(stock.key, other.key); }

std::string CodeOf(const StockEntry31& stock) { return std::string(stock.key.code, sizeof stock.key.code); }

class QuoteListPickTest : public QuillonTest {
 protected:
  // The program on the demo site with the A shares in a quote list wide
  // enough to show the 涨幅% caption; the clock is the test's to tick.
  bool ShowAShares() {
    WriteSites({{"demo", sim.Port()}}, 0);
    if (::testing::Test::HasFatalFailure() || !Start()) return false;
    frame->KillTimer(shell::CMainFrame::kTimer1);
    if (!WaitForQuotes()) return false;
    frame->resize(1000, 600);
    if (Home()->SelectClass(0, 1) != 1) return false;
    const bool shown = platform::WaitUntil([&] { return Table().GetVisibleRows() > 5; }, kWaitMs);
    // The caption's place as the rows of this class lay it out.
    Home()->repaint();
    return shown && Change().IsDrawn();
  }
  CQuoteTable& Table() { return Home()->GetTable(); }
  CGridColProp& Change() { return *Table().GetChangeColumn(); }
  const StockTable& List() { return Home()->GetStockTable(); }

  // The site's values of the sorted field have come for the whole list.
  bool SortAnswered() {
    return platform::WaitUntil([&] { return Home()->GetPricedRows() > List().GetCount() / 2; }, kWaitMs);
  }
  StockEntry31 Highlighted() {
    StockEntry31 stock{};
    Table().GetSelectedStock(stock);
    return stock;
  }
  // The stock of the analysis view the list opened; empty when none opened.
  StockEntry31 Opened() {
    CBaseView* view = frame->GetActiveView();
    if (!view || view == Home() || view->GetStockTable().GetCount() == 0) return StockEntry31{};
    return view->GetStockTable().GetStocks().front();
  }
  bool BackToTheList() {
    if (CBaseView* view = frame->GetActiveView(); view && view != Home()) QTest::keyClick(view, Qt::Key_Escape);
    return platform::WaitUntil([&] { return frame->GetActiveView() == Home(); }, kWaitMs);
  }
  // Ticks the frame's one-second timer until it asks the site for the
  // fixed file, and waits for the site's answer.
  bool AskedAndAnswered(const char* file) {
    for (int tick = 0; tick < 60 && !Asked(file); ++tick) frame->OnTimer(shell::CMainFrame::kTimer1);
    return Asked(file) && platform::WaitUntil([&] { return !Asked(file); }, kWaitMs);
  }
  // The rows stand in the list's own order.
  bool InListOrder() {
    for (int row = 0; row < Table().GetRowCount(); ++row)
      if (Table().GetStockIndex(row) != row) return false;
    return true;
  }
};

}  // namespace

// The A-share list sorted by a click on 涨幅% and its first row clicked;
// before Enter, the site's industry list arrives (asked on the frame's
// timer) and the list is filled again in its own order. Enter opens the
// stock the user clicked, which stays highlighted, and the caption shows no
// arrow over the unsorted rows. The block list arrives the same way between
// the two clicks of a double-click, which opens the stock clicked too.
TEST_F(QuoteListPickTest, TheStockClickedIsTheOneOpenedAfterTheListIsFilledAgain) {
  ASSERT_TRUE(ShowAShares());
  const auto pickTheTopGainer = [&] {
    hollis::test::ClickView(*Home(), CaptionPoint(Change()));
    EXPECT_TRUE(SortAnswered());
    hollis::test::ClickView(*Home(), RowPoint(Table(), 0));
    const StockEntry31 picked = Highlighted();
    EXPECT_FALSE(IsStock(picked, List().GetStocks().front())) << "the list's first stock leads the sort";
    return picked;
  };

  const StockEntry31 clicked = pickTheTopGainer();
  ASSERT_TRUE(AskedAndAnswered("HANGYE.INI"));
  EXPECT_TRUE(InListOrder()) << "the list is filled again in its own order";
  EXPECT_EQ(Table().GetSortColumn(), nullptr) << "no arrow over the rows unsorted";
  EXPECT_EQ(CodeOf(Highlighted()), CodeOf(clicked));
  QTest::keyClick(Home(), Qt::Key_Return);
  EXPECT_EQ(CodeOf(Opened()), CodeOf(clicked)) << "Enter";
  ASSERT_TRUE(BackToTheList());

  const StockEntry31 pressed = pickTheTopGainer();
  ASSERT_TRUE(AskedAndAnswered("BLOCKS.INI"));
  QTest::mouseDClick(Home(), Qt::LeftButton, {}, RowPoint(Table(), 0));
  EXPECT_EQ(CodeOf(Opened()), CodeOf(pressed)) << "double-click";
}

// Answers that come after the user moved on. A row clicked while the sort's
// answer is on its way stays highlighted on its stock when the answer
// orders the rows, and Enter opens it. A list left (Space, the next tab)
// while its sort's answer is on its way keeps that answer to itself: the
// list shown now is not ordered by it, and shows no arrow.
TEST_F(QuoteListPickTest, ASortsLateAnswerKeepsThePickAndStaysWithItsList) {
  ASSERT_TRUE(ShowAShares());
  hollis::test::ClickView(*Home(), CaptionPoint(Change()));
  hollis::test::ClickView(*Home(), RowPoint(Table(), 2));
  const StockEntry31 clicked = Highlighted();
  ASSERT_TRUE(SortAnswered());
  EXPECT_EQ(CodeOf(Highlighted()), CodeOf(clicked));
  EXPECT_EQ(Table().GetSortColumn(), &Change());
  EXPECT_TRUE(Table().IsSortDescending());
  QTest::keyClick(Home(), Qt::Key_Return);
  EXPECT_EQ(CodeOf(Opened()), CodeOf(clicked));
  ASSERT_TRUE(BackToTheList());

  hollis::test::ClickView(*Home(), CaptionPoint(Change()));  // ascending, asked of the site again
  QTest::keyClick(Home(), Qt::Key_Space);
  ASSERT_EQ(Home()->GetMainIndex(), 1) << "the next market's list";
  // A file asked after the sort is answered after it.
  ASSERT_TRUE(AskedAndAnswered("SPROFIT2.BIN"));
  EXPECT_EQ(Table().GetSortColumn(), nullptr);
  EXPECT_TRUE(InListOrder());
}
