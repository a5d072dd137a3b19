// The intraday view's "日线" page built by the maker: a mini K-line panel
// that asks for its bars once a stock and whose double click shows that
// day's minutes in the view's chart.
#include "quillon/techanalysis/DayKLinePanel.h"

#include "quillon/intraday/ChartAxis.h"
#include "quillon/intraday/RealAnaView.h"
#include "quillon/objects/TabObj.h"
#include "quillon/quotes/DynamicTable.h"
#include "quillon/techanalysis/TechObject.h"
#include "quillon/uikit/FontColor.h"
#include "testing/ObjectMouse.h"
#include "testing/TechChartFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

int Count(const hollis::test::FakeFrame& frame, uint16_t type) {
  return static_cast<int>(std::count_if(frame.requests.begin(), frame.requests.end(), [&](const auto& body) {
    return body.size() >= 4 && ReadAt<uint16_t>(body.data(), 2) == type;
  }));
}

TEST(DayKLinePanel, AsksOnceAndItsDoubleClickShowsThatDay) {
  DemoMarket demo;
  hollis::test::FakeFrame frame;
  CFormuEngine engine;
  techtest::LoadDemoMarkets(demo, frame);
  ASSERT_TRUE(techtest::LoadDefaultFormulas(engine));
  const StockEntry31 stock = demo.GetStocks().GetStocks()[100];
  CDayKLineMaker maker(frame, engine, std::make_shared<TechPanelFamily>());
  CRealAnaView view(frame, nullptr, CRealAnaView::kKind, &maker);
  view.resize(900, 600);
  StockTable table;
  table.SetStocks({stock});
  view.OnInitialUpdate(&table, nullptr);
  view.grab();
  frame.requests.clear();

  CPricePanelReal& panel = *view.GetPricePanel();
  panel.GetTabStrip()->SetCurTab(CPricePanelReal::kTabDayKLine, false);
  panel.SelectTab(CPricePanelReal::kTabDayKLine);
  EXPECT_EQ(Count(frame, HQ_KLINE), 1) << "the same tab twice asks once";
  CTechPanel& kline = static_cast<CDayKLinePanel*>(panel.GetDayKLine())->GetTechPanel();
  EXPECT_TRUE(kline.IsVisible());
  EXPECT_FALSE(kline.IsFullMode());
  EXPECT_TRUE(panel.GetBoard()->IsVisible());
  techtest::AnswerDemoRequests(demo, frame, [&](const uint8_t* reply, size_t length) { view.OnReply(reply, length); });
  view.grab();

  // The K-line pane fills the page below the board.
  const CChartAxis& axis = kline.GetPane(0)->Axis();
  EXPECT_GT(axis.outer.top, panel.GetBoard()->GetRect().bottom);
  EXPECT_EQ(axis.outer.right, panel.GetRect().right);
  const int bar = std::min(axis.GetDateCount(), axis.GetBarCount()) / 2;
  const int32_t day = axis.GetBarDate(bar);
  ASSERT_GT(day, 0);

  frame.requests.clear();
  const int y = (axis.GetPlotRect().top + axis.GetPlotRect().bottom) / 2;
  // The second press of a double click is a press as well, whose drag loop
  // ends at the release queued before it.
  const QPointF at(axis.GetBarX(bar), y);
  hollis::test::PostMouse(&view, QEvent::MouseButtonRelease, axis.GetBarX(bar), y, Qt::LeftButton);
  QMouseEvent doubleClick(QEvent::MouseButtonDblClick, at, view.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
  QCoreApplication::sendEvent(&view, &doubleClick);
  QCoreApplication::processEvents();
  ASSERT_EQ(Count(frame, HQ_HISMINUTE), 1);
  const auto history = std::find_if(frame.requests.begin(), frame.requests.end(), [](const auto& body) {
    return ReadAt<uint16_t>(body.data(), 2) == HQ_HISMINUTE;
  });
  EXPECT_EQ(ReadAt<int32_t>(history->data(), 12), day);
  EXPECT_EQ(view.GetChart().GetMode(), 2);
}

}  // namespace
