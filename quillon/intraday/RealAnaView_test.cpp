// The intraday analysis view and its price panel with a frame that records
// the requests and the views asked for.
#include "quillon/intraday/RealAnaView.h"

#include "platform/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "quillon/intraday/DialogOverlap.h"
#include "quillon/intraday/RealUIOptDlg.h"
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

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <filesystem>

namespace {

using hollis::test::FakeFrame;

struct AnalysisFixture : ::testing::Test {
  FakeFrame frame;
  StockEntry31 stock{};
  std::unique_ptr<CRealAnaView> view;

  void Open(int kind) {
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
  // An A share of the demo market other than the view's stock.
  StockEntry31 OtherShare() const {
    const DemoMarket demo;
    for (const StockEntry31& other : demo.GetStocks().GetStocks())
      if (other.key.classCode == stock.key.classCode && !StockKey::IsEqual(other.key, stock.key)) return other;
    return StockEntry31{};
  }
  // The codes of the stocks the view subscribes to.
  std::vector<std::string> Listed() {
    StockTable listed;
    view->GetStockList(listed);
    std::vector<std::string> codes;
    for (const StockEntry31& entry : listed.GetStocks()) codes.emplace_back(entry.key.code, 6);
    return codes;
  }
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

// Command 32807 opens the settings sheet once; its other page shows and
// hides the panel and sets the price axis, and closing the sheet lets the
// next command open a new one.
TEST_F(AnalysisFixture, TheSettingsSheetOpensOnceAndActsOnTheView) {
  Open(CRealAnaView::kKind);
  ASSERT_TRUE(view->IsPanelShown());
  EXPECT_TRUE(view->OnCommand(32807));
  COptPropSheet* sheet = view->GetOptionSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->windowTitle(), QStringLiteral("分时走势画面设置"));
  view->OnCommand(32807);
  EXPECT_EQ(view->GetOptionSheet(), sheet);
  ASSERT_EQ(sheet->GetPageCount(), 2);
  EXPECT_EQ(sheet->GetPage(0)->GetDialogId(), CRealUIOptDlg::IDD);
  auto* page = qobject_cast<COthRealUIOptDlg*>(sheet->GetPage(1));
  ASSERT_NE(page, nullptr);

  platform::FindControlAs<QCheckBox>(page, COthRealUIOptDlg::IDC_PRICE_PANEL)->click();
  EXPECT_FALSE(view->IsPanelShown());
  EXPECT_EQ(CConfigIni(frame.programFolder).GetShowQuoteBoard(), 0);

  platform::FindControlAs<QLineEdit>(page, COthRealUIOptDlg::IDC_PERCENT)->setText("30");
  platform::FindControlAs<QRadioButton>(page, COthRealUIOptDlg::IDC_AXIS_PERCENT)->click();
  const CChartTrace* pane = view->GetChart().GetPricePane();
  EXPECT_EQ(pane->GetAxisType(), 1);
  EXPECT_DOUBLE_EQ(pane->GetPercent(), 0.30);
  platform::FindControlAs<QRadioButton>(page, COthRealUIOptDlg::IDC_AXIS_PLAIN)->click();
  EXPECT_EQ(pane->GetAxisType(), 0);

  delete sheet;
  EXPECT_EQ(view->GetOptionSheet(), nullptr);
  view->OnCommand(32807);
  EXPECT_NE(view->GetOptionSheet(), nullptr);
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

// The overlay commands ask first; a cancelled question leaves the file as
// it is, an answered one empties the stock's list or removes the file.
TEST_F(AnalysisFixture, OverlayCommandsAskThenClearTheStocksListOrEveryList) {
  Open(CRealAnaView::kKind);
  const StockEntry31 other = OtherShare();
  const std::string code(stock.key.code, 6), otherCode(other.key.code, 6);
  const OverlayFile file(frame.programFolder);
  ASSERT_TRUE(file.Write(stock.key.code, {{other.key.market, otherCode}}));
  ASSERT_TRUE(file.Write(other.key.code, {{stock.key.market, code}}));
  view->Refresh();
  EXPECT_EQ(Listed(), (std::vector<std::string>{code, otherCode})) << "the chart's stock, then its overlays";

  struct Step {
    unsigned command;
    int answer;
    const char* question;
    std::size_t ownList, otherList;  // entries left in the two lists
  };
  const Step steps[] = {
      {32964, platform::IDCANCEL, "是否清除股票的叠加?", 1, 1},
      {32964, platform::IDOK, "是否清除股票的叠加?", 0, 1},
      {32965, platform::IDCANCEL, "是否清除所有股票的叠加?", 0, 1},
      {32965, platform::IDOK, "是否清除所有股票的叠加?", 0, 0},
  };
  for (const Step& step : steps) {
    platform::ScriptedMessageBoxes boxes({step.answer});
    EXPECT_TRUE(view->OnCommand(step.command));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, step.question);
    EXPECT_EQ(boxes.Shown()[0].caption, "提示");
    EXPECT_EQ(file.Read(stock.key.code).size(), step.ownList) << step.command << " " << step.answer;
    EXPECT_EQ(file.Read(other.key.code).size(), step.otherList) << step.command << " " << step.answer;
  }
  EXPECT_FALSE(std::filesystem::exists(file.GetPath()));
  EXPECT_EQ(Listed(), (std::vector<std::string>{code}));

  // The index view has no overlay commands.
  CRealAnaView index(frame, nullptr, CRealAnaView::kIndexKind);
  platform::ScriptedMessageBoxes boxes({platform::IDOK});
  EXPECT_FALSE(index.OnCommand(32965));
  EXPECT_TRUE(boxes.Shown().empty());
}

// O opens the picker for the view's stock; what it saves is drawn over the
// chart and subscribed to.
TEST_F(AnalysisFixture, KeyOOpensThePickerWhoseChoiceJoinsTheSubscription) {
  Open(CRealAnaView::kKind);
  const StockEntry31 other = OtherShare();
  bool picked = false;
  QTimer::singleShot(0, [&] {
    auto* picker = qobject_cast<CDialogOverlap*>(QApplication::activeModalWidget());
    if (!picker) return;
    picked = true;
    picker->GetInput()->setText(QString::fromLatin1(other.key.code, 6));
    picker->OnAddByText();
    picker->OnSaveOverlays();
  });
  frame.calls.clear();
  view->HandleKeyDown('O', 0);
  ASSERT_TRUE(picked);
  EXPECT_EQ(Listed(), (std::vector<std::string>{std::string(stock.key.code, 6), std::string(other.key.code, 6)}));
  EXPECT_EQ(view->GetChart().GetOverlays().size(), 1u);
  EXPECT_NE(std::find(frame.calls.begin(), frame.calls.end(), "SubscribeQuotes"), frame.calls.end());
}

// Ctrl+Z and Ctrl+F11 hand the page list and the chart's stock to the
// frame's mini window; Z alone does not.
TEST_F(AnalysisFixture, CtrlZAndCtrlF11ShowTheMiniWindow) {
  Open(CRealAnaView::kKind);
  PageThrough(3, 1);
  frame.calls.clear();
  view->HandleKeyDown('Z', 0);
  view->HandleKeyDown('Z', kKeyControl);
  view->HandleKeyDown(VK_F11, kKeyControl);
  std::vector<std::string> shown;
  for (const std::string& call : frame.calls)
    if (call.rfind("MiniWindow", 0) == 0) shown.push_back(call);
  const std::string expected = "MiniWindow " + std::string(stock.key.code, 6) + " 1/3";
  EXPECT_EQ(shown, (std::vector<std::string>{expected, expected}));
}

}  // namespace
