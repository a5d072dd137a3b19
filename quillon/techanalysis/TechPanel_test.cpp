#include "quillon/techanalysis/TechPanel.h"

#include "platform/FolderNames.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/qt/FindControl.h"
#include "quillon/formutools/ChangeDlg.h"
#include "quillon/formutools/EditText.h"
#include "quillon/formutools/FormuHelp.h"
#include "quillon/formutools/FormuToolDialogs.h"
#include "quillon/formutools/ParamOptDlg.h"
#include "quillon/market/records/TradingCalendar.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/market/settings/ui/CQDataDlg.h"
#include "quillon/objects/ZBTab.h"
#include "quillon/techanalysis/CommonIndicators.h"
#include "quillon/techanalysis/IndicatorOutput.h"
#include "quillon/techanalysis/TechAnalysisCurve.h"
#include "quillon/techanalysis/TechObject.h"
#include "testing/FormuStoreFixture.h"
#include "testing/TechChartFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <cstring>

namespace {

using techtest::DemoChart;

// A K-line request as the server reads it; all zero when it is cut short.
KLineRequest29 KLineRequestIn(const std::vector<uint8_t>& body) {
  KLineRequest29 request{};
  EXPECT_TRUE(ReadRequest(body.data(), body.size(), request));
  return request;
}

std::vector<std::vector<uint8_t>> RequestsOfType(const std::vector<std::vector<uint8_t>>& requests, uint16_t type) {
  std::vector<std::vector<uint8_t>> found;
  for (const auto& body : requests)
    if (ReadAt<uint16_t>(body.data(), 2) == type) found.push_back(body);
  return found;
}

// 452 pixels wide: a K-line plot of 367 pixels, 59 bars of width 5 and gap 1
// left of its 12-pixel right margin.
class ChartTest : public ::testing::Test {
 protected:
  ChartTest() : chart(100, 452, 400) {}
  DemoChart chart;
  CTechPanel& panel() { return *chart.panel; }
};

TEST_F(ChartTest, RequestsAskForScreensOfBars) {
  chart.panel->SetStock(chart.stock);
  chart.panel->RequestData(true);
  const auto klines = RequestsOfType(chart.frame.requests, HQ_KLINE);
  ASSERT_EQ(klines.size(), 1u);
  ASSERT_EQ(klines[0].size(), sizeof(KLineRequest29));
  const KLineRequest29 request = KLineRequestIn(klines[0]);
  EXPECT_EQ(request.head.serial, 1);
  EXPECT_TRUE(StockKey::IsEqual(request.key, chart.stock.key));
  EXPECT_EQ(request.period, 1);
  EXPECT_EQ(int32_t{request.held}, 0);
  EXPECT_EQ(uint16_t{request.asked}, 200);
  EXPECT_EQ(std::count(std::begin(request.reserved), std::end(request.reserved), 0), 10);
  EXPECT_EQ(RequestsOfType(chart.frame.requests, HQ_EXRIGHTS_EX).size(), 1u);
  chart.Serve();

  // The bars that fit the plot left of its right margin.
  EXPECT_EQ(panel().GetBarsPerScreen(), 59);
  EXPECT_EQ(panel().GetBarTotal(), 200);
  EXPECT_EQ(panel().GetBarsHeld(), 200);
  EXPECT_EQ(panel().GetEndBar(), 200);
  EXPECT_EQ(panel().GetFirstBar(), 141);

  // Older bars: one and a half screens counted back from those held; they
  // arrive in front and the same bars stay in view.
  panel().OnKeyDown(VK_HOME, 0);  // no effect on the range
  while (panel().GetFirstBar() > 0) panel().OnKeyDown(VK_LEFT, kKeyControl);
  panel().OnKeyDown(VK_LEFT, kKeyControl);
  const auto more = RequestsOfType(chart.frame.requests, HQ_KLINE);
  ASSERT_EQ(more.size(), 1u);
  EXPECT_EQ(uint16_t{KLineRequestIn(more[0]).asked}, 88);
  EXPECT_EQ(int32_t{KLineRequestIn(more[0]).held}, 200);
  // The same request is not sent twice while nothing came back.
  panel().OnKeyDown(VK_LEFT, kKeyControl);
  EXPECT_EQ(RequestsOfType(chart.frame.requests, HQ_KLINE).size(), 1u);
  chart.Serve();
  EXPECT_EQ(panel().GetBarTotal(), 288);
  EXPECT_EQ(panel().GetBarsHeld(), 288);
  EXPECT_EQ(panel().GetFirstBar(), 88);
  EXPECT_EQ(panel().GetEndBar(), 147);
}

// A panel shares its family's state and no other: the ex-rights mode set
// through one panel holds for its sibling, a panel of another family keeps
// its own, a new panel draws with the mode its family was made with (not
// one it reads for itself), and a panel leaves its family when it goes.
TEST_F(ChartTest, PanelsShareTheirFamilysStateOnly) {
  const auto other = std::make_shared<TechPanelFamily>();
  {
    const auto saved = std::make_shared<TechPanelFamily>(KLineBarSeries::kAdjustBackward);
    ASSERT_TRUE(CConfigIni(chart.frame.programFolder).SetExRightsMode(KLineBarSeries::kAdjustForward));
    CTechPanel joined(&chart.view, chart.frame, chart.engine, saved, chart.stock);
    EXPECT_EQ(joined.GetAdjustMode(), KLineBarSeries::kAdjustBackward);
    CTechPanel second(&chart.view, chart.frame, chart.engine, chart.family, chart.stock);
    EXPECT_EQ(panel().GetAdjustMode(), KLineBarSeries::kAdjustNone);
  }
  {
    CTechPanel sibling(&chart.view, chart.frame, chart.engine, chart.family, chart.stock);
    CTechPanel stranger(&chart.view, chart.frame, chart.engine, other, chart.stock);
    EXPECT_EQ(chart.family->GetPanels().size(), 2u);
    sibling.SetAdjustMode(KLineBarSeries::kAdjustForward);
    EXPECT_EQ(panel().GetAdjustMode(), KLineBarSeries::kAdjustForward);
    EXPECT_EQ(stranger.GetAdjustMode(), KLineBarSeries::kAdjustNone);
  }
  EXPECT_EQ(chart.family->GetPanels(), std::vector<CTechPanel*>{chart.panel.get()});
  EXPECT_TRUE(other->GetPanels().empty());
}

TEST_F(ChartTest, MiniModeAsksTwentyBars) {
  CTechPanel mini(&chart.view, chart.frame, chart.engine, chart.family, chart.stock);
  mini.SetFullMode(false);
  ASSERT_EQ(mini.CreatePanes(1, false), 1);
  EXPECT_EQ(mini.CreatePanes(1, false), 0);
  EXPECT_EQ(mini.CreatePanes(0, false), 0);
  mini.SetStock(chart.stock);
  mini.RequestData(true);
  ASSERT_EQ(chart.frame.requests.size(), 1u);  // no ex-rights request in mini mode
  EXPECT_EQ(uint16_t{KLineRequestIn(chart.frame.requests[0]).asked}, 20);
  // A one-pane panel has no switchable pane: a non-overlay indicator is refused.
  EXPECT_EQ(mini.SetIndicator("MACD", false), 0);
  EXPECT_EQ(mini.SetIndicator("NOSUCH", false), 0);
  EXPECT_EQ(mini.SetIndicator("MA", false), 1);
}

TEST_F(ChartTest, BarsHeldCountsLiveRepliesOnly) {
  chart.Open();
  ASSERT_EQ(panel().GetBarsHeld(), 200);
  std::vector<KLineBar> newer = hqsim::DemoDayBars(chart.demo, chart.stock.key);
  std::vector<uint8_t> reply(23 + 28 * 3, 0);
  WriteAt(reply.data(), 2, HQ_KLINE);
  std::memcpy(reply.data() + 4, &chart.stock.key, 8);
  reply[12] = 1;
  WriteAt(reply.data(), 21, static_cast<uint16_t>(3));
  std::memcpy(reply.data() + 23, newer.data() + newer.size() - 203, 28 * 3);

  chart.frame.cachedReply = true;
  panel().OnReply(reply.data(), reply.size());
  EXPECT_EQ(panel().GetBarTotal(), 203);
  EXPECT_EQ(panel().GetBarsHeld(), 200);
  chart.frame.cachedReply = false;

  // Counts larger than the reply are cut to the bars it holds.
  WriteAt(reply.data(), 17, static_cast<uint16_t>(500));
  WriteAt(reply.data(), 21, static_cast<uint16_t>(4000));
  std::memcpy(reply.data() + 23, newer.data() + newer.size() - 206, 28 * 3);
  panel().OnReply(reply.data(), reply.size());
  EXPECT_EQ(panel().GetBarTotal(), 206);
  EXPECT_EQ(panel().GetBarsHeld(), 203);

  // Another period or stock is not taken.
  reply[12] = 2;
  panel().OnReply(reply.data(), reply.size());
  reply[12] = 1;
  reply[4] ^= 1;
  panel().OnReply(reply.data(), reply.size());
  EXPECT_EQ(panel().GetBarTotal(), 206);
}

TEST_F(ChartTest, ScrollAndZoomMoveTheRangeOnly) {
  chart.Open();
  ASSERT_EQ(panel().GetEndBar(), 200);
  // Ctrl+Right at the newest end keeps the newest bar in view.
  panel().OnKeyDown(VK_RIGHT, kKeyControl);
  EXPECT_EQ(panel().GetEndBar(), 200);
  panel().OnKeyDown(VK_LEFT, kKeyControl);
  EXPECT_EQ(panel().GetFirstBar(), 141 - 19);
  EXPECT_EQ(panel().GetEndBar(), 181);
  panel().OnKeyDown(VK_RIGHT, kKeyControl);
  EXPECT_EQ(panel().GetEndBar(), 200);

  // Zooming runs on the computed curves: the MACD values stay the same
  // objects and numbers.
  const std::vector<float> macd = panel().GetCurve(3)->GetLine(0);
  std::vector<int> widths;
  for (int i = 0; i < 30; ++i) {
    panel().OnKeyDown(VK_UP, 0);
    widths.push_back(panel().GetBarWidth());
  }
  EXPECT_EQ(widths.front(), 7);
  EXPECT_EQ(widths[22], 51);
  EXPECT_EQ(widths.back(), 51);
  while (panel().GetBarWidth() != 5) panel().OnKeyDown(VK_DOWN, 0);
  std::vector<int> out;
  for (int i = 0; i < 4; ++i) {
    panel().OnKeyDown(VK_DOWN, 0);
    out.push_back(panel().GetBarWidth());
  }
  EXPECT_EQ(out, (std::vector<int>{3, 2, 1, 1}));
  EXPECT_EQ(panel().GetCurve(3)->GetLine(0), macd);
}

TEST_F(ChartTest, CursorKeysAndValueBox) {
  chart.Open();
  chart.Paint();
  panel().OnKeyDown(VK_LEFT, 0);
  EXPECT_EQ(panel().GetCursor(), 199);
  ASSERT_TRUE(panel().GetValueBox()->IsVisible());
  const KLineBar* bar = panel().GetSeries().GetBar(199);
  EXPECT_EQ(panel().GetBoxValues().time, static_cast<int32_t>(bar->time));
  EXPECT_DOUBLE_EQ(panel().GetBoxValues().value[3], bar->close);
  panel().OnKeyDown(VK_RIGHT, 0);
  EXPECT_EQ(panel().GetCursor(), 199);  // the newest bar: nothing further
  panel().OnKeyDown(VK_LEFT, 0);
  EXPECT_EQ(panel().GetCursor(), 198);
  // The day bars tell the view the cursor's date.
  const auto& messages = chart.view.messages;
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(std::get<0>(messages.back()), WM_KLINE_CURSOR_DATE);
  EXPECT_EQ(std::get<1>(messages.back()), panel().GetSeries().GetBar(198)->time);
  EXPECT_EQ(panel().OnKeyDown(VK_ESCAPE, 0), 1);
  EXPECT_FALSE(panel().GetValueBox()->IsVisible());
  EXPECT_EQ(panel().GetCursor(), -1);
  EXPECT_EQ(panel().OnKeyDown(VK_ESCAPE, 0), 0);

  // F8 and F9 step the period and ask for its bars.
  chart.frame.requests.clear();
  EXPECT_EQ(panel().OnKeyDown(VK_F8, 0), 1);
  EXPECT_EQ(panel().GetPeriod(), 2);
  EXPECT_EQ(panel().GetBarTotal(), 0);
  panel().OnKeyDown(VK_F9, 0);
  panel().OnKeyDown(VK_F9, 0);
  EXPECT_EQ(panel().GetPeriod(), 128);
  EXPECT_EQ(KLineRequestIn(RequestsOfType(chart.frame.requests, HQ_KLINE).back()).period, 128);
}

TEST_F(ChartTest, PanesMatchTheFormulaEngine) {
  chart.Open();
  const std::vector<KLineBar> bars(panel().GetSeries().GetBars(), panel().GetSeries().GetBars() + panel().GetBarTotal());
  CFormuEngine reference;
  ASSERT_TRUE(techtest::LoadDefaultFormulas(reference));
  reference.SetBarData(bars.data(), static_cast<int32_t>(bars.size()));
  // Curve 1 is the K-line pane's MA, curves 2 and 3 the VOL and MACD panes.
  const char* names[] = {"MA", "VOL", "MACD"};
  for (int k = 0; k < 3; ++k) {
    const CTechAnalysisCurve& curve = *panel().GetCurve(k + 1);
    ASSERT_EQ(curve.GetName(), names[k]);
    const FormuValue* result = nullptr;
    ASSERT_TRUE(reference.Execute(kFormuIndicator, names[k], result));
    const int n = static_cast<int>(bars.size());
    ASSERT_EQ(result->Count(), curve.GetLineCount() * n) << names[k];
    for (int line = 0; line < curve.GetLineCount(); ++line)
      for (int i = 0; i < n; ++i)
        ASSERT_EQ(curve.GetLine(line)[i], static_cast<float>(result->elements[line * n + i])) << names[k] << line;
  }
  // The panes draw those curves over the visible range.
  EXPECT_EQ(panel().GetPane(1)->GetMainSource(), panel().GetCurve(2));
  EXPECT_EQ(panel().GetPane(2)->GetMainSource(), panel().GetCurve(3));
  EXPECT_EQ(panel().GetPane(0)->GetOverlaySource(), panel().GetCurve(1));
  EXPECT_EQ(panel().GetPane(2)->GetFirstBar(), panel().GetFirstBar());
}

TEST_F(ChartTest, FormulaCommandsOfAPaneRedrawItWithTheChange) {
  // The dialogs save the formula file as they close.
  ASSERT_TRUE(platform::CreateFolders(platform::ProgramFolder() + "/" + platform::kConfigFolderName));
  chart.Open();
  formutools::CFormuToolDialogs dialogs;
  chart.engine.SetDialogs(&dialogs);
  panel().SetSelectedPane(0);  // the K-line pane with its MA lines
  ASSERT_EQ(panel().GetSelectedIndicatorName(), "MA");
  const int n = panel().GetBarTotal();
  const KLineBar* bars = panel().GetSeries().GetBars();
  const auto average = [&](int count) {
    double sum = 0;
    for (int i = n - count; i < n; ++i) sum += bars[i].close;
    return static_cast<float>(sum / count);
  };
  ASSERT_FLOAT_EQ(panel().GetCurve(1)->GetLine(0)[n - 1], average(5));

  // "设置参数": the first parameter becomes 3.
  formutest::WhenModal<Formuate::CParamOptDlg>([](Formuate::CParamOptDlg& dialog) {
    platform::FindControlAs<QLineEdit>(&dialog, 21138)->setText(QStringLiteral("3"));
    dialog.accept();
  });
  EXPECT_TRUE(panel().OnCommand(ID_FORMULA_PARAMS));
  EXPECT_FLOAT_EQ(panel().GetCurve(1)->GetLine(0)[n - 1], average(3));

  // "公式修改": the first line becomes the close itself.
  formutest::WhenModal<Formuate::CChangeDlg>([](Formuate::CChangeDlg& dialog) {
    dialog.GetSourceEdit()->setPlainText(
        QStringLiteral("MA1=CLOSE;MA2=MA(CLOSE,P2);MA3=MA(CLOSE,P3);MA4=MA(CLOSE,P4);"));
    dialog.accept();
  });
  EXPECT_TRUE(panel().OnCommand(ID_FORMULA_EDIT));
  EXPECT_FLOAT_EQ(panel().GetCurve(1)->GetLine(0)[n - 1], bars[n - 1].close);

  // "用法注释": the help in the help dialog.
  QString shown;
  formutest::WhenModal<CFormuHelp>([&shown](CFormuHelp& dialog) {
    shown = dialog.GetEdit()->toPlainText();
    dialog.accept();
  });
  EXPECT_TRUE(panel().OnCommand(ID_FORMULA_HELP));
  EXPECT_EQ(formutools::FromEditText(shown), chart.engine.GetFormuHelpText(kFormuIndicator, "MA"));
}

TEST_F(ChartTest, ShortUseListLeavesPanesEmpty) {
  EXPECT_TRUE(CIniFile(TechIniPath(chart.frame.programFolder)).WriteString("MA,", std::string_view(kUsedKey), kTechIniSection));
  chart.Open();
  EXPECT_EQ(panel().GetUsedNames(), (std::vector<std::string>{"MA", "", ""}));
  EXPECT_EQ(panel().GetRecord(2).lineCount, 0);
  EXPECT_EQ(panel().GetRecord(3).lineCount, 0);
  // Choosing an indicator fills the switchable pane and stores the list.
  EXPECT_EQ(panel().SetIndicator("MACD", false), 1);
  EXPECT_EQ(LoadUsedIndicators(chart.frame.programFolder), (std::vector<std::string>{"MA", "MACD"}));
}

TEST_F(ChartTest, CommonMainChartIndicatorGoesOverTheKLineAndIntoTheSwitchPane) {
  chart.Open();
  CZBTab& tabs = *panel().GetTabs();
  ASSERT_EQ(tabs.GetTabName(0), "MA");
  panel().OnSelectTab(0);
  EXPECT_EQ(panel().GetUsedNames()[0], "MA");
  EXPECT_EQ(panel().GetUsedNames()[2], "MA");
  EXPECT_EQ(panel().GetCurve(3)->GetName(), "MA");
  EXPECT_EQ(int32_t{panel().GetRecord(3).mainChart}, 0);
  // A plain indicator fills the switchable pane only; End moves to the next.
  panel().OnKeyDown(VK_END, 0);
  EXPECT_EQ(panel().GetUsedNames()[0], "MA");
  EXPECT_EQ(panel().GetUsedNames()[2], "MACD");
  EXPECT_EQ(tabs.GetCurTab(), 1);
  panel().OnKeyDown(VK_HOME, 0);
  panel().OnKeyDown(VK_HOME, 0);
  EXPECT_EQ(tabs.GetCurTab(), static_cast<int>(panel().GetCommonNames().size()) - 1);
}

TEST_F(ChartTest, CommonToggleFlipsTheMenuCaption) {
  chart.Open();
  panel().SetSelectedPane(2);  // MACD, a common indicator
  EXPECT_EQ(panel().CommonToggleCaption(), "取消常用(&C)");
  panel().OnCommand(ID_TOGGLE_COMMON);
  EXPECT_EQ(panel().CommonToggleCaption(), "设为常用(&C)");
  EXPECT_EQ(panel().GetTabs()->GetTabCount(), 17);
  panel().OnCommand(ID_TOGGLE_COMMON & 0xFFFF);
  EXPECT_EQ(panel().CommonToggleCaption(), "取消常用(&C)");
  EXPECT_EQ(LoadCommonIndicators(chart.frame.programFolder).back(), "MACD");
}

TEST_F(ChartTest, ExRightsOnlyReplyRecalculates) {
  chart.Open();
  std::vector<uint8_t> reply(18, 0);
  WriteAt(reply.data(), 2, HQ_EXRIGHTS);
  std::memcpy(reply.data() + 4, &chart.stock.key, 8);
  WriteAt(reply.data(), 16, static_cast<uint16_t>(60000));  // not read
  panel().OnReply(reply.data(), reply.size());
  EXPECT_EQ(panel().GetBarTotal(), 200);
  // An extended reply whose count passes its end reads nothing past it.
  int before = -1, after = -1;
  panel().GetSeries().GetExRightsRecords(before);
  WriteAt(reply.data(), 2, HQ_EXRIGHTS_EX);
  panel().OnReply(reply.data(), reply.size());
  panel().GetSeries().GetExRightsRecords(after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(panel().GetBarTotal(), 200);
}

// Formula dialogs that only count how often they were opened.
struct CountingDialogs : CFormuDialogs {
  bool EditFormu(CFormuEngine&, int32_t, Formuate::CFormu&) override { return ++edits, false; }
  bool EditFormuParams(CFormuEngine&, const std::string&) override { return ++edits, false; }
  int edits = 0;
};

TEST(TechPanelTitle, OverflowingTitleScrollsAndItsArrowsTakeDoubleClicks) {
  DemoChart chart(100, 300, 400);
  chart.Open();
  chart.Paint();
  CTechPanel& panel = *chart.panel;
  TitleState& title = panel.GetPane(0)->Title();
  ASSERT_EQ(title.overflow, 1);
  ASSERT_EQ(title.itemCount, 4);  // MA1 to MA4
  const RECT right = title.rightArrowBox;
  const RECT left = title.leftArrowBox;
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(panel.OnLButtonDown(MK_LBUTTON, right.left + 5, right.top + 5), 1);
    EXPECT_EQ(title.firstItem, std::min(k, 3));
  }
  panel.OnLButtonDown(MK_LBUTTON, left.left + 5, left.top + 5);
  EXPECT_EQ(title.firstItem, 2);

  // A double click on an arrow box neither edits the formula nor opens the
  // day's minute chart.
  CountingDialogs dialogs;
  chart.engine.SetDialogs(&dialogs);
  const int& edits = dialogs.edits;
  chart.view.messages.clear();
  EXPECT_EQ(panel.OnLButtonDblClk(MK_LBUTTON, left.left + 5, left.top + 5), 1);
  EXPECT_EQ(edits, 0);
  EXPECT_TRUE(chart.view.messages.empty());
  // On the title itself it edits the pane's formula; on the plot it opens
  // the minute chart of the bar under the mouse.
  const RECT& plot = panel.GetPane(2)->Axis().GetPlotRect();
  panel.OnLButtonDblClk(MK_LBUTTON, plot.left + 40, plot.top - 5);
  EXPECT_EQ(edits, 1);
  panel.OnLButtonDblClk(MK_LBUTTON, panel.GetPane(0)->Layer().GetBarXAt(panel.GetEndBar() - 1), plot.top + 20);
  ASSERT_EQ(chart.view.messages.size(), 1u);
  EXPECT_EQ(std::get<0>(chart.view.messages[0]), WM_SHOW_TREND_DAY);
  EXPECT_EQ(std::get<1>(chart.view.messages[0]), panel.GetSeries().GetBar(panel.GetEndBar() - 1)->time);
  EXPECT_EQ(std::get<2>(chart.view.messages[0]), 0);
}

TEST_F(ChartTest, RealtimeQuoteFoldsIntoTheNewestBar) {
  chart.Open();
  const int total = panel().GetBarTotal();
  // The first quote of the trading day opens its bar; later ones fold into it.
  for (int minute = 0; minute < 3; ++minute) {
    chart.demo.Advance();
    QuotePushEntry entry;
    ASSERT_TRUE(chart.demo.GetPushEntry(chart.stock.key, entry));
    const std::vector<uint8_t> reply = chart.demo.BuildRealtimeReply({chart.stock.key}, 0);
    panel().OnReply(reply.data(), reply.size());
    ASSERT_EQ(panel().GetBarTotal(), total + 1);
    EXPECT_EQ(panel().GetSeries().GetBar(total)->close, float{entry.quote.last});
    EXPECT_EQ(panel().GetCurve(0)->GetLine(1)[total], float{entry.quote.last});
    // A reply cut inside its entry is not read.
    panel().OnReply(reply.data(), reply.size() - 20);
    EXPECT_EQ(panel().GetBarTotal(), total + 1);
  }
}

// The market moves on to the next trading date (Monday after Friday 18
// December 2009) while a five-minute or a week chart holds the last date's
// running totals: the new date's first push brings the new day's trading
// alone, not what it exceeds the last date's totals by.
TEST(TechPanelQuotes, FirstPushOfTheNextTradingDateCountsTheNewDayAlone) {
  for (const uint8_t period : {kPeriodMin5, kPeriodWeek}) {
    SCOPED_TRACE(int{period});
    DemoChart chart;
    for (int minute = 0; minute < 120; ++minute) chart.demo.Advance();
    chart.Open();
    chart.panel->SetPeriod(period);
    chart.Serve();
    const auto push = [&](const DemoMarket& market) {
      const std::vector<uint8_t> reply = market.BuildRealtimeReply({chart.stock.key}, 0);
      chart.panel->OnReply(reply.data(), reply.size());
    };
    push(chart.demo);
    const KLineBarSeries& series = chart.panel->GetSeries();
    const int count = series.GetCount();
    ASSERT_GT(count, 0);

    DemoMarket next(DemoMarket::kDefaultSeed, 20091221);
    for (int minute = 0; minute < 5; ++minute) next.Advance();
    for (int market : {0, 1}) {
      const std::vector<uint8_t>& image = next.GetMarketInit(market);
      chart.frame.directory.ApplyMarketInit(image.data(), image.size(), chart.frame.programFolder);
    }
    ASSERT_EQ(int32_t{chart.frame.directory.GetMarket(chart.stock.key.market)->GetHead().tradeDate}, 20091221);
    push(next);
    QuotePushEntry entry;
    ASSERT_TRUE(next.GetPushEntry(chart.stock.key, entry));
    ASSERT_EQ(series.GetCount(), count + 1) << "the new date opens its bar";
    const KLineBar& bar = series.GetRawBars()[count];
    EXPECT_EQ(period == kPeriodWeek ? bar.time : static_cast<uint32_t>(MinuteTimeDate(bar.time)), 20091221u);
    const double unit = chart.stock.volumeUnit == 0 ? 1 : chart.stock.volumeUnit;
    EXPECT_NEAR(bar.volume, entry.quote.volume / unit, 1);
    EXPECT_NEAR(bar.amount, entry.quote.amount, entry.quote.amount * 1e-6);
  }
}

TEST(TechPanelMarkers, ExRightsMarkerShowsItsTooltip) {
  // Wide enough to show all 200 bars, among them an ex-rights day.
  DemoChart chart(100, 1400, 500);
  chart.Open();
  chart.Paint();
  CTechPanel& panel = *chart.panel;
  ASSERT_EQ(panel.GetFirstBar(), 0);
  int ex = -1;
  for (int i = 0; i < panel.GetEndBar() && ex < 0; ++i)
    if (panel.GetSeries().GetBarFlags()[i] & KLineBarSeries::kFlagExRights) ex = i;
  ASSERT_GE(ex, 0);
  CTechObject& kline = *panel.GetPane(0);
  const int x = kline.Layer().GetBarXAt(ex);
  const int y = kline.Axis().GetPlotRect().bottom - 2;
  panel.OnMouseMove(0, x - 6, y);
  EXPECT_EQ(panel.GetHoverKind(), 2);
  const uint32_t date = panel.GetSeries().GetBar(ex)->time;
  EXPECT_EQ(panel.GetHoverDate(), date);
  panel.OnTimer(1);
  ASSERT_NE(panel.GetTipEdit(), nullptr);
  EXPECT_TRUE(panel.GetTipEdit()->isVisibleTo(&chart.view));
  const ExRightsRecord168* record = panel.GetSeries().FindExRightsRecord(static_cast<int32_t>(date));
  EXPECT_EQ(panel.GetTipEdit()->text().toStdString(), ExRightsTooltip(record));
  // A click on the marker is taken, ends the hover and lists the stock's
  // ex-rights records with the marker's one selected.
  int listed = -1;
  int selected = -1;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<CCQDataDlg*>(QApplication::activeModalWidget());
    if (!dialog) return;
    listed = dialog->GetList()->topLevelItemCount();
    selected = dialog->GetList()->indexOfTopLevelItem(dialog->GetList()->currentItem());
    dialog->accept();
  });
  EXPECT_EQ(panel.OnLButtonDown(MK_LBUTTON, x - 6, y), 1);
  int count = 0;
  const ExRightsRecord168* records = panel.GetSeries().GetExRightsRecords(count);
  EXPECT_EQ(listed, count);
  ASSERT_GE(selected, 0);
  EXPECT_EQ(records + selected, record);
  EXPECT_EQ(panel.GetHoverDate(), 0u);
  EXPECT_FALSE(panel.GetTipEdit()->isVisibleTo(&chart.view));
}

TEST_F(ChartTest, ContextMenuAndAreaSelection) {
  chart.Open();
  chart.Paint();
  const RECT& plot = panel().GetPane(2)->Axis().GetPlotRect();
  auto toggleCaption = [this] {
    for (const auto& [text, id] : chart.view.menuItems)
      if (id == ID_TOGGLE_COMMON) return text;
    return std::string();
  };
  // The right click chooses the pane; the toggle item names its indicator.
  EXPECT_EQ(panel().OnRButtonDown(MK_RBUTTON, plot.left + 50, plot.top + 20), 1);
  EXPECT_EQ(panel().GetSelectedPane(), 2);
  EXPECT_EQ(toggleCaption(), "取消常用(&C)");
  chart.view.menuAnswer = ID_TOGGLE_COMMON;
  panel().OnRButtonDown(MK_RBUTTON, plot.left + 50, plot.top + 20);
  chart.view.menuAnswer = 0;
  panel().OnRButtonDown(MK_RBUTTON, plot.left + 50, plot.top + 20);
  EXPECT_EQ(toggleCaption(), "设为常用(&C)");

  // A drag over bars of a pane offers the area statistics once the host
  // allows it; the host reads the bars under both ends.
  const RECT& kline = panel().GetPane(0)->Axis().GetPlotRect();
  const int y = (kline.top + kline.bottom) / 2;
  chart.view.menuItems.clear();
  panel().OnLButtonDown(MK_LBUTTON, kline.left + 30, y);
  panel().OnLButtonUp(0, kline.left + 90, y);
  EXPECT_TRUE(chart.view.menuItems.empty());
  panel().SetAreaSelectionCheck([] { return true; });
  chart.view.menuAnswer = ID_AREA_STATISTICS;
  panel().OnLButtonDown(MK_LBUTTON, kline.left + 90, y);
  panel().OnLButtonUp(0, kline.left + 30, y);
  ASSERT_EQ(chart.view.menuItems.size(), 1u);
  EXPECT_EQ(chart.view.menuItems[0].second, ID_AREA_STATISTICS);
  EXPECT_EQ(chart.view.commands.back(), ID_AREA_STATISTICS);
  const int first = panel().GetFirstBar();
  EXPECT_EQ(panel().GetAreaStartBar(), first + 30 / 6);
  EXPECT_EQ(panel().GetAreaEndBar(), first + 90 / 6);
  // The panel came to show another stock while the menu was up: the
  // statistics of the old stock's bars are not run.
  chart.view.commands.clear();
  const std::vector<StockEntry31>& all = chart.demo.GetStocks().GetStocks();
  const StockEntry31 other = StockKey::IsEqual(all[0].key, chart.stock.key) ? all[1] : all[0];
  chart.view.duringMenu = [&] { panel().SetStock(other); };
  panel().OnLButtonDown(MK_LBUTTON, kline.left + 90, y);
  panel().OnLButtonUp(0, kline.left + 30, y);
  chart.view.duringMenu = nullptr;
  EXPECT_EQ(chart.view.menuItems.size(), 1u);
  EXPECT_TRUE(chart.view.commands.empty());
  // Next to each other: nothing to count.
  chart.view.menuItems.clear();
  panel().OnLButtonDown(MK_LBUTTON, kline.left + 30, y);
  panel().OnLButtonUp(0, kline.left + 37, y);
  EXPECT_TRUE(chart.view.menuItems.empty());
}

}  // namespace
