// The coordinate record of one K-line pane: its value range, its outer and
// plot rectangles, the bar geometry (width, gap, right margin), the x of
// every bar that fits and the dates of the bars shown. It converts values
// to pixels and back, and pixels to bar indexes and dates. The owning pane
// fills the geometry fields and calls UpdateLayout; the record never draws.
#pragma once

#include "platform/GdiTypes.h"
#include "quillon/formula/IndicatorRecord234.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

class CChartAxis {
 public:
  // The grid line count that lets the owner derive the count from the
  // plot height.
  static constexpr std::int32_t kAutoGridLines = INT_MIN;
  // More bar positions than this are never stored.
  static constexpr int kMaxBars = 3000;
  // The smallest plot that gets bar positions.
  static constexpr int kMinPlotWidth = 80;
  static constexpr int kMinPlotHeight = 12;

  CChartAxis();

  // Zeroes the rectangles, bar geometry, counts and grid line count and
  // drops the three arrays; the value range, scale flags, margins, scale
  // width, format and right margin stay.
  void Reset();
  // The same; kept as the name the owners call on a new stock or period.
  void Clear() { Reset(); }
  // Replaces the bar dates by a copy; n <= 0 keeps the old ones. 1.
  int SetBarDates(const std::int32_t* dates, int n);
  // Takes the record's fixed scale lines (at most those it has room
  // for); a count of 0 or less makes the grid automatic. The grid line count.
  int SetScaleValues(const IndicatorRecord234& record);
  // Derives the plot and, when it or the bar width changed, the bar
  // positions; 1 when the plot is large enough for positions.
  int UpdateLayout();
  void CalcBarPositions();

  int ValueToY(double value) const;
  float YToValue(int y) const;
  float YToValueRaw(int y) const;
  int GetAxisX() const { return scaleOnRight ? plot.right : plot.left; }
  int GetBarIndexFromX(int x) const;
  std::int32_t GetDateFromX(int x) const;
  // Binary search of the ascending dates (as unsigned numbers) between two
  // indexes; -1 when absent.
  int FindDate(std::int32_t date, int low, int high) const;
  int IndexOfDate(std::int32_t date) const { return FindDate(date, 0, GetDateCount() - 1); }
  int GetXFromDate(std::int32_t date, int& x) const;
  std::int32_t GetBarDate(int i) const;
  int GetBarX(int i) const;

  int GetBarCount() const { return static_cast<int>(barPositions_.size()); }
  int GetDateCount() const { return static_cast<int>(barDates_.size()); }
  const std::vector<float>& GetScaleValues() const { return scaleValues_; }
  const RECT& GetPlotRect() const { return plot; }
  int GetLaidOutBarWidth() const { return laidOutBarWidth_; }

  // Geometry the owner fills before UpdateLayout.
  float maxValue = 0;
  float minValue = 0;
  RECT outer;
  int scaleOnRight = 0;
  int scaleWidth = 0;
  int barGap = 0;
  int topMargin = 0;
  int bottomMargin = 0;
  // The owning pane's flags, read by its drawing layer and never here:
  // the date label at the cursor, the labels of the scale lines, and the
  // stock's name in the title.
  int showCursorDate = 0;
  int showScaleValues = 0;
  int scaleShown = 0;
  int showStockName = 0;
  // Negative (high bit set) for an automatic grid; the owner may keep the
  // line count it derived in the low bits.
  std::int32_t gridLineCount = 0;
  char valueFormat[16] = {};
  int barWidth = 0;
  int lineWidth = 1;
  int rightMargin = 12;

 private:
  bool PlotUsable() const;

  RECT plot;
  std::vector<int> barPositions_;
  std::vector<std::int32_t> barDates_;
  std::vector<float> scaleValues_;
  int laidOutBarWidth_ = 0;
};
