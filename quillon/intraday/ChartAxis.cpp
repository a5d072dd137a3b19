/*
 * The owner sets the public geometry fields directly, and UpdateLayout turns them into the plot
 * rectangle and the bar positions. The conversions between pixels, values and dates read that
 * plot, so they need a layout first. Dates and bar positions are separate arrays whose lengths can
 * differ, and each lookup checks its index against the array it reads.
 */
#include "quillon/intraday/ChartAxis.h"

#include <algorithm>
#include <cmath>

CChartAxis::CChartAxis() { Reset(); }

void CChartAxis::Reset() {
  outer = RECT{};
  plot = RECT{};
  barWidth = 0;
  barGap = 0;
  laidOutBarWidth_ = 0;
  gridLineCount = 0;
  lineWidth = 1;
  barPositions_.clear();
  barDates_.clear();
  scaleValues_.clear();
}

int CChartAxis::SetBarDates(const std::int32_t* dates, int n) {
  if (n <= 0 || !dates) return 1;
  barDates_.assign(dates, dates + n);
  return 1;
}

int CChartAxis::SetScaleValues(const IndicatorRecord234& record) {
  scaleValues_.clear();
  const std::int32_t count = record.scaleCount;
  if (count <= 0) {
    gridLineCount = kAutoGridLines;
    return gridLineCount;
  }
  // A larger count than the record has room for would read past it.
  const int kept = std::min<int>(count, IndicatorRecord234::kMaxScaleValues);
  for (int i = 0; i < kept; ++i) {
    const std::int32_t value = record.scaleValues[i];
    scaleValues_.push_back(static_cast<float>(value));
  }
  gridLineCount = kept;
  return gridLineCount;
}

bool CChartAxis::PlotUsable() const {
  return plot.bottom > plot.top && plot.Width() >= kMinPlotWidth && plot.Height() >= kMinPlotHeight;
}

int CChartAxis::UpdateLayout() {
  RECT candidate{outer.left, outer.top + topMargin, outer.right, outer.bottom - bottomMargin};
  if (scaleShown) {
    if (scaleOnRight)
      candidate.right -= scaleWidth;
    else
      candidate.left += scaleWidth;
  }
  if (candidate == RECT{}) return 0;
  // An unchanged plot and bar width skip the recalculation, but the answer still depends on the
  // plot's size, so a repeated call on a small plot returns 0 again.
  if (candidate == plot && barWidth == laidOutBarWidth_) return PlotUsable() ? 1 : 0;
  // The plot is stored before its size is checked, so ValueToY follows even a tiny plot while the
  // old bar positions stay.
  plot = candidate;
  laidOutBarWidth_ = barWidth;
  if (!PlotUsable()) return 0;
  CalcBarPositions();
  return 1;
}

void CChartAxis::CalcBarPositions() {
  const int step = barWidth + barGap;
  if (barWidth <= 0 || step <= 0 || plot.Width() < rightMargin) return;
  // The count never exceeds the positions stored.
  const int count = std::clamp((plot.Width() - rightMargin) / step, 1, kMaxBars);
  barPositions_.resize(static_cast<size_t>(count));
  // Each x is the middle of its bar. A plot 92 wide at x = 100 with bars of 5, a gap of 1 and a
  // margin of 12 holds 80 / 6 = 13 bars, at 102, 108 and so on.
  for (int i = 0; i < count; ++i) barPositions_[static_cast<size_t>(i)] = plot.left + i * step + barWidth / 2;
}

int CChartAxis::ValueToY(double value) const {
  const double span = static_cast<double>(maxValue) - minValue;
  // An empty range has no scale: every value sits on the plot's bottom.
  if (span == 0) return plot.bottom;
  const double offset = (plot.bottom - plot.top) * (value - minValue) / span;
  // Values outside the range are not clamped. On a plot from 0 to 60 with the range 10 to 20, 15
  // gives y = 30 and 25 gives -30.
  return plot.bottom - static_cast<int>(offset + 0.5);
}

float CChartAxis::YToValueRaw(int y) const {
  // Needs a plot of non-zero height; YToValue tests that first.
  const double ratio = static_cast<double>(plot.bottom - y) / (plot.bottom - plot.top);
  return static_cast<float>(minValue + ratio * (static_cast<double>(maxValue) - minValue));
}

float CChartAxis::YToValue(int y) const {
  if (plot.bottom - plot.top <= 0) return minValue;
  return YToValueRaw(y);
}

int CChartAxis::GetBarIndexFromX(int x) const {
  const int step = barWidth + barGap;
  if (step == 0) return 0;
  int index = (x - plot.left) / step;
  // With no dates the index drops to -1 here and the return lifts it to 0, so GetDateFromX must
  // still compare it with the date count.
  if (index >= GetDateCount()) --index;
  return index < 0 ? 0 : index;
}

std::int32_t CChartAxis::GetDateFromX(int x) const {
  const int index = GetBarIndexFromX(x);
  return index < GetDateCount() ? barDates_[static_cast<size_t>(index)] : 0;
}

int CChartAxis::FindDate(std::int32_t date, int low, int high) const {
  // These bounds keep each mid a valid index. With no dates IndexOfDate passes high = -1, which
  // ends here.
  if (high < low || low < 0 || high >= GetDateCount()) return -1;
  const auto wanted = static_cast<std::uint32_t>(date);
  while (low <= high) {
    const int mid = low + (high - low) / 2;
    const auto at = static_cast<std::uint32_t>(barDates_[static_cast<size_t>(mid)]);
    if (at == wanted) return mid;
    if (at < wanted)
      low = mid + 1;
    else
      high = mid - 1;
  }
  return -1;
}

int CChartAxis::GetXFromDate(std::int32_t date, int& x) const {
  if (barDates_.empty()) return 0;
  const auto wanted = static_cast<std::uint32_t>(date);
  if (wanted < static_cast<std::uint32_t>(barDates_.front()) || wanted > static_cast<std::uint32_t>(barDates_.back()))
    return 0;
  const int index = IndexOfDate(date);
  // A date can be known and still have no bar, when more dates are set than positions fit; x is
  // then left untouched.
  if (index < 0 || index >= GetBarCount()) return 0;
  x = barPositions_[static_cast<size_t>(index)];
  return 1;
}

std::int32_t CChartAxis::GetBarDate(int i) const {
  if (i < 0 || i >= GetDateCount()) return -1;
  return barDates_[static_cast<size_t>(i)];
}

int CChartAxis::GetBarX(int i) const {
  if (i < 0 || i >= GetBarCount()) return -1;
  return barPositions_[static_cast<size_t>(i)];
}
