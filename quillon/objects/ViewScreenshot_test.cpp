#include "platform/qt/Gdi.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/objects/BaseView.h"
#include "testing/IntradayStandIn.h"
#include "quillon/objects/ScrollObj.h"
#include "quillon/objects/Splitter.h"
#include "quillon/objects/Nonius.h"
#include "quillon/objects/TabObj.h"
#include "testing/FakeFrame.h"
#include "testing/ImageProbe.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPalette>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using hollis::test::CountPixels;
using hollis::test::FakeFrame;
using hollis::test::kTextTolerance;
using hollis::test::PixelAt;
using hollis::test::SaveScreenshot;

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


// The current tab filled, its label in the current text colour, another
// tab's label in the text colour, each tab framed.
template <typename Strip>
void ExpectStripColours(const QImage& image, const Strip& strip, CFontColor& scheme) {
  const RECT current = strip.GetTabRect(strip.GetCurTab());
  const RECT other = strip.GetTabRect(strip.GetCurTab() == 0 ? 1 : 0);
  EXPECT_EQ(PixelAt(image, current.left + 3, current.top + 3), scheme.GetColor(kTabColourCurFill));
  EXPECT_GT(CountPixels(image, current, scheme.GetColor(kTabColourCurText), kTextTolerance), 5);
  EXPECT_GT(CountPixels(image, other, scheme.GetColor(kTabColourText), kTextTolerance), 5);
  EXPECT_EQ(CountPixels(image, other, scheme.GetColor(kTabColourCurText), kTextTolerance), 0);
  EXPECT_EQ(PixelAt(image, other.left, (other.top + other.bottom) / 2), scheme.GetColor(kTabColourLines));
}

}  // namespace

TEST(ViewScreenshot, TwoPanesAndTabStrips) {
  FakeFrame frame;
  CFontColor& scheme = frame.GetScheme();
  SampleView view(frame);
  view.show();
  QCoreApplication::processEvents();
  const QImage image = view.grab().toImage();
  ASSERT_TRUE(SaveScreenshot(image, "view_two_panes_tabs.png"));

  // The draggable bar between the chart and the side panel is drawn (its
  // left pixel lies under the chart's frame, drawn later).
  RECT bar;
  view.columns.GetBarRect(1, &bar);
  EXPECT_EQ(bar.left, 480 - 180 - 1);
  EXPECT_EQ(PixelAt(image, bar.left + 1, 100), scheme.GetColor(CSplitter::kColourBar));
  EXPECT_EQ(view.chart.GetSplitter().GetRect(), view.chart.GetRect());

  // The chart frames its panes and shows the cursor label in the price pane.
  RECT price, volume;
  view.chart.GetSplitter().GetPaneRect(0, &price);
  view.chart.GetSplitter().GetPaneRect(1, &volume);
  const COLORREF frameColour = scheme.GetColor(CIntradayStandIn::kColourFrame);
  EXPECT_EQ(PixelAt(image, price.left, (price.top + price.bottom) / 2), frameColour);
  EXPECT_EQ(PixelAt(image, (volume.left + volume.right) / 2, volume.bottom - 1), frameColour);
  const RECT& label = view.chart.GetLabel().GetRect();
  EXPECT_EQ(PixelAt(image, label.right - 2, label.bottom - 2), scheme.GetColor(CNonius::kColourFill));
  EXPECT_GT(CountPixels(image, label, scheme.GetColor(CNonius::kColourText), kTextTolerance), 5);

  // The scroll bar's thumb stands out from its track.
  const RECT& thumb = view.scroll.GetThumb();
  const int x = (thumb.left + thumb.right) / 2;
  EXPECT_EQ(PixelAt(image, x, (thumb.top + thumb.bottom) / 2), scheme.GetColor(CScrollObj::kSchemeColours[1]));
  EXPECT_EQ(PixelAt(image, x, thumb.bottom + 5), scheme.GetColor(CScrollObj::kSchemeColours[0]));

  ExpectStripColours(image, view.tabs, scheme);
  ExpectStripColours(image, view.markets, scheme);

  // The market tabs as push buttons, with the menu mark of a tab with items.
  view.markets.AddTab(1, "深圳B股", 1);
  view.markets.SetStyle(true, true);
  QCoreApplication::processEvents();
  const QImage buttons = view.grab().toImage();
  ASSERT_TRUE(SaveScreenshot(buttons, "view_market_tabs_style2.png"));
  ASSERT_TRUE(view.markets.GetTab(1).HasMenu());
  ASSERT_FALSE(view.markets.GetTab(2).HasMenu());
  const QPalette palette = QApplication::palette();
  const RECT pressed = CTabObjEx::ButtonRect(view.markets.GetTabRect(0));
  const RECT raised = CTabObjEx::ButtonRect(view.markets.GetTabRect(2));
  EXPECT_EQ(PixelAt(buttons, pressed.left + 2, pressed.top), platform::ToColorRef(palette.color(QPalette::Dark)));
  EXPECT_EQ(PixelAt(buttons, raised.left + 2, raised.top), platform::ToColorRef(palette.color(QPalette::Light)));
  EXPECT_EQ(PixelAt(buttons, raised.left + 2, raised.top + 2), platform::ToColorRef(palette.color(QPalette::Button)));
  const COLORREF black = RGB(0, 0, 0);
  EXPECT_GT(CountPixels(buttons, CTabObjEx::MenuMarkRect(view.markets.GetTabRect(1)), black), 3);
  EXPECT_EQ(CountPixels(buttons, CTabObjEx::MenuMarkRect(view.markets.GetTabRect(2)), black), 0);
}

// A view paints with the scheme its frame hands it.
TEST(ViewScreenshot, TheBackgroundComesFromTheFramesScheme) {
  FakeFrame frame;
  ASSERT_EQ(frame.GetScheme().SetColor(0, 0x00123456), 1);
  CBaseView view(frame);
  view.resize(60, 40);
  view.show();
  QCoreApplication::processEvents();
  const QImage image = view.grab().toImage();
  EXPECT_EQ(PixelAt(image, 30, 20), 0x00123456u);
}
