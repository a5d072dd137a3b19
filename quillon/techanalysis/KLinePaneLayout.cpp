#include "quillon/techanalysis/KLinePaneLayout.h"

#include "quillon/intraday/ChartAxis.h"

#include <algorithm>
#include <cstdio>

void CKLinePaneLayout::LayoutPane(CChartAxis& axis, int pane, const RECT& outer, int priceDecimals, int barWidth,
                                  int barGap) const {
  axis.outer = outer;
  const int height = outer.Height();
  if (pane == 0) {
    axis.gridLineCount = CChartAxis::kAutoGridLines | std::max(height / 40, 0);
    std::snprintf(axis.valueFormat, sizeof(axis.valueFormat), "%%.%dlf", priceDecimals);
  } else {
    if (axis.GetScaleValues().empty()) axis.gridLineCount = CChartAxis::kAutoGridLines | std::max(height / 30, 0);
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
  return options.yAxisRight ? RECT{plot.right - 10, plot.top, base.right - 3, plot.bottom}
                            : RECT{base.left, plot.top, plot.left, plot.bottom};
}

int CKLinePaneLayout::PaneAt(const std::vector<const CChartAxis*>& axes, int x, int y) {
  for (size_t i = 0; i < axes.size(); ++i)
    if (axes[i]->GetPlotRect().Contains(x, y)) return static_cast<int>(i);
  return -1;
}
