// The intraday analysis view and its price panel with a frame that records
// the requests and the views asked for.
#include "quillon/intraday/RealAnaView.h"

#include "quillon/market/settings/ConfigIni.h"
#include "quillon/objects/TabObj.h"
#include "quillon/quotes/DynamicTable.h"
#include "quillon/quotes/FinanceTable.h"
#include "quillon/quotes/MiniPriceDetailTable.h"
#include "quillon/quotes/MiniTraceDetailTable.h"
#include "quillon/uikit/FontColor.h"
#include "testing/DemoDirectory.h"
#include "testing/FakeFrame.h"
#include "testing/ObjectMouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using hollis::test::FakeFrame;

struct AnalysisFixture : ::testing::Test {
  FakeFrame frame;
  StockEntry31 stock{};
  std::unique_ptr<CRealAnaView> view;

  void Open(int kind) {
    GetFontColor().LoadCurrentScheme();
    ASSERT_TRUE(hollis::test::LoadDemoDirectory(frame.directory, frame.programFolder, DemoMarket(), stock));
    std::filesystem::create_directories(std::filesystem::path(frame.programFolder) / "config");
    view = std::make_unique<CRealAnaView>(frame, nullptr, kind);
    view->resize(900, 600);
    StockTable stocks;
    stocks.SetStocks({stock});
    view->OnInitialUpdate(&stocks, nullptr);
    view->grab();  // lays the objects out
    frame.requests.clear();
  }
  int Count(std::uint16_t type) const {
    return static_cast<int>(std::count_if(frame.requests.begin(), frame.requests.end(), [&](const auto& body) {
      return body.size() >= 4 && ReadAt<std::uint16_t>(body.data(), 2) == type;
    }));
  }
  CPricePanelReal& Panel() { return *view->GetPricePanel(); }
  // The view pages through the first n demo stocks from the current one.
  void PageThrough(int n, int current) {
    const DemoMarket demo;
    StockList list;
    for (int i = 0; i < n; ++i) list.AddStock(demo.GetStocks().GetStocks()[static_cast<std::size_t>(i)]);
    list.SetCurrentIndex(current);
    view->SetStocks(nullptr, &list);
  }
};

TEST_F(AnalysisFixture, TabsAskForTheirPageOncePerStock) {
  Open(CRealAnaView::kKind);
  CPricePanelReal& panel = Panel();
  panel.SelectTab(CPricePanelReal::kTabTicks);
  panel.SelectTab(CPricePanelReal::kTabTicks);
  EXPECT_EQ(Count(HQ_TICKS), 1) << "the same tab twice asks once";
  EXPECT_TRUE(panel.GetTickList()->IsVisible());
  EXPECT_TRUE(panel.GetBoard()->IsVisible());

  // The finance page asks for nothing and takes the board's place.
  frame.requests.clear();
  panel.GetTabStrip()->SetCurTab(CPricePanelReal::kTabFinance, false);
  EXPECT_TRUE(frame.requests.empty());
  EXPECT_FALSE(panel.GetBoard()->IsVisible());
  EXPECT_FALSE(panel.GetTickList()->IsVisible());
  ASSERT_TRUE(panel.GetFinanceTable()->IsVisible());
  view->grab();
  EXPECT_EQ(panel.GetFinanceTable()->GetRect().top, panel.GetRect().top);

  // A new stock asks again when the tab is next shown.
  panel.SetStock(stock);
  panel.SelectTab(CPricePanelReal::kTabTicks);
  EXPECT_EQ(Count(HQ_TICKS), 1);
}

TEST_F(AnalysisFixture, PriceTabShowsThePriceListAndAsksForTheDaysTradesOnce) {
  Open(CRealAnaView::kKind);
  CPricePanelReal& panel = Panel();
  ASSERT_NE(panel.GetPriceList(), nullptr);
  EXPECT_STREQ(panel.GetPriceList()->GetClassName(), "CMiniPriceDetailTableStock");
  panel.GetTabStrip()->SetCurTab(CPricePanelReal::kTabPrices, false);
  panel.GetTabStrip()->SetCurTab(CPricePanelReal::kTabPrices, false);
  EXPECT_EQ(Count(HQ_TRACE), 1);
  EXPECT_TRUE(panel.GetPriceList()->IsVisible());
  EXPECT_FALSE(panel.GetTickList()->IsVisible());
  EXPECT_TRUE(panel.GetBoard()->IsVisible());
  view->grab();
  EXPECT_EQ(panel.GetPriceList()->GetRect(), panel.GetTickList()->GetRect()) << "both lists fill the page area";

  panel.SetStock(stock);
  panel.SelectTab(CPricePanelReal::kTabPrices);
  EXPECT_EQ(Count(HQ_TRACE), 2) << "a new stock asks again";
}

TEST_F(AnalysisFixture, ClicksReachOnlyShownObjects) {
  Open(CRealAnaView::kKind);
  CPricePanelReal& panel = Panel();
  CTabObj& tabs = *panel.GetTabStrip();
  const RECT finance = tabs.GetTabRect(CPricePanelReal::kTabFinance);
  const int x = (finance.left + finance.right) / 2, y = (finance.top + finance.bottom) / 2;

  // Hidden, the strip keeps its rectangles but takes no click.
  view->HandleKeyDown('J', kKeyControl);
  EXPECT_EQ(hollis::test::ClickObject(*view, panel, x, y), 0);
  EXPECT_EQ(tabs.GetCurTab(), CPricePanelReal::kTabTicks);

  view->HandleKeyDown('J', kKeyControl);
  view->grab();
  EXPECT_EQ(hollis::test::ClickObject(*view, panel, x, y), 1);
  EXPECT_EQ(tabs.GetCurTab(), CPricePanelReal::kTabFinance);
}

TEST_F(AnalysisFixture, PanelShowsAndHidesAndKeepsTheChoice) {
  Open(CRealAnaView::kKind);
  ASSERT_TRUE(view->IsPanelShown());
  RECT pane{};
  view->GetLayout().GetPaneRect(1, &pane);
  EXPECT_EQ(pane.right - pane.left, CPricePanelReal::kWidth);
  // The chart's rows stay left of the panel after the chart laid itself out.
  EXPECT_LE(view->GetChart().GetVolumePane()->GetRect().right, pane.left);

  view->HandleKeyDown('J', kKeyControl);
  EXPECT_FALSE(view->IsPanelShown());
  EXPECT_FALSE(Panel().IsVisible());
  EXPECT_EQ(CConfigIni(frame.programFolder).GetShowQuoteBoard(), 0);
  view->HandleKeyDown('J', kKeyControl);
  EXPECT_TRUE(view->IsPanelShown());

  // While the main window shows the panel alone, Ctrl+J changes nothing.
  view->HandleKeyDown('K', kKeyControl);
  ASSERT_TRUE(view->IsBoardOnly());
  view->HandleKeyDown('J', kKeyControl);
  EXPECT_TRUE(view->IsPanelShown());
}

TEST_F(AnalysisFixture, DaySwitchAsksOnlyForWhatChanged) {
  Open(CRealAnaView::kKind);
  const std::int32_t today = frame.directory.GetMarket(stock.key.market)->GetHead().tradeDate;
  view->ShowTrendDay(today);
  EXPECT_TRUE(frame.requests.empty()) << "today already shown";

  const std::int32_t past = 20200102;
  view->ShowTrendDay(past);
  ASSERT_EQ(Count(HQ_HISMINUTE), 1);
  const auto& history = *std::find_if(frame.requests.begin(), frame.requests.end(), [](const auto& body) {
    return ReadAt<std::uint16_t>(body.data(), 2) == HQ_HISMINUTE;
  });
  ASSERT_EQ(history.size(), 22u);
  EXPECT_EQ(ReadAt<std::uint16_t>(history.data(), 2), HQ_HISMINUTE);
  EXPECT_TRUE(StockKey::IsEqual(ReadAt<StockKey>(history.data(), 4), stock.key));
  EXPECT_EQ(ReadAt<std::int32_t>(history.data(), 12), past);
  EXPECT_EQ(view->GetChart().GetMode(), 2);

  // Back to today from a past day asks for today's minutes.
  frame.requests.clear();
  view->WindowProc(CRealAnaView::kShowTrendDay, static_cast<platform::WPARAM>(today), 0);
  EXPECT_EQ(Count(HQ_MINUTE), 1);
  EXPECT_EQ(view->GetChart().GetMode(), 0);
}

TEST_F(AnalysisFixture, TrendTagIsAskedAgain) {
  Open(CRealAnaView::kKind);
  view->SendTrendTagRequest();
  ASSERT_EQ(frame.requests.size(), 1u);
  EXPECT_EQ(frame.requests[0].size(), 12u);
  EXPECT_EQ(ReadAt<std::uint16_t>(frame.requests[0].data(), 2), HQ_TREND_TAG);
}

TEST_F(AnalysisFixture, PageKeysMoveOncePerPressAndWrap) {
  Open(CRealAnaView::kKind);
  PageThrough(3, 2);

  view->HandleKeyDown(VK_NEXT, 0);
  EXPECT_EQ(view->GetPageList().GetCurrentIndex(), 0) << "the last stock wraps to the first";
  ASSERT_EQ(frame.lastRequest.kind, CRealAnaView::kKind);
  view->HandleKeyDown(VK_NEXT, 0);  // held: no key-up between
  EXPECT_EQ(view->GetPageList().GetCurrentIndex(), 0);

  frame.calls.clear();
  view->HandleKeyDown(VK_PRIOR, 0);  // not released yet either
  EXPECT_TRUE(frame.calls.empty());
}

TEST_F(AnalysisFixture, IndexViewPagesOnEveryRepeat) {
  Open(CRealAnaView::kIndexKind);
  EXPECT_TRUE(view->IsPanelShown());
  PageThrough(3, 0);
  view->HandleKeyDown(VK_NEXT, 0);
  view->HandleKeyDown(VK_NEXT, 0);
  EXPECT_EQ(view->GetPageList().GetCurrentIndex(), 2);
  view->HandleKeyDown(VK_F1, 0);
  EXPECT_EQ(frame.lastRequest.kind, 12);
}

}  // namespace
