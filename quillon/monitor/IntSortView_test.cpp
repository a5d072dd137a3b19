/*
 * Checks the ranking view end to end without a network. The fixture loads a demo market and builds
 * the view on a fake frame that collects outgoing requests. Answer feeds those to the demo reply
 * builder and hands the replies back to the view, so a test selects a class, answers, and then
 * inspects lists, focus or opened views. Formatting of the ranking values is checked separately,
 * without a view.
 */
#include "quillon/monitor/IntSortView.h"

#include "platform/CodePage.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/monitor/SumSort.h"
#include "quillon/objects/TabObj.h"
#include "quillon/quotes/ReportTable.h"
#include "quillon/uikit/FontColor.h"
#include "testing/DemoDirectory.h"
#include "testing/FakeFrame.h"
#include "testing/ImageProbe.h"
#include "testing/QuotePeer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using hollis::test::FakeFrame;

// Lists 0, 1 and 6 hold fractions shown as percentages, so 0.1234 gives +12.34%. List 8 is shown
// in units of ten thousand: 123456 becomes 12.3456 and rounds to 12.35. Zero gives a padded dash
// in lists 5 and 6. The comparison is exact, spaces and signs included.
TEST(RankValueText, FormatsEachKindOfList) {
  struct Case {
    int list;
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0, 0.1234f, "+12.34%"}, {1, -0.05f, "--5.00%"}, {6, 0.0f, "  －  %"},
      {5, 1.5f, "+1.50"},      {5, 0.0f, "  －  "},   {8, 123456.0f, "12.35"},
  };
  for (const Case& c : cases) EXPECT_EQ(RankValueText(c.list, c.value), c.text) << c.list << " " << c.value;
}

// The ranking view over the demo market's Shanghai A shares, answered by
// the quote peer's own reply builder.
struct RankingFixture {
  DemoMarket demo;
  FakeFrame frame;
  std::unique_ptr<CIntSortView> view;
  StockEntry31 first;

  RankingFixture() {
    // ASSERT_TRUE returns from the function and cannot be used in a constructor, so a failed load
    // is reported and the constructor goes on.
    EXPECT_TRUE(hollis::test::LoadDemoDirectory(frame.directory, frame.programFolder, demo, first));
    for (int i = 0; i < 30; ++i) demo.Advance();
    view = std::make_unique<CIntSortView>(frame);
    view->resize(900, 620);
    view->OnInitialUpdate(nullptr, nullptr);
    // Drops what the start-up sent, so a test counts only its own requests.
    frame.requests.clear();
  }
  CSumSort& Sort() { return *view->GetSumSort(); }
  // Answers every request sent so far.
  void Answer() {
    std::vector<Bytes> sent;
    // The queue is emptied before the replies go in, so a request the view sends while handling
    // one waits for the next Answer instead of changing the vector being walked.
    sent.swap(frame.requests);
    for (Bytes& body : sent)
      for (const Bytes& reply : hqsim::AnswerDemoRequest(demo, body.data(), body.size()))
        view->OnReply(reply.data(), reply.size());
  }
  // The name of the class's stock with the biggest rise, worked out here.
  std::string TopRiser() {
    const StockTable& stocks = demo.GetStocks();
    // Starts below any real change, so the first stock that passes the filter is taken even if it
    // fell.
    float best = -1e9f;
    std::string name;
    for (int i = 0; i < stocks.GetCount(); ++i) {
      StockEntry31 stock;
      QuoteRecord129 q;
      stocks.GetStock(stock, i);
      stocks.GetQuote(q, i);
      // Keeps market 0, class 1, the pair the tests select. Stocks without a last price or
      // previous close are left out, which also keeps the division below from dividing by zero.
      if (stock.key.market != 0 || stock.key.classCode != 1 || q.last <= 0 || q.prevClose <= 0) continue;
      const float change = (q.last - q.prevClose) / q.prevClose;
      // A last price of 11 against a close of 10 gives 0.1. On a tie the earlier stock stays.
      if (change > best) {
        best = change;
        // The name may fill its field without a terminating zero, so its length is bounded by the
        // field size.
        name = platform::AnsiToUtf8(std::string_view(stock.name, strnlen(stock.name, sizeof(stock.name))));
      }
    }
    return name;
  }
};

TEST(IntSortView, AsksForTheClassAndFillsTheNineListsFromTheServer) {
  RankingFixture f;
  ASSERT_TRUE(f.Sort().SelectByStockKey(0, 1));
  ASSERT_EQ(f.frame.requests.size(), 1u);
  // The 0, 1 in the middle are the selected market and class; the last two bytes are the count 10,
  // low byte first.
  EXPECT_EQ(f.frame.requests[0], (Bytes{0, 0, 0x01, 0x09, 0, 1, 0x0A, 0x00}));
  EXPECT_EQ(f.view->GetCaption().rfind("↑↓键选择股票", 0), 0u);

  // The same tab and item again ask nothing.
  f.view->SelectClass(0, 1);
  EXPECT_EQ(f.frame.requests.size(), 1u);

  f.Answer();
  // Ten entries a list come back; the order-ratio lists show their top
  // and bottom six.
  const int rows[CSumSort::kLists] = {10, 10, 10, 10, 10, 10, 6, 6, 10};
  for (int k = 0; k < CSumSort::kLists; ++k) EXPECT_EQ(f.Sort().GetList(k)->GetRowCount(), rows[k]) << "list " << k;
  // Row 0 of list 0 must be the biggest rise, which TopRiser finds from the quotes independently
  // of the server's sorting.
  f.Sort().GetList(0)->SetCurSel(0);
  EXPECT_EQ(f.Sort().GetSelectedName(), f.TopRiser());

  // A reply for another class or one cut short leaves the lists alone.
  const RankRequest other{{1, HQ_RANK_MARKET}, 1, 1, 10};
  Bytes body;
  AppendValue(body, other);
  Bytes reply = hqsim::AnswerDemoRequest(f.demo, body.data(), body.size()).at(0);
  f.view->OnReply(reply.data(), reply.size());
  EXPECT_EQ(f.Sort().GetSelectedName(), f.TopRiser());
  // Byte 4 is 0 in the request for the shown class too; this time the reply is also passed one
  // byte short.
  reply[4] = 0;
  f.view->OnReply(reply.data(), reply.size() - 1);
  EXPECT_EQ(f.Sort().GetSelectedName(), f.TopRiser());

  // The twentieth tick refreshes.
  for (int i = 0; i < CSumSort::kRefreshTicks; ++i) f.view->OnTimer(1);
  // Answer emptied the queue earlier, so this one request is all that the whole run of ticks sent.
  EXPECT_EQ(f.frame.requests.size(), 1u);
}

// The cases treat the lists as three rows of three, numbered row by row. Down from 4 reaches 7 and
// up from 5 reaches 2, while the top and bottom rows stop the move. Tab, Ctrl+Left and Ctrl+Right
// walk the numbers in order and wrap between 8 and 0.
TEST(IntSortView, FocusMovesBetweenTheListsAndWraps) {
  RankingFixture f;
  struct Case {
    int from;
    unsigned key, flags;
    int to;
  };
  const Case cases[] = {
      {0, VK_TAB, 0, 1},           {0, VK_TAB, kKeyShift, 8},       {8, VK_TAB, 0, 0},
      {8, VK_RIGHT, kKeyControl, 0}, {0, VK_LEFT, kKeyControl, 8},   {4, VK_DOWN, kKeyControl, 7},
      {7, VK_DOWN, kKeyControl, 7},  {1, VK_UP, kKeyControl, 1},     {5, VK_UP, kKeyControl, 2},
  };
  for (const Case& c : cases) {
    for (int k = 0; k < CSumSort::kLists; ++k) f.Sort().GetList(k)->SetFocused(k == c.from);
    // The focus flags were set by hand, so the active index has to be worked out from them before
    // the key is sent.
    f.Sort().UpdateActiveIndex();
    f.view->HandleKeyDown(c.key, c.flags);
    EXPECT_EQ(f.Sort().GetActiveIndex(), c.to) << c.from << " key " << c.key;
    for (int k = 0; k < CSumSort::kLists; ++k) EXPECT_EQ(f.Sort().GetList(k)->IsFocused(), k == c.to);
  }
  // Arrows without Ctrl stay in the list.
  f.view->HandleKeyDown(VK_RIGHT, 0);
  // The last case left list 2 active.
  EXPECT_EQ(f.Sort().GetActiveIndex(), 2);
}

TEST(IntSortView, EnterAndDoubleClickOpenTheSelectedStock) {
  RankingFixture f;
  ASSERT_TRUE(f.Sort().SelectByStockKey(0, 1));
  f.view->HandleKeyDown(VK_RETURN, 0);
  EXPECT_TRUE(f.frame.lastRequest.stocks.GetStocks().empty()) << "an empty list has no selected row";
  f.Answer();

  CReportTable& fallers = *f.Sort().GetList(1);
  // Tab moves the focus from list 0 to list 1, the one Enter must read.
  f.view->HandleKeyDown(VK_TAB, 0);
  fallers.SetCurSel(2);
  std::string name;
  fallers.GetSelectedCode(name);
  f.view->HandleKeyDown(VK_RETURN, 0);
  ASSERT_EQ(f.frame.lastRequest.stocks.GetCount(), 1);
  EXPECT_EQ(f.frame.lastRequest.kind, 6);
  const StockEntry31 opened = f.frame.lastRequest.stocks.GetStocks().front();
  EXPECT_EQ(platform::AnsiToUtf8(std::string_view(opened.name, strnlen(opened.name, 8))), name);
  EXPECT_EQ(f.frame.lastRequest.pages.GetCount(), 1);

  // Clears the result of Enter, so the count below can only come from the double click.
  f.frame.lastRequest = ViewRequest{};
  fallers.SetCurSel(0);
  const RECT& r = fallers.GetRect();
  fallers.OnLButtonDblClk(0, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  EXPECT_EQ(f.frame.lastRequest.stocks.GetCount(), 1);
}

TEST(IntSortView, ScreenshotShowsTheFilledGridAndTheTabs) {
  RankingFixture f;
  ASSERT_TRUE(f.Sort().SelectByStockKey(0, 1));
  f.Answer();
  f.view->grab();
  const QImage image = f.view->grab().toImage();
  ASSERT_TRUE(hollis::test::SaveScreenshot(image, "ranking_view.png"));
  // Stock names in each list, the focus frame's list first; the tab band
  // at the bottom is drawn.
  CFontColor& scheme = f.frame.GetScheme();
  for (int k = 0; k < CSumSort::kLists; ++k)
    EXPECT_GT(hollis::test::CountPixels(image, f.Sort().GetList(k)->GetRect(), scheme.GetColor(43), hollis::test::kTextTolerance), 20)
        << "list " << k;
  const RECT band{0, 620 - CSumSort::kTabHeight, 900, 620};
  // If the band were empty, all of its 900 by kTabHeight pixels would have the background colour;
  // fewer means that something was drawn.
  EXPECT_LT(hollis::test::CountPixels(image, band, scheme.GetColor(0)), 900 * CSumSort::kTabHeight);
}

}  // namespace
