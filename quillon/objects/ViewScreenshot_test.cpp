#include "platform/qt/Gdi.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/objects/BaseView.h"
#include "testing/IntradayStandIn.h"
#include "quillon/objects/ScrollObj.h"
#include "quillon/objects/Splitter.h"
#include "quillon/objects/TabObj.h"
#include "testing/FakeFrame.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using hollis::test::FakeFrame;

// An analysis view as the real ones are built: a chart beside a side
// panel with a scroll bar and market tabs, over a strip of lower-pane tabs.
class SampleView : public CBaseView {
 public:
  explicit SampleView(MainFrameServices& frame)
      : CBaseView(frame), chart(this), scroll(this, &chart, 1), tabs(this), markets(this) {
    root.SetPanes(0, 2);
    root.SetPaneInfo(0, CSplitter::kPaneRest, 0, 0);
    root.SetPaneInfo(1, 0, 20, 20);
    columns.SetPanes(1, 2);
    columns.SetPaneInfo(0, CSplitter::kPaneRest, 0, 100);
    columns.SetPaneInfo(1, CSplitter::kPaneDraggable, 180, 60);
    root.SetPaneObject(0, &columns);
    tabs.AddTabs({"分时成交", "分价表", "量比", "买卖力道"});
    markets.SetStyle(false, false);
    markets.AddTab(0, "上海", 0);
    markets.AddSubItemPath(0, "上海-A股", "-", 0);
    markets.AddTab(1, "深圳", 1);
    markets.AddTab(2, "自选", 131);
    scroll.SetScrollInfo(0, 100, 25, 30, false);
    for (CBaseObject* object : std::initializer_list<CBaseObject*>{&chart, &scroll, &tabs, &markets})
      AddObject(object);
    resize(480, 300);
    SetRootObject(&root);
  }
  ~SampleView() override { RemoveAllObjects(); }

  void OnLayoutChanged() override {
    RECT left, right, bottom;
    columns.GetPaneRect(0, &left);
    columns.GetPaneRect(1, &right);
    root.GetPaneRect(1, &bottom);
    chart.SetRect(&left);
    const RECT bar{right.right - 16, right.top, right.right, right.bottom - 20};
    scroll.SetRect(&bar);
    const RECT strip{right.left + 2, right.bottom - 20, right.right, right.bottom};
    markets.SetRect(&strip);
    tabs.SetRect(&bottom);
  }

  CSplitter root, columns;
  CIntradayStandIn chart;
  CScrollObj scroll;
  CTabObj tabs;
  CTabObjEx markets;
};

}  // namespace

TEST(ViewScreenshot, TwoPanesAndTabStrips) {
  FakeFrame frame;
  SampleView view(frame);
  view.show();
  QCoreApplication::processEvents();
  const QImage image = view.grab().toImage();
  QDir().mkpath(HOLLIS_SCREENSHOT_DIR);
  ASSERT_TRUE(image.save(QString(HOLLIS_SCREENSHOT_DIR) + "/view_two_panes_tabs.png"));

  // The draggable bar between the chart and the side panel is drawn (its
  // left pixel lies under the chart's frame, drawn later).
  RECT bar;
  view.columns.GetBarRect(1, &bar);
  EXPECT_EQ(bar.left, 480 - 180 - 1);
  EXPECT_EQ(image.pixelColor(bar.left + 1, 100), platform::ToQColor(GetSchemeColor(53)));
  // The current lower-pane tab is filled with its own colour.
  const RECT first = view.tabs.GetTabRect(0);
  EXPECT_EQ(image.pixelColor(first.left + 3, first.top + 3), platform::ToQColor(GetSchemeColor(48)));
  EXPECT_EQ(view.chart.GetSplitter().GetRect(), view.chart.GetRect());

  // The market tabs as push buttons, with the menu mark of a tab with items.
  view.markets.AddTab(1, "深圳B股", 1);
  view.markets.SetStyle(true, true);
  QCoreApplication::processEvents();
  ASSERT_TRUE(view.grab().toImage().save(QString(HOLLIS_SCREENSHOT_DIR) + "/view_market_tabs_style2.png"));
}
