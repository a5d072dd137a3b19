/*
 * Opens the price views and the bar trade view on a fake frame and checks their titles, table
 * types and key requests. The frame returns whichever view the test put in next, which lets two
 * views pass the K-line request between them without real windows.
 */
#include "quillon/techanalysis/PDetailView.h"

#include "quillon/quotes/DetailTexts.h"
#include "quillon/quotes/KLineDetailTable.h"
#include "quillon/quotes/KLinePriceDetailTable.h"
#include "quillon/quotes/PriceDetailTable.h"
#include "testing/DemoMarket.h"
#include "testing/DetailReplies.h"
#include "testing/FakeFrame.h"
#include "testing/OpenDetailView.h"

#include <gtest/gtest.h>

namespace {

using namespace detail_test;

// A frame that opens the view it was given.
struct OpeningFrame : hollis::test::FakeFrame {
  CBaseView* OpenView(const ViewRequest& request) override {
    // The base call is kept for its record of the request, which the tests read back; its return
    // value is dropped.
    FakeFrame::OpenView(request);
    return next;
  }
  CBaseView* next = nullptr;
};

class PriceViews : public ::testing::Test {
 protected:
  // Declared before stock, whose initializer reads from it.
  DemoMarket demo;
  OpeningFrame frame;
  StockEntry31 stock = demo.GetStocks().GetStocks()[100];
};

TEST_F(PriceViews, ShowTheirTableAndOpenTheTradeDetailsWithF1) {
  auto day = hollis::test::OpenDetailView<CPDetailView>(frame, stock);
  auto bars = hollis::test::OpenDetailView<CKLinePDetailView>(frame, stock);
  EXPECT_EQ(day->GetTitle(), "个股分时成交明细");
  EXPECT_EQ(bars->GetTitle(), "K线分价明细");
  EXPECT_NE(dynamic_cast<CPriceDetailTable*>(day->GetTable()), nullptr);
  EXPECT_NE(dynamic_cast<CKLinePriceDetailTable*>(bars->GetTable()), nullptr);
  EXPECT_EQ(day->GetTable()->GetRect(), (RECT{0, 0, 400, 300 - CMultiTable::kScrollBarHeight}));

  // Two ticks at two prices, 10.0 and 10.2, for which two rows are expected.
  const std::vector<TickRecord26> ticks = {Tick(0, 10.0f, 300, 0), Tick(1, 10.2f, 900, 0)};
  const Bytes reply = KeyedReply(HQ_TRACE, stock.key, 14, ticks);
  day->GetTable()->OnReply(reply.data(), reply.size());
  EXPECT_EQ(day->GetTable()->GetRowCount(), 2);

  for (const auto& [view, kind] : {std::pair<CDetailSideView*, int>{day.get(), 8}, {bars.get(), 11}}) {
    // Cleared for each view, so a kind seen afterwards comes from this key press.
    frame.lastRequest = ViewRequest{};
    view->KeyDown(VK_F1, 0);
    EXPECT_EQ(frame.lastRequest.kind, kind) << view->GetTitle();
    EXPECT_EQ(frame.lastRequest.stocks.GetCount(), 1);
  }
  frame.lastRequest = ViewRequest{};
  day->KeyDown(VK_F2, 0);
  EXPECT_EQ(frame.lastRequest.kind, -1) << "F2 is the base view's";
}

TEST_F(PriceViews, BarViewsHandEachOtherTheirKLineRequest) {
  auto trades = hollis::test::OpenDetailView<CKLineTDetailView>(frame, stock);
  auto prices = hollis::test::OpenDetailView<CKLinePDetailView>(frame, stock);
  const Bytes week = BarRequest(stock.key, kBarWeek);
  static_cast<CKLineDetailTable*>(trades->GetTable())->SetBar(week.data(), week.size());

  frame.next = prices.get();
  // Drops earlier requests, so the count of one below covers only what F2 causes.
  frame.requests.clear();
  trades->KeyDown(VK_F2, 0);
  EXPECT_EQ(static_cast<CKLinePriceDetailTable*>(prices->GetTable())->GetBarRequest(), week);
  ASSERT_EQ(frame.requests.size(), 1u) << "the price table asks for the bars";
  EXPECT_EQ(frame.requests[0], week);

  // A new trade view that was given no bars here, so the weekly request it ends up with came from
  // the price view.
  auto back = hollis::test::OpenDetailView<CKLineTDetailView>(frame, stock);
  frame.next = back.get();
  prices->KeyDown(VK_F1, 0);
  EXPECT_EQ(static_cast<CKLineDetailTable*>(back->GetTable())->GetBarRequest(), week);
}

}  // namespace
