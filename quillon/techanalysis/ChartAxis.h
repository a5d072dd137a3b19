// The coordinate record of one chart pane: the value range and how values
// map to y, the outer and plot rectangles, the scale column beside the
// plot, and the x position and date of every bar shown.
#pragma once

#include "platform/GdiTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct IndicatorRecord234;

class CChartAxis {
 public:
  // Grid row count with this bit set: an automatic grid of that many rows.
  static constexpr uint32_t kGridAuto = 0x80000000u;

  // Fields the panel sets before UpdateLayout.
  float maxValue = 0;
  float minValue = 0;
  RECT outer;
  int scaleRight = 1;
  int scaleWidth = 85;
  int barGap = 1;
  int topMargin = 15;
  int bottomMargin = 8;
  int rightMargin = 12;
  int showCursorDate = 0;
  int showScaleValues = 1;
  int showAxis = 1;
  int showStockName = 0;
  uint32_t gridRows = kGridAuto | 4;
  std::string valueFormat = "%.2lf";
  int barWidth = 5;
  int axisLineWidth = 2;

  // The plot from the outer rectangle, the margins and the scale side, and
  // the bar positions across it. False when the plot is smaller than 80 by
  // 12 pixels (it then holds no bars).
  bool UpdateLayout();
  const RECT& Plot() const { return plot_; }
  // Bars the plot holds at the current width and gap.
  int Positions() const { return static_cast<int>(xs_.size()); }
  int Step() const { return barWidth + barGap; }

  // The dates of the bars shown, oldest first; at most Positions() are kept.
  void SetBarDates(const uint32_t* dates, int n);
  int ShownCount() const { return static_cast<int>(dates_.size()); }
  // The fixed scale values of the record; none (automatic grid) when its
  // count is not positive.
  void SetScaleValues(const IndicatorRecord234& record);
  int ScaleCount() const { return static_cast<int>(scale_.size()); }
  int ScaleValue(int i) const { return scale_[i]; }
  // Forgets range, dates and scale values.
  void Clear();

  int ValueToY(double value) const;
  // The minimum when the plot has no height.
  double YToValue(int y) const;
  // The x of shown bar i and its date; -1 outside.
  int GetBarX(int i) const;
  int64_t GetBarDate(int i) const;
  // The position under x, clamped to the positions; 0 when there are none.
  int GetBarIndexFromX(int x) const;
  // The date of the bar under x; 0 outside the bars shown.
  uint32_t GetDateFromX(int x) const;
  bool GetXFromDate(uint32_t date, int& x) const;
  // The x of the scale line: the plot's edge on the scale side.
  int GetAxisX() const { return scaleRight ? plot_.right : plot_.left; }

 private:
  RECT plot_;
  std::vector<int> xs_;
  std::vector<uint32_t> dates_;
  std::vector<int> scale_;
};
