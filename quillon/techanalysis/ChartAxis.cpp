/*
 * Converts between pixels and the values and dates of one chart pane. UpdateLayout derives the
 * plot and the x of each bar position from the public fields, and has to succeed before
 * SetBarDates, which keeps no more dates than there are positions. A date and its x share one
 * index. Clear drops the range, dates and scale values but leaves the layout standing.
 */
#include "quillon/techanalysis/ChartAxis.h"

#include "quillon/techanalysis/IndicatorRecord234.h"

#include <algorithm>
#include <cmath>

bool CChartAxis::UpdateLayout() {
  const bool scaleLeft = showAxis && !scaleRight;
  plot_.left = outer.left + (scaleLeft ? scaleWidth : 1);
  plot_.right = outer.right - (showAxis && scaleRight ? scaleWidth : rightMargin);
  plot_.top = outer.top + topMargin;
  plot_.bottom = outer.bottom - bottomMargin;
  xs_.clear();
  if (plot_.Width() < 80 || plot_.Height() < 12) return false;
  const int step = std::max(1, Step());
  // With a default outer width of 600 from x 0, the plot runs from 1 to 515; its 514 pixels at
  // step 6 hold 85 bars, the first at x 4 and the last at 508.
  const int count = plot_.Width() / step;
  xs_.resize(count);
  // Each bar sits in the middle of its step, the newest at the right.
  for (int i = 0; i < count; ++i) xs_[i] = plot_.left + i * step + step / 2;
  if (dates_.size() > xs_.size()) dates_.resize(xs_.size());
  return true;
}

void CChartAxis::SetBarDates(const uint32_t* dates, int n) {
  const int kept = std::clamp(n, 0, Positions());
  dates_.assign(dates, dates + kept);
}

void CChartAxis::SetScaleValues(const IndicatorRecord234& record) {
  scale_.clear();
  const int count = std::min(record.scaleCount, IndicatorRecord234::kMaxScaleValues);
  if (count <= 0) return;
  scale_.assign(record.scaleValues, record.scaleValues + count);
}

void CChartAxis::Clear() {
  maxValue = minValue = 0;
  dates_.clear();
  scale_.clear();
}

int CChartAxis::ValueToY(double value) const {
  const double span = static_cast<double>(maxValue) - minValue;
  // A flat range would divide by zero, so every value then lands on the bottom edge.
  if (span == 0) return plot_.bottom;
  // Pixels grow downwards, so the offset is taken from the bottom: in a plot from 15 to 215 with
  // range 10 to 20, value 15 gives 215 - 100 = 115.
  return plot_.bottom - static_cast<int>(std::lround((plot_.bottom - plot_.top) * (value - minValue) / span));
}

double CChartAxis::YToValue(int y) const {
  const int height = plot_.bottom - plot_.top;
  if (height <= 0) return minValue;
  return minValue + (static_cast<double>(maxValue) - minValue) * (plot_.bottom - y) / height;
}

int CChartAxis::GetBarX(int i) const { return i >= 0 && i < Positions() ? xs_[i] : -1; }

int64_t CChartAxis::GetBarDate(int i) const { return i >= 0 && i < ShownCount() ? dates_[i] : -1; }

int CChartAxis::GetBarIndexFromX(int x) const {
  if (xs_.empty()) return 0;
  return std::clamp((x - plot_.left) / std::max(1, Step()), 0, Positions() - 1);
}

uint32_t CChartAxis::GetDateFromX(int x) const {
  if (x < plot_.left || x >= plot_.right || dates_.empty()) return 0;
  // Unlike GetBarIndexFromX nothing is clamped here: positions without a date and the leftover
  // pixels after the last whole step give 0.
  const int i = (x - plot_.left) / std::max(1, Step());
  return i < ShownCount() ? dates_[i] : 0;
}

bool CChartAxis::GetXFromDate(uint32_t date, int& x) const {
  const auto it = std::find(dates_.begin(), dates_.end(), date);
  if (it == dates_.end()) return false;
  x = xs_[it - dates_.begin()];
  return true;
}
