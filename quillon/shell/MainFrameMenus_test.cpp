// The charts' context menus in the running frame, through a right click on
// the view and the keys a user presses in the menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "platform/MessageBox.h"
#include "platform/WriteFault.h"
#include "quillon/formutools/FormuKMBSSelDlg.h"
#include "quillon/intraday/MulListView.h"
#include "quillon/intraday/OverlayFile.h"
#include "quillon/intraday/RealAnaView.h"
#include "quillon/intraday/TrendMenu.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/UserStocks.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/monitor/F10View.h"
#include "quillon/techanalysis/DrawToolBar.h"
#include "quillon/techanalysis/TechAnaView.h"
#include "quillon/techanalysis/TechAnalysisCurve.h"
#include "quillon/techanalysis/TechObject.h"
#include "quillon/techanalysis/TechMenu.h"
#include "quillon/techanalysis/TechPanel.h"
#include "testing/MainFrameFixture.h"

using namespace frametest;

namespace {

// What a context menu offered and how its chosen item was shown.
struct MenuPick {
  std::vector<unsigned> offered;  // every command, popups walked in order
  std::vector<unsigned> checked;  // the commands showing a check mark
  bool found = false;
};

void CollectMenu(const QMenu& menu, MenuPick& pick) {
  for (QAction* action : menu.actions()) {
    if (action->menu()) {
      CollectMenu(*action->menu(), pick);
    } else if (!action->isSeparator()) {
      pick.offered.push_back(action->data().toUInt());
      if (action->isChecked()) pick.checked.push_back(action->data().toUInt());
    }
  }
}

// The actions from the menu down to the item of the command.
bool PathTo(const QMenu& menu, unsigned id, std::vector<QAction*>& path) {
  for (QAction* action : menu.actions()) {
    path.push_back(action);
    if (action->menu() ? PathTo(*action->menu(), id, path) : !action->isSeparator() && action->data().toUInt() == id)
      return true;
    path.pop_back();
  }
  return false;
}

// Runs act on the first window that test(window) accepts once it is up
// (polled on the event loop, for at most kWaitMs); a test that fails to
// find it then gives up rather than hangs.
void WhenUp(QObject* owner, std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
  auto* timer = new QTimer(owner);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
  QObject::connect(timer, &QTimer::timeout, [timer, find, act, deadline] {
    QWidget* window = find();
    if (!window && std::chrono::steady_clock::now() < deadline) return;
    timer->stop();
    timer->deleteLater();
    if (window) act(window);
  });
  timer->start(10);
}

// A right click at the point of the view, then the item of the command
// chosen with the keys a user presses: Down to each popup on its way and
// Right into it, Down to the item and Enter. `then` runs after the menu
// closes, on the modal dialog the command opens (when one is given).
template <typename Dialog = QDialog>
MenuPick RightClickAndPick(QWidget& view, QPoint at, unsigned id, std::function<void(Dialog&)> then = {}) {
  MenuPick pick;
  WhenUp(
      &view, [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
      [&pick, id, then](QWidget* window) {
        auto* menu = static_cast<QMenu*>(window);
        CollectMenu(*menu, pick);
        std::vector<QAction*> path;
        pick.found = PathTo(*menu, id, path);
        if (!pick.found) {
          menu->close();
          return;
        }
        if (then) {
          WhenUp(
              qApp, [] { return qobject_cast<Dialog*>(QApplication::activeModalWidget()); },
              [then](QWidget* dialog) { then(*static_cast<Dialog*>(dialog)); });
        }
        QMenu* level = menu;
        for (QAction* step : path) {
          for (int presses = 0; level->activeAction() != step && presses < 64; ++presses)
            QTest::keyClick(level, Qt::Key_Down);
          if (!step->menu()) {
            QTest::keyClick(level, Qt::Key_Return);
            break;
          }
          QTest::keyClick(level, Qt::Key_Right);
          level = step->menu();
        }
      });
  QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, at);
  QCoreApplication::processEvents();
  return pick;
}

std::vector<unsigned> Sorted(std::vector<unsigned> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Commands 40000 up: one a user block.
std::vector<unsigned> UserBlockCommands(const std::string& folder, const MarketDirectory& directory) {
  CUserStocks list(folder, directory);
  std::vector<std::string> blocks;
  if (!list.Open(131) || !list.GetBlockNames(blocks)) return {};
  std::vector<unsigned> ids;
  for (unsigned i = 0; i < blocks.size(); ++i) ids.push_back(ID_ADD_USER_STOCK_FIRST + i);
  return ids;
}

bool Has(const std::vector<unsigned>& ids, unsigned id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

QPoint Middle(const RECT& rect) { return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2); }

}  // namespace

// The stock and index intraday charts: a right click opens the popup of
// the chart's kind, and its items reach the view's commands.
TEST_F(QuillonTest, TheIntradayChartsMenusReachTheirViewsCommands) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->resize(1100, 700);
  const std::vector<unsigned> blocks = UserBlockCommands(frame->GetProgramFolder(), frame->GetDirectory());
  // Commands every intraday menu offers: the user stocks, 返回, 调入首页,
  // 转到 (历史分析, F10, 综合排名, 多股同列, the two indexes, the quote
  // list), the axes, 买卖力道, all indicators, 信息地雷, the days, full
  // screen, 所属板块, 属性 and 设为首页.
  std::vector<unsigned> common = {ID_USER_STOCK_SETTINGS, ID_GO_BACK, ID_OPEN_HOME_PAGE, ID_HISTORY, ID_F10_DATA,
                                  ID_RANKING, ID_MULTI_STOCK, ID_SH_INDEX, ID_SZ_INDEX, ID_QUOTE_LIST,
                                  ID_TREND_PERCENT_AXIS, ID_TREND_PLAIN_AXIS, ID_TREND_BUY_SELL,
                                  ID_TREND_ALL_INDICATORS, ID_TREND_INFO_MINE, ID_TREND_ADD_DAY, ID_TREND_REMOVE_DAY,
                                  ID_FULL_SCREEN, ID_BLOCK_PART_OF, ID_PROPERTIES, ID_SET_HOME_PAGE};
  for (unsigned id = ID_TREND_DAYS_FIRST; id <= ID_TREND_DAYS_LAST; ++id) common.push_back(id);
  common.insert(common.end(), blocks.begin(), blocks.end());

  const StockEntry31 stock = Home()->GetStockTable().GetStocks()[0];
  auto* view = qobject_cast<CRealAnaView*>(frame->OpenView(StockRequest(kRealAnaViewStock, -1, stock)));
  ASSERT_NE(view, nullptr);
  view->grab();  // painting lays the chart out
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  CChartTrend& chart = view->GetChart();
  const QPoint at = Middle(chart.GetPricePane()->GetRect());
  std::vector<unsigned> stockMenu = common;
  // 报价显示牌, 量比指标, 筹码去向 and the overlay stocks.
  for (unsigned id : {ID_TREND_QUOTE_BOARD, ID_TREND_VOLUME_RATIO, ID_TREND_CHIP_FLOW, ID_OVERLAY_ADD, ID_OVERLAY_CLEAR,
                      ID_OVERLAY_CLEAR_ALL})
    stockMenu.push_back(id);

  MenuPick pick = RightClickAndPick(*view, at, ID_TREND_DAYS_FIRST + 2);  // 三日走势
  EXPECT_EQ(Sorted(pick.offered), Sorted(stockMenu));
  EXPECT_EQ(chart.GetDayCount(), 3);
  struct Step {
    const char* what;
    unsigned id;
    std::function<bool()> done;
  };
  const bool panelShown = view->IsPanelShown();
  const Step stockSteps[] = {
      {"增加一天", ID_TREND_ADD_DAY, [&] { return chart.GetDayCount() == 4; }},
      {"当日走势", ID_TREND_DAYS_FIRST, [&] { return chart.GetDayCount() == 1; }},
      {"百分比坐标", ID_TREND_PERCENT_AXIS, [&] { return chart.GetPricePane()->GetAxisType() == 1; }},
      {"普通坐标", ID_TREND_PLAIN_AXIS, [&] { return chart.GetPricePane()->GetAxisType() == 0; }},
      {"所有指标", ID_TREND_ALL_INDICATORS, [&] { return chart.GetIndicatorState() == 4; }},
      {"量比指标", ID_TREND_VOLUME_RATIO, [&] { return chart.GetIndicatorState() == 2; }},
      {"报价显示牌", ID_TREND_QUOTE_BOARD, [&] { return view->IsPanelShown() != panelShown; }},
      {"报价显示牌 again", ID_TREND_QUOTE_BOARD, [&] { return view->IsPanelShown() == panelShown; }},
  };
  for (const Step& step : stockSteps) {
    EXPECT_TRUE(RightClickAndPick(*view, at, step.id).found) << step.what;
    // On a window system the pick reaches the view through the event loop.
    EXPECT_TRUE(platform::WaitUntil(step.done, kWaitMs)) << step.what;
  }

  // The overlay stocks: every list goes after the question. A file the disk
  // will not let go is said and keeps the lists.
  const OverlayFile overlays(frame->GetProgramFolder());
  const StockEntry31 other = Home()->GetStockTable().GetStocks()[1];
  ASSERT_TRUE(overlays.Write(stock.key.code, {{other.key.market, std::string(other.key.code, 6)}}));
  {
    const platform::WriteFault refused(overlays.GetPath());
    platform::ScriptedMessageBoxes boxes({platform::IDOK, platform::IDOK});
    EXPECT_TRUE(RightClickAndPick(*view, at, ID_OVERLAY_CLEAR_ALL).found);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, kOverlaySaveFailedText);
    EXPECT_EQ(overlays.Read(stock.key.code).size(), 1u);
  }
  {
    platform::ScriptedMessageBoxes boxes({platform::IDOK});
    EXPECT_TRUE(RightClickAndPick(*view, at, ID_OVERLAY_CLEAR_ALL).found);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "是否清除所有股票的叠加?");
    EXPECT_FALSE(std::filesystem::exists(overlays.GetPath()));
  }

  // 属性: the chart's settings sheet.
  EXPECT_TRUE(RightClickAndPick(*view, at, ID_PROPERTIES).found);
  ASSERT_NE(view->GetOptionSheet(), nullptr);
  EXPECT_EQ(view->GetOptionSheet()->windowTitle().toStdString(), "分时走势画面设置");
  view->GetOptionSheet()->close();

  // The index chart: ADL and 多空 in place of the stock's indicators, no
  // quote-board switch and no overlays.
  auto* index = qobject_cast<CRealAnaView*>(frame->OpenIndexIntraday(3));
  ASSERT_NE(index, nullptr);
  index->grab();
  CChartTrend& indexChart = index->GetChart();
  const QPoint indexAt = Middle(indexChart.GetPricePane()->GetRect());
  std::vector<unsigned> indexMenu = common;
  indexMenu.push_back(ID_TREND_ADL);
  indexMenu.push_back(ID_TREND_LONG_SHORT);
  pick = RightClickAndPick(*index, indexAt, ID_TREND_ADL);  // ADL指标
  EXPECT_EQ(Sorted(pick.offered), Sorted(indexMenu));
  EXPECT_EQ(indexChart.GetIndicatorState(), 1);
  EXPECT_TRUE(RightClickAndPick(*index, indexAt, ID_TREND_LONG_SHORT).found);  // 多空指标
  EXPECT_EQ(indexChart.GetIndicatorState(), 2);
  EXPECT_TRUE(RightClickAndPick(*index, indexAt, ID_PROPERTIES).found);
  ASSERT_NE(index->GetOptionSheet(), nullptr);
  EXPECT_EQ(index->GetOptionSheet()->windowTitle().toStdString(), "分时走势画面设置");
  index->GetOptionSheet()->close();
  // 历史分析 opens the index's K-line view.
  EXPECT_TRUE(RightClickAndPick(*index, indexAt, ID_HISTORY).found);
  EXPECT_NE(qobject_cast<CTechAnaView*>(frame->GetActiveView()), nullptr);
}

// The K-line chart: a right click opens the technical-analysis popup, whose
// items choose the period, the ex-rights mode, the expert indications, the
// volume and the information marks (each shown checked while it holds),
// open the settings sheet and the drawing-tool bar; the bar opens clear of
// the menu bar and goes and comes back with its view. Ctrl+Z and Ctrl+F11
// hide the frame behind the mini window.
TEST_F(QuillonTest, TheKLineChartsMenuReachesTheViewsCommands) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  frame->resize(1100, 700);
  // The chart asks for its information marks once the vendor list is in.
  ASSERT_TRUE(platform::WaitUntil([&] { return !LoadInfoVendorFile(frame->GetProgramFolder()).empty(); }, kWaitMs));
  const StockEntry31 stock = Home()->GetStockTable().GetStocks()[2];
  CTechAnaView* view = OpenKLineView(*frame, stock);
  ASSERT_NE(view, nullptr);
  CTechPanel& panel = *view->GetPanel();
  view->grab();
  const QPoint at = Middle(panel.GetPane(0)->Axis().GetPlotRect());

  // The user stocks, 返回, 调入首页, the nine periods, 分时/日线, the three
  // ex-rights modes, 画线工具, the indicator popup, the expert
  // indications, volume or amount, the information marks, 个股资料,
  // 所属板块, 属性 and 设为首页.
  std::vector<unsigned> expected = {ID_USER_STOCK_SETTINGS, ID_GO_BACK, ID_OPEN_HOME_PAGE, ID_PERIOD_DAY,
                                    ID_PERIOD_WEEK, ID_PERIOD_MONTH, ID_PERIOD_MIN1, ID_PERIOD_MIN5, ID_PERIOD_MIN15,
                                    ID_PERIOD_MIN30, ID_PERIOD_MIN60, ID_PERIOD_MIN120, ID_TREND_OR_KLINE,
                                    ID_EXRIGHTS_FORWARD, ID_EXRIGHTS_BACKWARD, ID_EXRIGHTS_NONE, ID_DRAW_TOOLBAR,
                                    ID_TOGGLE_COMMON, ID_FORMULA_PARAMS, ID_FORMULA_HELP, ID_FORMULA_EDIT,
                                    ID_COMMON_INDICATORS, ID_DRAW_OVERLAY, ID_COLOR_KLINE_FORMULA,
                                    ID_TRADE_SYSTEM_FORMULA, ID_CLEAR_EXPERT_FORMULAS, ID_VOLUME_BY_SHARES,
                                    ID_VOLUME_BY_AMOUNT, ID_INFO_MINE_SHOW, ID_INFO_MINE_HIDE, ID_F10_DATA,
                                    ID_BLOCK_PART_OF, ID_PROPERTIES, ID_SET_HOME_PAGE};
  const std::vector<unsigned> blocks = UserBlockCommands(frame->GetProgramFolder(), frame->GetDirectory());
  expected.insert(expected.end(), blocks.begin(), blocks.end());
  MenuPick pick = RightClickAndPick(*view, at, ID_PERIOD_WEEK);  // 周
  EXPECT_EQ(Sorted(pick.offered), Sorted(expected));
  EXPECT_EQ(panel.GetPeriod(), 2);
  EXPECT_TRUE(RightClickAndPick(*view, at, ID_PERIOD_DAY).found);  // 日
  EXPECT_EQ(panel.GetPeriod(), 1);

  // A check mark shows the mode that holds.
  EXPECT_TRUE(RightClickAndPick(*view, at, ID_EXRIGHTS_FORWARD).found);  // 向前复权
  EXPECT_EQ(panel.GetAdjustMode(), 1);
  EXPECT_EQ(CConfigIni(frame->GetProgramFolder()).GetExRightsMode(), 1);  // kept for the next start
  EXPECT_TRUE(RightClickAndPick(*view, at, ID_VOLUME_BY_AMOUNT).found);  // 以成交金额绘图
  EXPECT_EQ(view->GetVolumeMode(), 2);
  // The volume pane draws amounts, and its averages are of amounts too.
  const CTechAnalysisCurve* volume = nullptr;
  for (int i = 0; i < panel.GetCurveCount(); ++i)
    if (panel.GetCurve(i)->GetName() == "VOL") volume = panel.GetCurve(i);
  ASSERT_NE(volume, nullptr);
  ASSERT_GE(volume->GetLineCount(), 2);
  const int last = volume->GetBarCount() - 1;
  ASSERT_GE(last, 0);
  EXPECT_GT(volume->GetLine(0)[last], 0.0f);
  EXPECT_GT(volume->GetLine(1)[last], 0.0f) << "MA1 of the amounts";
  pick = RightClickAndPick(*view, at, ID_EXRIGHTS_NONE);  // 还原
  const std::vector<std::pair<unsigned, bool>> marks{
      {ID_EXRIGHTS_FORWARD, true}, {ID_EXRIGHTS_BACKWARD, false}, {ID_EXRIGHTS_NONE, false},
      {ID_VOLUME_BY_SHARES, false}, {ID_VOLUME_BY_AMOUNT, true}, {ID_INFO_MINE_SHOW, true},
      {ID_INFO_MINE_HIDE, false}};
  for (const auto& [id, checked] : marks)
    EXPECT_EQ(Has(pick.checked, id), checked) << id;
  EXPECT_EQ(panel.GetAdjustMode(), 0);
  EXPECT_EQ(CConfigIni(frame->GetProgramFolder()).GetExRightsMode(), 0);

  // The information marks follow the program's switch.
  const auto markedBar = [&] {
    const std::uint8_t* flags = panel.GetSeries().GetBarFlags();
    for (int i = panel.GetEndBar() - 1; i >= panel.GetFirstBar() && flags; --i)
      if (flags[i] & KLineBarSeries::kFlagInfo) return i;
    return -1;
  };
  ASSERT_TRUE(platform::WaitUntil([&] { return markedBar() >= 0; }, kWaitMs)) << "the demo's information marks a day";
  const int infoBar = markedBar();
  CTechObject& kline = *panel.GetPane(0);
  const int markX = kline.Layer().GetBarXAt(infoBar), markY = kline.Axis().GetPlotRect().top + 8;
  int kind = 0;
  EXPECT_NE(kline.HitTestMarker(markX, markY, kind), 0u);
  EXPECT_TRUE(RightClickAndPick(*view, at, ID_INFO_MINE_HIDE).found);  // 隐藏 信息地雷
  EXPECT_FALSE(frame->GetShowInfoTips());
  EXPECT_EQ(kline.HitTestMarker(markX, markY, kind), 0u);
  pick = RightClickAndPick(*view, at, ID_INFO_MINE_SHOW);  // 显示 信息地雷
  EXPECT_TRUE(Has(pick.checked, ID_INFO_MINE_HIDE));
  EXPECT_TRUE(frame->GetShowInfoTips());
  EXPECT_NE(kline.HitTestMarker(markX, markY, kind), 0u);

  // The expert indications: the formula chosen in the dialog marks the
  // bars until they are cancelled.
  std::string chosen;
  pick = RightClickAndPick<CFormuKMBSSelDlg>(*view, at, ID_COLOR_KLINE_FORMULA, [&chosen](CFormuKMBSSelDlg& dialog) {
    EXPECT_EQ(dialog.windowTitle().toStdString(), "K线模式指示/智能买卖系统指示");
    if (QListWidgetItem* item = dialog.GetList()->currentItem())
      chosen = item->text().section(QLatin1Char(','), 0, 0).toStdString();
    dialog.accept();
  });
  EXPECT_TRUE(pick.found);
  ASSERT_FALSE(chosen.empty()) << "the program's formulas hold colour K-line patterns";
  EXPECT_EQ(panel.GetCurve(0)->GetColorFormula(), chosen);
  EXPECT_TRUE(RightClickAndPick(*view, at, ID_CLEAR_EXPERT_FORMULAS).found);  // 取消专家指示
  EXPECT_EQ(panel.GetCurve(0)->GetColorFormula(), "");

  // 属性: the sheet of the display, indicator line and layout pages.
  EXPECT_TRUE(RightClickAndPick(*view, at, ID_PROPERTIES).found);
  ASSERT_NE(view->GetOptionSheet(), nullptr);
  EXPECT_EQ(view->GetOptionSheet()->windowTitle().toStdString(), "历史分析画面设置");
  auto* pages = view->GetOptionSheet()->findChild<QTabWidget*>();
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->count(), 3);
  EXPECT_EQ(pages->tabText(0).toStdString(), "画面设置");
  EXPECT_EQ(pages->tabText(1).toStdString(), "指标画线设置");
  EXPECT_EQ(pages->tabText(2).toStdString(), "布局设置");
  view->GetOptionSheet()->close();

  // 画线工具: the bar opens below the menu bar, leaves with its view and
  // comes back to the same place.
  CDrawToolBar* bar = frame->GetDrawToolBar();
  EXPECT_TRUE(RightClickAndPick(*view, at, ID_DRAW_TOOLBAR).found);
  ASSERT_TRUE(bar->isVisible());
  const int menuBottom = frame->menuBar()->mapToGlobal(QPoint(0, frame->menuBar()->height())).y();
  EXPECT_GE(bar->frameGeometry().top(), menuBottom);
  const QPoint place = bar->pos();
  Home()->Activate();
  QCoreApplication::processEvents();
  EXPECT_FALSE(bar->isVisible());
  view->Activate();
  QCoreApplication::processEvents();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->pos(), place);
  pick = RightClickAndPick(*view, at, ID_DRAW_TOOLBAR);
  EXPECT_TRUE(Has(pick.checked, ID_DRAW_TOOLBAR));
  EXPECT_FALSE(bar->isVisible());

  // Ctrl+Z and Ctrl+F11: the mini window shows the stock.
  for (Qt::Key key : {Qt::Key_Z, Qt::Key_F11}) {
    QTest::keyClick(view, key, Qt::ControlModifier);
    shell::CMiniWindow& mini = frame->GetMiniWindow();
    EXPECT_FALSE(frame->isVisible()) << key;
    ASSERT_TRUE(mini.isVisible()) << key;
    EXPECT_TRUE(StockKey::IsEqual(mini.GetQuotes().GetStock().key, stock.key)) << key;
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(mini.mapToGlobal(QPoint(2, 2))),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&mini, &doubleClick);
    ASSERT_TRUE(frame->isVisible()) << key;
  }
  // On a window system the frame comes back on screen later than it is
  // shown; a right-click before that opens no menu.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  view->Activate();

  // 个股资料: the stock's F10 pages.
  EXPECT_TRUE(RightClickAndPick(*view, at, ID_F10_DATA).found);
  EXPECT_NE(qobject_cast<CF10View*>(frame->GetActiveView()), nullptr);
  view->Activate();

  // 分时/日线: the stock's intraday view.
  EXPECT_TRUE(RightClickAndPick(*view, at, ID_TREND_OR_KLINE).found);
  EXPECT_TRUE(platform::WaitUntil([&] { return qobject_cast<CRealAnaView*>(frame->GetActiveView()) != nullptr; }, kWaitMs));
}

// The quote list's own keys and its 转到 menu: Ctrl+M, which the charts
// take for their information marks, and 转到 → 动态显示牌 on the list
// itself say why nothing changes; Alt+M opens 多股同列 on the selected
// stock.
TEST_F(QuillonTest, TheQuoteListsMultiStockKeyActsAndItsOtherKeysSayWhyNot) {
  WriteSites({{"demo", sim.Port()}}, 0);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitForQuotes());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  CQuotationView* home = Home();
  const RECT cells = home->GetTable().GetCellRect();
  const int rowHeight = home->GetTable().GetRowHeight();
  const QPoint secondRow(cells.left + 40, cells.top + rowHeight + rowHeight / 2);
  {
    platform::ScriptedMessageBoxes boxes;
    QTest::keyClick(home, Qt::Key_M, Qt::ControlModifier);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "信息地雷(Ctrl+M)在个股的分时走势图和K线图中查看:\n选中股票后按Enter或F5进入。");
    EXPECT_TRUE(RightClickAndPick(*home, secondRow, ID_QUOTE_LIST).found);
    ASSERT_TRUE(platform::WaitUntil([&] { return boxes.Shown().size() == 2; }, kWaitMs));
    EXPECT_EQ(boxes.Shown()[1].text, "当前显示的就是动态显示牌。");
    EXPECT_EQ(frame->GetActiveView(), home);
  }
  // The right click selected the second row.
  StockEntry31 selected;
  ASSERT_TRUE(home->GetTable().GetSelectedStock(selected));
  EXPECT_TRUE(StockKey::IsEqual(selected.key, home->GetStockTable().GetStocks()[1].key));
  QTest::keyClick(home, Qt::Key_M, Qt::AltModifier);
  CMulListView* multi = nullptr;
  ASSERT_TRUE(platform::WaitUntil([&] { return (multi = qobject_cast<CMulListView*>(frame->GetActiveView())); }, kWaitMs));
  StockEntry31 current;
  multi->GetCurStock(&current);
  EXPECT_TRUE(StockKey::IsEqual(current.key, selected.key));
}
