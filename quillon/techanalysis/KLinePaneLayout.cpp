/*
 * Fills chart axes with their settings and answers geometry questions about them. The two layout
 * calls write rectangle, margins, scale and bar sizes into an axis and finish with UpdateLayout.
 * The hit tests and column rectangles then read the axis's plot and outer rectangles, so they need
 * axes that are already laid out. The side of the scale is copied into each axis during layout,
 * but ValueBoxRect and ScaleColumn read it from the options directly, so a changed side calls for
 * a new layout first.
 */
#include "quillon/techanalysis/KLinePaneLayout.h"

#include "quillon/intraday/ChartAxis.h"
#include "quillon/market/settings/ConfigIni.h"

#include <algorithm>
#include <cstdio>

KLineAxisOptions ReadAxisOptions(const CConfigIni& config) {
  KLineAxisOptions options;
  options.showYAxis = config.GetShowYAxis();
  options.yAxisRight = config.GetYAxisPosition() != 0 ? 1 : 0;
  options.showScaleValues = config.GetShowYAxisScale();
  options.showStockName = config.GetShowStockName();
  options.showDateCursor = config.GetShowDateCursor();
  return options;
}

void CKLinePaneLayout::LayoutPane(CChartAxis& axis, int pane, const RECT& outer, int priceDecimals, int barWidth,
                                  int barGap) const {
  axis.outer = outer;
  const int height = outer.Height();
  if (pane == 0) {
    // A 240 pixel pane gives 240 / 40 = 6, or-ed with the flag. The max matters because a negative
    // count would set the high bits and spoil the flag.
    axis.gridLineCount = CChartAxis::kAutoGridLines | std::max(height / 40, 0);
    // The doubled percent sign leaves one in the result: 2 decimals give "%.2lf".
    std::snprintf(axis.valueFormat, sizeof(axis.valueFormat), "%%.%dlf", priceDecimals);
  } else {
    // A pane that brings its own scale values keeps its grid line count.
    if (axis.GetScaleValues().empty()) axis.gridLineCount = CChartAxis::kAutoGridLines | std::max(height / 30, 0);
    // Passing the format through "%s" copies it unread; used directly it would be taken as a
    // conversion with no argument.
    std::snprintf(axis.valueFormat, sizeof(axis.valueFormat), "%s", pane == 1 ? "%.0lf" : "%.3lf");
  }
  axis.topMargin = 15;
  axis.bottomMargin = 8;
  axis.scaleWidth = 85;
  axis.lineWidth = 2;
  axis.scaleOnRight = options.yAxisRight;
  axis.scaleShown = options.showYAxis;
  axis.showScaleValues = options.showScaleValues;
  axis.showCursorDate = 0;
  axis.showStockName = pane == 0 ? options.showStockName : 0;
  axis.barWidth = barWidth;
  axis.barGap = barGap;
  axis.UpdateLayout();
}

void CKLinePaneLayout::LayoutDateRow(CChartAxis& axis, const RECT& outer, int barWidth, int barGap) const {
  axis.outer = outer;
  axis.topMargin = axis.bottomMargin = 0;
  axis.gridLineCount = 0;
  // Scale width, line width and side repeat LayoutPane's values; change them together or the dates
  // may no longer line up with the plots.
  axis.scaleWidth = 85;
  axis.lineWidth = 2;
  axis.scaleOnRight = options.yAxisRight;
  axis.scaleShown = options.showYAxis;
  axis.showScaleValues = 0;
  axis.showCursorDate = options.showDateCursor;
  axis.showStockName = 0;
  axis.barWidth = barWidth;
  axis.barGap = barGap;
  std::snprintf(axis.valueFormat, sizeof(axis.valueFormat), "%s", "%ld");
  axis.UpdateLayout();
}

RECT CKLinePaneLayout::ValueBoxRect(const RECT& plot, const RECT& base) const {
  // On the right the box reaches 10 pixels into the plot and stops 3 short of the base edge; on
  // the left it fits the column exactly.
  return options.yAxisRight ? RECT{plot.right - 10, plot.top, base.right - 3, plot.bottom}
                            : RECT{base.left, plot.top, plot.left, plot.bottom};
}

int CKLinePaneLayout::PaneAt(const std::vector<const CChartAxis*>& axes, int x, int y) {
  for (size_t i = 0; i < axes.size(); ++i)
    if (axes[i]->GetPlotRect().Contains(x, y)) return static_cast<int>(i);
  return -1;
}

RECT CKLinePaneLayout::TitleStrip(const CChartAxis& axis) {
  const RECT& plot = axis.GetPlotRect();
  return RECT{plot.left, axis.outer.top, plot.right, plot.top};
}

int CKLinePaneLayout::TitleAt(const std::vector<const CChartAxis*>& axes, int x, int y, int inset) {
  for (size_t i = 0; i < axes.size(); ++i) {
    RECT strip = TitleStrip(*axes[i]);
    strip.left += inset;
    // Narrows a local copy only. An inset of 16 clears the arrow boxes, which end 15 pixels in
    // from the plot's edge.
    strip.right -= inset;
    if (strip.Contains(x, y)) return static_cast<int>(i);
  }
  return -1;
}

bool CKLinePaneLayout::OnTitleArrow(const std::vector<const CChartAxis*>& axes, int x, int y) {
  for (const CChartAxis* axis : axes) {
    const RECT& plot = axis->GetPlotRect();
    const int top = axis->outer.top;
    const RECT left{plot.left + 1, top + 1, plot.left + 15, top + 15};
    const RECT right{plot.right - 15, top + 1, plot.right - 1, top + 15};
    if (left.Contains(x, y) || right.Contains(x, y)) return true;
  }
  return false;
}

RECT CKLinePaneLayout::PlotArea(const CChartAxis& first, const CChartAxis& last) {
  return RECT{first.GetPlotRect().left, first.GetPlotRect().top, last.GetPlotRect().right, last.GetPlotRect().bottom};
}

RECT CKLinePaneLayout::ScaleColumn(const CChartAxis& first, const CChartAxis& last) const {
  const RECT& plot = last.GetPlotRect();
  const RECT& outer = last.outer;
  const int top = first.outer.top;
  // The inner edge comes from the last pane's plot alone, so the panes are expected to share their
  // plot sides.
  return options.yAxisRight ? RECT{plot.right, top, outer.right, outer.bottom} : RECT{outer.left, top, plot.left, outer.bottom};
}
