#include "quillon/techanalysis/DetailSideView.h"

#include "testing/DemoMarket.h"
#include "testing/FakeFrame.h"
#include "testing/OpenDetailView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QResizeEvent>

namespace {

TEST(DetailSideViews, TablesFillTheViewAndKeysOpenTheirNeighbours) {
  DemoMarket demo;
  hollis::test::FakeFrame frame;
  const StockEntry31 stock = demo.GetStocks().GetStocks()[100];

  // A resize before the table exists does nothing; afterwards the table
  // always covers the client area.
  CTDetailView early(frame);
  early.resize(200, 100);
  EXPECT_EQ(early.GetTable(), nullptr);

  auto ticks = hollis::test::OpenDetailView<CTDetailView>(frame, stock);
  auto index = hollis::test::OpenDetailView<CIndexDetailView>(frame, stock);
  auto bars = hollis::test::OpenDetailView<CKLineTDetailView>(frame, stock);
  EXPECT_EQ(ticks->GetTitle(), "个股分时成交明细");
  EXPECT_EQ(index->GetTitle(), "大盘分时成交明细");
  EXPECT_EQ(bars->GetTitle(), "K线分价明细");
  ASSERT_NE(ticks->GetTable(), nullptr);
  // The table keeps the bottom band for its scroll bar.
  const int bar = CMultiTable::kScrollBarHeight;
  EXPECT_EQ(ticks->GetTable()->GetRect(), (RECT{0, 0, 400, 300 - bar}));
  ticks->resize(500, 250);
  QResizeEvent resize(QSize(500, 250), QSize(400, 300));
  QCoreApplication::sendEvent(ticks.get(), &resize);
  EXPECT_EQ(ticks->GetTable()->GetRect(), (RECT{0, 0, 500, 250 - bar}));

  struct Case {
    CDetailSideView* view;
    unsigned key;
    int kind;
    int sub;
  };
  for (const Case& c : {Case{ticks.get(), VK_F2, 4, -1}, Case{index.get(), VK_F1, 4, 0},
                        Case{index.get(), VK_F2, 4, 1}, Case{bars.get(), VK_F2, 10, -1}}) {
    frame.lastRequest = ViewRequest{};
    c.view->KeyDown(c.key, 0);
    EXPECT_EQ(frame.lastRequest.kind, c.kind) << c.view->GetTitle();
    EXPECT_EQ(frame.lastRequest.sub, c.sub) << c.view->GetTitle();
    ASSERT_EQ(frame.lastRequest.stocks.GetCount(), 1);
    EXPECT_EQ(frame.lastRequest.pages.GetCount(), 0);
  }
  // F1 opens nothing from the tick view; the base passes it on.
  frame.lastRequest = ViewRequest{};
  ticks->KeyDown(VK_F1, 0);
  EXPECT_EQ(frame.lastRequest.kind, -1);
}

}  // namespace
