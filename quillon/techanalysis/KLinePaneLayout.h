// The geometry of a K-line chart's panes: the rectangle the chart takes
// (a fixed box or the splitter's first row), the axis settings of each
// indicator pane and of the date row, where the value box sits beside the
// K-line pane, and which pane's plot a point falls in. The axis options the
// user sets (scale shown, on the right, values, stock name, date cursor)
// live here, so the layout runs without a window.
#pragma once

#include "platform/GdiTypes.h"

#include <vector>

class CChartAxis;
class CConfigIni;

struct KLineAxisOptions {
  int showYAxis = 1;
  int yAxisRight = 1;
  int showScaleValues = 1;
  int showStockName = 1;
  int showDateCursor = 1;
};

// The options as the user set them in config.ini.
KLineAxisOptions ReadAxisOptions(const CConfigIni& config);

class CKLinePaneLayout {
 public:
  KLineAxisOptions options;
  RECT box{};  // a fixed rectangle for the whole chart; empty: the splitter's rows

  bool HasBox() const { return !box.IsEmpty(); }
  // The K-line pane's rectangle: the box, or the first splitter row.
  RECT BaseRect(const RECT& firstRow) const { return HasBox() ? box : firstRow; }

  // Fills the axis of indicator pane `pane` (0: the K-line pane) placed at
  // `outer` and lays it out.
  void LayoutPane(CChartAxis& axis, int pane, const RECT& outer, int priceDecimals, int barWidth, int barGap) const;
  // Fills the date row's axis placed at `outer` and lays it out.
  void LayoutDateRow(CChartAxis& axis, const RECT& outer, int barWidth, int barGap) const;
  // The value box covers the scale column beside the K-line pane's plot.
  RECT ValueBoxRect(const RECT& plot, const RECT& base) const;

  // The pane whose plot holds (x, y), -1 when none does.
  static int PaneAt(const std::vector<const CChartAxis*>& axes, int x, int y);
  // The strip above a pane's plot where its title and the values of its
  // lines at the cursor bar are written: plot left to right, outer top to
  // plot top.
  static RECT TitleStrip(const CChartAxis& axis);
  // The pane whose title strip, narrowed by inset at both ends, holds the
  // point; -1 when none does.
  static int TitleAt(const std::vector<const CChartAxis*>& axes, int x, int y, int inset);
  // Whether the point is on the scroll arrow box at either end of a
  // pane's title (14 pixels square, one in from the plot's edge).
  static bool OnTitleArrow(const std::vector<const CChartAxis*>& axes, int x, int y);
  // The plots of the panes from the first's top left to the last's bottom
  // right: where the cross-hair follows the mouse.
  static RECT PlotArea(const CChartAxis& first, const CChartAxis& last);
  // The scale column beside the plots, from the first pane's top to the
  // last's bottom, where the cross-hair's value label is drawn.
  RECT ScaleColumn(const CChartAxis& first, const CChartAxis& last) const;
};
