/*
 * Checks the option reading, the per-pane settings and the hit tests on axes that LayoutPane and
 * LayoutDateRow have filled. Points to test are mostly taken from an axis's own plot rectangle, so
 * the cases do not depend on its exact pixels. Where a rectangle is compared as a whole, its four
 * edges must match.
 */
#include "quillon/techanalysis/KLinePaneLayout.h"

#include "quillon/intraday/ChartAxis.h"
#include "quillon/market/settings/ConfigIni.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Compares edges, not emptiness: two empty rectangles at different places count as different.
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The scale options come from config.ini; any non-zero position puts the
// scale on the right.
TEST(KLinePaneLayout, AxisOptionsFromTheConfig) {
  const std::string folder = hollis::test::MakeTempDir("layout");
  std::filesystem::create_directories(folder + "/config");
  CConfigIni config(folder);
  ASSERT_TRUE(config.SetShowYAxis(0));
  ASSERT_TRUE(config.SetShowYAxisScale(0));
  // Position 2 is the telling case: it must come back as 1, which a plain copy of the stored
  // number would not give.
  for (const auto& [position, right] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 1}}) {
    ASSERT_TRUE(config.SetYAxisPosition(position));
    const KLineAxisOptions options = ReadAxisOptions(config);
    EXPECT_EQ(options.yAxisRight, right) << position;
    EXPECT_EQ(options.showYAxis, 0);
    EXPECT_EQ(options.showScaleValues, 0);
  }
}

TEST(KLinePaneLayout, TheBoxWinsOverTheSplitterRow) {
  CKLinePaneLayout layout;
  const RECT row{0, 0, 600, 300};
  // A new layout has an all-zero box, which counts as empty, so the row comes back unchanged.
  EXPECT_TRUE(Same(layout.BaseRect(row), row));
  layout.box = RECT{10, 20, 410, 220};
  EXPECT_TRUE(layout.HasBox());
  EXPECT_TRUE(Same(layout.BaseRect(row), layout.box));
}

TEST(KLinePaneLayout, EachPaneGetsItsFormatAndOptions) {
  struct Case {
    int pane;
    const char* format;
    int stockName;
  };
  CKLinePaneLayout layout;
  layout.options.yAxisRight = 0;
  // The 2 decimals passed below reach pane 0 only. Pane 5 shows that the three-decimal format
  // holds for later panes too, not just for pane 2.
  for (const Case& c : {Case{0, "%.2lf", 1}, Case{1, "%.0lf", 0}, Case{2, "%.3lf", 0}, Case{5, "%.3lf", 0}}) {
    CChartAxis axis;
    layout.LayoutPane(axis, c.pane, RECT{0, 0, 600, 240}, 2, 7, 2);
    EXPECT_STREQ(axis.valueFormat, c.format) << c.pane;
    EXPECT_EQ(axis.showStockName, c.stockName) << c.pane;
    EXPECT_EQ(axis.scaleOnRight, 0) << c.pane;
    EXPECT_EQ(axis.barWidth, 7) << c.pane;
    EXPECT_FALSE(axis.GetPlotRect().IsEmpty()) << c.pane;
  }
  CChartAxis date;
  // Switched off before the layout, since LayoutDateRow copies the option into the axis when it
  // runs.
  layout.options.showDateCursor = 0;
  layout.LayoutDateRow(date, RECT{0, 240, 600, 260}, 7, 2);
  EXPECT_STREQ(date.valueFormat, "%ld");
  EXPECT_EQ(date.showCursorDate, 0);
  EXPECT_EQ(date.gridLineCount, 0);
}

TEST(KLinePaneLayout, TheValueBoxSitsOnTheScaleSide) {
  CKLinePaneLayout layout;
  const RECT plot{90, 15, 500, 280};
  const RECT base{0, 0, 600, 300};
  // The plot's right edge 500 less 10 gives 490, and the base's right edge 600 less 3 gives 597;
  // top and bottom are the plot's own.
  EXPECT_TRUE(Same(layout.ValueBoxRect(plot, base), RECT{490, 15, 597, 280}));
  layout.options.yAxisRight = 0;
  EXPECT_TRUE(Same(layout.ValueBoxRect(plot, base), RECT{0, 15, 90, 280}));
}

TEST(KLinePaneLayout, FindsThePaneUnderAPoint) {
  CKLinePaneLayout layout;
  std::vector<CChartAxis> axes(3);
  // The panes are stacked 100 pixels apart, so pane 1 spans y 100 to 200 and the stack ends at
  // 300. That puts y 400 below all of them.
  for (int i = 0; i < 3; ++i) layout.LayoutPane(axes[i], i, RECT{0, i * 100, 600, i * 100 + 100}, 2, 5, 1);
  // These pointers lead into the vector above, so it must not grow or shrink while they are in
  // use.
  std::vector<const CChartAxis*> panes{&axes[0], &axes[1], &axes[2]};
  const RECT& middle = axes[1].GetPlotRect();
  struct Case {
    const char* name;
    int x, y, pane;
  };
  for (const Case& c : {Case{"inside the middle plot", middle.left + 1, middle.top + 1, 1},
                        Case{"the plot's right edge is outside", middle.right, middle.top + 1, -1},
                        Case{"below every pane", 10, 400, -1}, Case{"left of every pane", -5, 50, -1}})
    EXPECT_EQ(CKLinePaneLayout::PaneAt(panes, c.x, c.y), c.pane) << c.name;
  // With no axes the loop body does not run and the result is -1.
  EXPECT_EQ(CKLinePaneLayout::PaneAt({}, 10, 10), -1);
}

// The title strips above the plots take clicks (narrowed at both ends for a
// double click, whose ends are the scroll arrows); the cross-hair follows
// the mouse over all plots and redraws the scale column on the scale side.
TEST(KLinePaneLayout, TitlesArrowsAndTheCrossHairsColumns) {
  CKLinePaneLayout layout;
  std::vector<CChartAxis> axes(2);
  for (int i = 0; i < 2; ++i) layout.LayoutPane(axes[i], i, RECT{0, i * 100, 600, i * 100 + 100}, 2, 5, 1);
  const std::vector<const CChartAxis*> panes{&axes[0], &axes[1]};
  const RECT& plot = axes[1].GetPlotRect();
  // Halfway down the strip, a height that also falls inside the arrow boxes, so for the title
  // cases x alone decides the outcome.
  const int title = (axes[1].outer.top + plot.top) / 2;
  // Without a strip of some height the title cases below would have nothing to hit.
  ASSERT_LT(axes[1].outer.top, plot.top);
  struct Case {
    const char* name;
    int x, y, inset, pane;
    bool arrow;
  };
  // The left arrow is tried with both insets. Five pixels in, it lies in the full strip but
  // outside one narrowed by 16, so TitleAt changes from 1 to -1, while OnTitleArrow takes no inset
  // and stays true.
  for (const Case& c : {Case{"the middle of the title", plot.left + 100, title, 16, 1, false},
                        Case{"the left arrow", plot.left + 5, title, 0, 1, true},
                        Case{"the left arrow, narrowed", plot.left + 5, title, 16, -1, true},
                        Case{"the right arrow", plot.right - 5, title, 0, 1, true},
                        Case{"inside the plot", plot.left + 100, plot.top + 5, 0, -1, false}}) {
    EXPECT_EQ(CKLinePaneLayout::TitleAt(panes, c.x, c.y, c.inset), c.pane) << c.name;
    EXPECT_EQ(CKLinePaneLayout::OnTitleArrow(panes, c.x, c.y), c.arrow) << c.name;
  }
  const RECT area = CKLinePaneLayout::PlotArea(axes[0], axes[1]);
  EXPECT_TRUE(Same(area, RECT{axes[0].GetPlotRect().left, axes[0].GetPlotRect().top, plot.right, plot.bottom}));
  EXPECT_TRUE(Same(layout.ScaleColumn(axes[0], axes[1]), RECT{plot.right, 0, 600, 200}));
  layout.options.yAxisRight = 0;
  // Laid out again because the side is stored in each axis; otherwise the plots would still leave
  // their room on the right while ScaleColumn already reads the new option.
  for (int i = 0; i < 2; ++i) layout.LayoutPane(axes[i], i, RECT{0, i * 100, 600, i * 100 + 100}, 2, 5, 1);
  EXPECT_TRUE(Same(layout.ScaleColumn(axes[0], axes[1]), RECT{0, 0, axes[1].GetPlotRect().left, 200}));
}

}  // namespace
