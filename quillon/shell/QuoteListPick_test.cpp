// The stock the user picks in the quote list against the quote peer, while
// the list changes under it: the site's industry or block list arrives
// (and fills the list again when it is what the list shows), a sort's
// answer orders it again, or it is left for another list while a sort's
// answer is on its way.
#include <gtest/gtest.h>

#include <QTest>

#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/CodePage.h"
#include "platform/qt/EventLoop.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/intraday/RealAnaView.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/objects/GridColProp.h"
#include "testing/MainFrameFixture.h"
#include "testing/ObjectMouse.h"
#include "testing/QuotePeer.h"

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
    Home()->repaint();
    if (!ChooseClassFromTab(*Home(), 0, QStringLiteral("A股")) || Home()->GetClassIndex() != 1) return false;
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
  // The codes of the rows on screen, top first.
  std::vector<std::string> CodesInView() {
    std::vector<std::string> codes;
    const int end = std::min(Table().GetRowCount(), Table().GetTopRow() + Table().GetVisibleRows());
    for (int row = Table().GetTopRow(); row < end; ++row)
      codes.push_back(Table().GetCodeColumn()->GetCellText(row));
    return codes;
  }
  // The rows stand in the order of their 涨幅% values.
  bool SortedByChange(bool descending) {
    std::vector<double> values;
    for (int row = 0; row < Table().GetRowCount(); ++row) {
      const std::string& text = Change().GetCellText(row);
      values.push_back(text.empty() ? 0 : std::atof(text.c_str() + 1));
    }
    return descending ? std::is_sorted(values.rbegin(), values.rend()) : std::is_sorted(values.begin(), values.end());
  }
  // The requests for a sort's values over a list of stocks the site got.
  int SortListRequests() {
    int count = 0;
    for (int client = 0; client < sim.ClientCount(); ++client)
      for (const std::vector<uint8_t>& body : sim.Bodies(client))
        count += body.size() >= kPacketHeadSize && ReadAt<uint16_t>(body.data(), kPacketTypeOffset) == HQ_SORT_LIST;
    return count;
  }
  void WheelTowardsTheUser() {
    const QPointF at = RowPoint(Table(), 1);
    QWheelEvent wheel(at, Home()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Home(), &wheel);
  }
  // The industry of the site's list with the most stocks, and the list with
  // and without its first stock.
  struct Industry {
    std::string name;
    int stocks = 0;
    std::vector<uint8_t> with, without;
  };
  static Industry LargestIndustry() {
    Industry largest;
    largest.with = hqsim::BuildDemoIndustryFile(DemoMarket());
    const std::string text(largest.with.begin(), largest.with.end());
    std::size_t entries = 0;
    for (std::size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1)) {
      const std::size_t from = text.find("key_temp=", at) + std::strlen("key_temp=");
      const int stocks = static_cast<int>(std::count(text.begin() + from, text.begin() + text.find('\r', from), ';'));
      if (stocks <= largest.stocks) continue;
      largest.stocks = stocks;
      largest.name = platform::AnsiToUtf8(text.substr(at + 1, text.find(']', at) - at - 1));
      entries = from;
    }
    std::string without = text;
    without.erase(entries, text.find(';', entries) + 1 - entries);
    largest.without.assign(without.begin(), without.end());
    return largest;
  }
  // The industry's class of the industry tab in the quote list, its
  // caption laid out.
  bool ShowIndustry(const std::string& name) {
    const MarketDirectory& directory = frame->GetDirectory();
    for (int tab = 0; tab < directory.GetMarketCount(); ++tab) {
      const MarketTable* market = directory.GetMarketAt(tab);
      if (market->GetMarketId() != kIndustryKey) continue;
      for (int item = 0; item < market->GetClassCount(); ++item)
        if (market->GetStockTableAt(item)->GetName() == name && Home()->SelectClass(tab, item) == 1) {
          Home()->repaint();
          return Change().IsDrawn();
        }
    }
    return false;
  }
  // The site cuts the link and the frame logs in again on its timer (a
  // link that lived less than half a minute waits a tick); true once the
  // site's answers to the new link's HQ_BEGIN, its block list the last of
  // them, have been handled.
  bool CutAndLoggedInAgain() {
    sim.CloseClient(0);
    if (!platform::WaitUntil([&] { return !frame->GetLink().IsConnected(); }, kWaitMs)) return false;
    for (int tick = 0; tick < 3 && !LoggedInAgain(); ++tick) {
      frame->OnTimer(shell::CMainFrame::kTimer1);
      platform::WaitUntil([&] { return LoggedInAgain(); }, kWaitMs / 3);
    }
    const auto begunAgain = [&] {
      for (int client = 1; client < sim.ClientCount(); ++client)
        for (const std::vector<uint8_t>& body : sim.Bodies(client))
          if (body.size() >= kPacketHeadSize && ReadAt<uint16_t>(body.data(), kPacketTypeOffset) == HQ_BEGIN)
            return true;
      return false;
    };
    return platform::WaitUntil(begunAgain, kWaitMs) && AnswersHandled();
  }
  // The site's answers to what the frame asked so far have been handled: a
  // file asked now is answered after them.
  bool AnswersHandled() {
    frame->GetDispatcher().AskFixedFile("HANGYE.INI");
    return platform::WaitUntil([&] { return !Asked("HANGYE.INI"); }, kWaitMs);
  }
  // The rows stand in the list's own order.
  bool InListOrder() {
    for (int row = 0; row < Table().GetRowCount(); ++row)
      if (Table().GetStockIndex(row) != row) return false;
    return true;
  }
};

}  // namespace

// The A-share list sorted by a click on 涨幅%; then the site's industry
// and block lists arrive (asked on the frame's timer), first with nothing
// clicked since the sort, then with the top row clicked. Neither list is
// what the A shares show, so the rows stay as the sort left them: sorted
// with the caption's arrow, the same rows in view, the highlight on the
// same stock; Enter opens the stock clicked.
TEST_F(QuoteListPickTest, ASortOutlivesTheIndustryAndBlockListsArriving) {
  ASSERT_TRUE(ShowAShares());
  hollis::test::ClickView(*Home(), CaptionPoint(Change()));
  ASSERT_TRUE(SortAnswered());
  ASSERT_FALSE(IsStock(Highlighted(), List().GetStocks().front())) << "the list's first stock leads the sort";
  struct Case {
    const char* what;
    const char* file;
    bool clickTopRow;
  };
  for (const Case& c : {Case{"nothing clicked", "HANGYE.INI", false}, Case{"the top row clicked", "BLOCKS.INI", true}}) {
    SCOPED_TRACE(c.what);
    if (c.clickTopRow) hollis::test::ClickView(*Home(), RowPoint(Table(), 0));
    const std::vector<std::string> inView = CodesInView();
    const StockEntry31 highlighted = Highlighted();
    ASSERT_TRUE(AskedAndAnswered(c.file));
    EXPECT_EQ(Table().GetSortColumn(), &Change()) << "the arrow over the sorted rows";
    EXPECT_TRUE(Table().IsSortDescending());
    EXPECT_EQ(Table().GetTopRow(), 0);
    EXPECT_EQ(CodesInView(), inView);
    EXPECT_EQ(Table().GetCurSel(), 0);
    EXPECT_EQ(CodeOf(Highlighted()), CodeOf(highlighted));
  }
  const StockEntry31 clicked = Highlighted();
  QTest::keyClick(Home(), Qt::Key_Return);
  EXPECT_EQ(CodeOf(Opened()), CodeOf(clicked)) << "Enter";
}

// An industry shown and sorted by a click on 涨幅% while the site's
// industry list changes: each new list fills the shown industry again, one
// stock more, then one less. The rows come back sorted in the direction
// the user chose, with the arrow, and the site is asked for the sort's
// values of the new list. A stock clicked while the sort's answer is on
// its way (it comes after the new list, for the old one) stays highlighted
// on its row of the screen, and Enter opens it; rows scrolled by the wheel
// with nothing clicked stay in view, the highlight on its row of the
// screen.
TEST_F(QuoteListPickTest, AnIndustryFilledAgainKeepsItsSortRowsInViewAndPick) {
  const Industry industry = LargestIndustry();
  ASSERT_GT(industry.stocks, 40);
  sim.ServeFile("HANGYE.INI", industry.without);
  sim.KeepBodies();
  // The market stands still once open, so that no push reorders the
  // values of the rows after a sort.
  sim.SetDemoPace(std::chrono::hours(1));
  ASSERT_TRUE(ShowAShares());
  ASSERT_TRUE(AskedAndAnswered("HANGYE.INI"));
  ASSERT_TRUE(ShowIndustry(industry.name));
  ASSERT_EQ(List().GetCount(), industry.stocks - 1);

  struct Case {
    const char* what;
    const std::vector<uint8_t>& file;
    bool descending;  // the caption clicked once more
    bool clickRow;    // else the wheel scrolls three rows
    bool answerHeld;  // the sort's answers wait until the list is filled again
  };
  for (const Case& c : {Case{"a row clicked", industry.with, true, true, true},
                        Case{"scrolled by the wheel", industry.without, false, false, false}}) {
    SCOPED_TRACE(c.what);
    if (c.answerHeld) sim.HoldAnswers(HQ_SORT_LIST);
    const int asked = SortListRequests();
    hollis::test::ClickView(*Home(), CaptionPoint(Change()));
    ASSERT_EQ(Table().IsSortDescending(), c.descending);
    if (c.clickRow) {
      hollis::test::ClickView(*Home(), RowPoint(Table(), 2));
    } else {
      for (int step = 0; step < 3; ++step) WheelTowardsTheUser();
    }
    const int top = Table().GetTopRow();
    const int screenRow = Table().GetCurSel();
    const StockEntry31 picked = Highlighted();
    sim.ServeFile("HANGYE.INI", c.file);
    frame->GetDispatcher().AskFixedFile("HANGYE.INI");
    ASSERT_TRUE(platform::WaitUntil([&] { return !Asked("HANGYE.INI"); }, kWaitMs));
    EXPECT_EQ(List().GetCount(), c.clickRow ? industry.stocks : industry.stocks - 1) << "filled again";
    EXPECT_TRUE(platform::WaitUntil([&] { return SortListRequests() == asked + 2; }, kWaitMs))
        << "the sort asked of the site again";
    sim.ReleaseHeldAnswers();
    EXPECT_TRUE(SortAnswered());
    EXPECT_EQ(Table().GetSortColumn(), &Change()) << "the arrow over the sorted rows";
    EXPECT_EQ(Table().IsSortDescending(), c.descending);
    EXPECT_TRUE(SortedByChange(c.descending));
    EXPECT_EQ(Table().GetCurSel(), screenRow);
    if (c.clickRow) {
      EXPECT_EQ(CodeOf(Highlighted()), CodeOf(picked));
      QTest::keyClick(Home(), Qt::Key_Return);
      EXPECT_EQ(CodeOf(Opened()), CodeOf(picked)) << "Enter";
      ASSERT_TRUE(BackToTheList());
    } else {
      EXPECT_EQ(Table().GetTopRow(), top);
    }
  }
}

// Answers that come after the user moved on. A row clicked while the sort's
// answer is on its way stays highlighted on its stock when the answer
// orders the rows, and Enter opens it. A list left (Space, the next tab)
// while its sort's answer is on its way keeps that answer to itself: the
// list shown now is not ordered by it, and shows no arrow.
TEST_F(QuoteListPickTest, ASortsLateAnswerKeepsThePickAndStaysWithItsList) {
  ASSERT_TRUE(ShowAShares());
  // The site answers the sort once the row is clicked, however fast it is.
  sim.HoldAnswers(HQ_SORT_MARKET);
  hollis::test::ClickView(*Home(), CaptionPoint(Change()));
  hollis::test::ClickView(*Home(), RowPoint(Table(), 2));
  const StockEntry31 clicked = Highlighted();
  sim.ReleaseHeldAnswers();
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

// The A shares chosen from the market tab's menu, sorted by a click on
// 涨幅% and a row clicked; then the site cuts the link and the frame logs
// in again, the site sending its block list once more. The list stays as
// the user made it: the same class, sorted with the arrow, the same rows
// in view and the same stock highlighted, which Enter opens.
TEST_F(QuoteListPickTest, AReconnectKeepsTheListTheUserMade) {
  sim.KeepBodies();
  // The market stands still, so that the rows keep the sort's order.
  sim.SetDemoPace(std::chrono::hours(1));
  ASSERT_TRUE(ShowAShares());
  hollis::test::ClickView(*Home(), CaptionPoint(Change()));
  ASSERT_TRUE(SortAnswered());
  hollis::test::ClickView(*Home(), RowPoint(Table(), 2));
  const std::vector<std::string> inView = CodesInView();
  const StockEntry31 clicked = Highlighted();
  ASSERT_EQ(Table().GetCurSel(), 2);

  ASSERT_TRUE(CutAndLoggedInAgain());
  EXPECT_EQ(Home()->GetMainIndex(), 0);
  EXPECT_EQ(Home()->GetClassIndex(), 1);
  EXPECT_EQ(List().GetStocks().front().key.classCode, 1) << "the A shares";
  EXPECT_EQ(Table().GetSortColumn(), &Change()) << "the arrow over the sorted rows";
  EXPECT_TRUE(Table().IsSortDescending());
  EXPECT_TRUE(SortedByChange(true));
  EXPECT_EQ(CodesInView(), inView);
  EXPECT_EQ(Table().GetCurSel(), 2);
  EXPECT_EQ(CodeOf(Highlighted()), CodeOf(clicked));
  QTest::keyClick(Home(), Qt::Key_Return);
  EXPECT_EQ(CodeOf(Opened()), CodeOf(clicked)) << "Enter";
}

// A home page of a stock's intraday chart: the first connection opens it
// as its start (the stock becomes known with the market's image); back in
// the quote list, a reconnect leaves the user there.
TEST_F(QuoteListPickTest, TheFirstConnectionOpensTheHomePageAReconnectDoesNot) {
  sim.KeepBodies();
  StockEntry31 home{};
  std::memcpy(home.key.code, "600001", 6);
  home.key.market = 0;
  std::filesystem::create_directories(ProgramFile("config"));
  ASSERT_TRUE(CConfigIni(platform::ProgramFolder()).SetHomePage(kRealAnaViewStock, 0, home));
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  frame->KillTimer(shell::CMainFrame::kTimer1);
  ASSERT_TRUE(platform::WaitUntil([&] { return CodeOf(Opened()) == CodeOf(home); }, kWaitMs)) << "the home page";
  // Each market's image opens it again: both have come.
  ASSERT_TRUE(AnswersHandled());
  EXPECT_NE(qobject_cast<CRealAnaView*>(frame->GetActiveView()), nullptr) << "its intraday chart";
  ASSERT_TRUE(BackToTheList());
  ASSERT_TRUE(CutAndLoggedInAgain());
  EXPECT_EQ(frame->GetActiveView(), Home());
}
