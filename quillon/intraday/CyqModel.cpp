/*
 * Turns daily bars into chip amounts per price row, indexed upwards from the lowest price.
 * Accumulate sizes the grid and spreads the older bars into accumulated_; Refresh starts from a
 * copy of those rows, spreads the bars up to the current date and then derives the visible rows
 * and the statistics. Rows stand for axis pixels, so a changed axis scale needs Accumulate again.
 * A failed grid clears valid_, which stops both methods until SetValid(true) or Reset.
 */
#include "quillon/intraday/CyqModel.h"

#include "quillon/intraday/ChartAxis.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr COLORREF kPastColours[] = {0x0000FF, 0x8000FF, 0x0054FF, 0x007FFF, 0x00D4FF, 0x00FFFF};
constexpr COLORREF kRecentColours[] = {0xFF0000, 0x804000, 0x808000, 0x649900, 0x32C800, 0x00FF00};
constexpr COLORREF kOtherColour = 0xFFFFFF;
constexpr int kColourCount = 6;

std::size_t At(int i) { return static_cast<std::size_t>(i); }

bool PlotEmpty(const CChartAxis& axis) {
  const RECT& plot = axis.GetPlotRect();
  return plot.right <= plot.left || plot.bottom <= plot.top;
}

}  // namespace

void CCyqModel::Reset() {
  rows_.clear();
  accumulated_.clear();
  for (ChipLayer& layer : layers_) layer.rows.clear();
  cursorPrice_ = 0;
  currentDate_ = 0;
  handSize_ = 1;
  floatShares_ = 0;
  firstRow_ = rowEnd_ = preCount_ = 0;
  maximum_ = total_ = averageCost_ = profitCursor_ = profitClose_ = 0;
  upper90_ = lower90_ = upper70_ = lower70_ = 0;
  baseY_ = topY_ = rangeLowY_ = rangeHighY_ = 0;
  minPrice_ = rangeLow_ = std::numeric_limits<float>::max();
  maxPrice_ = rangeHigh_ = -std::numeric_limits<float>::max();
  valid_ = true;
}

bool CCyqModel::SetLayers(std::vector<int> periods) {
  layers_.clear();
  // unique drops only neighbouring duplicates and so needs the sort; {5, 20, 5, 0} becomes 20 and
  // 5. Accumulate and Refresh rely on the descending order.
  std::sort(periods.begin(), periods.end(), std::greater<int>());
  periods.erase(std::unique(periods.begin(), periods.end()), periods.end());
  for (int days : periods) {
    if (days <= 0) continue;
    const int position = static_cast<int>(layers_.size());
    ChipLayer layer;
    layer.days = days;
    if (position < kColourCount && mode_ == 1) layer.colour = kPastColours[position];
    else if (position < kColourCount && mode_ == 2) layer.colour = kRecentColours[position];
    else layer.colour = kOtherColour;
    layer.rows.assign(rows_.size(), 0.0);
    layers_.push_back(std::move(layer));
  }
  return !layers_.empty();
}

bool CCyqModel::BuildGrid(const CChartAxis& axis, const ChipBars& bars) {
  const RECT& plot = axis.GetPlotRect();
  if (plot.bottom - plot.top < 1 || bars.count <= 0 || !bars.bars) return false;
  minPrice_ = std::numeric_limits<float>::max();
  maxPrice_ = -std::numeric_limits<float>::max();
  // All bars count here, also those after the current date, so moving the cursor leaves the grid
  // unchanged.
  for (int i = 0; i < bars.count; ++i) {
    minPrice_ = std::min(minPrice_, bars.bars[i].low);
    maxPrice_ = std::max(maxPrice_, bars.bars[i].high);
  }
  topY_ = axis.ValueToY(maxPrice_);
  baseY_ = axis.ValueToY(minPrice_);
  const int n = std::max(0, (baseY_ - topY_) / kRowPixels + 1);
  rows_.assign(At(n), 0.0);
  accumulated_.assign(At(n), 0.0);
  for (ChipLayer& layer : layers_) {
    layer.rows.assign(At(n), 0.0);
    layer.share = 0;
  }
  return true;
}

double CCyqModel::Share(const CChartAxis& axis, int y, float low, float high, float apex, double perRow) const {
  if (shape_ == kUniform) return perRow;
  const double p = axis.YToValueRaw(y);
  // The share is full at the apex and falls linearly to 0 at both ends: low 10, apex 12, high 14
  // and perRow 100 give 50 at 13. The tests on high and low also keep the divisors above zero.
  if (p > apex) return p > high ? 0 : perRow * (high - p) / (high - apex);
  return p > low ? perRow * (p - low) / (apex - low) : 0;
}

void CCyqModel::SpreadBar(const CChartAxis& axis, const KLineBar& bar, std::vector<double>& rows) const {
  const int n = static_cast<int>(rows.size());
  // Hand size 100, volume 50,000 and float shares 10,000 (units of 10,000) give 5,000,000 / 10,000
  // / 10,000 = 0.05, so each row keeps 95%. The default turnover is in percent, hence the division
  // by 100.
  double t = floatShares_ > 1e-6 || floatShares_ < -1e-6 ? handSize_ * bar.volume / floatShares_ / 10000
                                                          : defaultTurnover_ / 100;
  // A turnover outside [0, 1] would grow or flip the existing chips.
  t = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 0.0;
  const double keep = 1 - t;
  int i = 0;
  // A bar without volume only decays what is there.
  if (!(bar.volume > 0)) {
    for (double& row : rows) row *= keep;
    return;
  }
  const int yLow = axis.ValueToY(bar.low), yHigh = axis.ValueToY(bar.high);
  float apex = static_cast<float>(bar.amount / bar.volume / handSize_);
  if (apex > bar.high || apex < bar.low) apex = (bar.high + bar.low) * 0.5f;
  for (; i < n && baseY_ - kRowPixels * i > yLow; ++i) rows[At(i)] *= keep;
  // The double modulo keeps r in 0 to 3 even for a low beneath baseY_; s is the first grid line
  // above the low. With baseY_ 400 and yLow 390, r is 2 and s is 388, row 3.
  const int r = ((baseY_ - yLow) % kRowPixels + kRowPixels) % kRowPixels;
  int s = yLow + r - kRowPixels;
  // With s 388 and yHigh 370 this counts 388, 384, 380, 376 and 372, five rows; it is at least 1,
  // so the division below is defined.
  const int k = std::abs(s - yHigh) / kRowPixels + 1;
  const double perRow = bar.volume / k;
  for (; s >= yHigh && i < n; s -= kRowPixels, ++i)
    rows[At(i)] = Share(axis, s, bar.low, bar.high, apex, perRow) + keep * rows[At(i)];
  for (; i < n; ++i) rows[At(i)] *= keep;
}

void CCyqModel::SpreadRange(const CChartAxis& axis, const ChipBars& bars, int from, int to,
                            std::vector<double>& rows) const {
  from = std::max(from, 0);
  to = std::min(to, bars.count);
  // Oldest bar first: each bar decays what the earlier ones left, so the order changes the result.
  for (int b = from; b < to; ++b) SpreadBar(axis, bars.bars[b], rows);
}

void CCyqModel::Accumulate(const CChartAxis& axis, const ChipBars& bars, int n) {
  if (!valid_) return;
  if (currentDate_ <= 0) {
    if (bars.count <= 0 || !bars.bars) return;
    currentDate_ = static_cast<std::int32_t>(bars.bars[bars.count - 1].time);
  }
  if (!BuildGrid(axis, bars)) {
    valid_ = false;
    return;
  }
  if (!bars.dayBars || PlotEmpty(axis)) return;
  int count = n;
  if (!layers_.empty()) {
    // Layers run longest first, so this finds the longest that fits: n 250 with periods 300, 60
    // and 20 gives 60 and a count of 190. Stopping there keeps the accumulated rows from running
    // past the point where that layer begins.
    const auto fits = std::find_if(layers_.begin(), layers_.end(), [n](const ChipLayer& l) { return l.days <= n; });
    count = fits == layers_.end() ? 0 : n - fits->days;
  }
  preCount_ = std::clamp(count, 0, bars.count);
  SpreadRange(axis, bars, 0, preCount_, accumulated_);
}

bool CCyqModel::Refresh(const CChartAxis& axis, const ChipBars& bars) {
  if (!bars.dayBars || !valid_ || currentDate_ <= 0 || PlotEmpty(axis) || !bars.bars) return false;
  int m = 0;
  for (int b = bars.count - 1; b >= 0; --b)
    if (static_cast<std::int32_t>(bars.bars[b].time) == currentDate_) {
      m = b + 1;
      break;
    }
  // Fewer bars than were accumulated: the older part is spread again.
  if (preCount_ > m || accumulated_.size() != rows_.size()) Accumulate(axis, bars, m);
  if (!valid_) return false;
  rows_ = accumulated_;
  for (ChipLayer& layer : layers_) std::fill(layer.rows.begin(), layer.rows.end(), 0.0);
  int g = preCount_;
  if (mode_ == 2) {
    SpreadRange(axis, bars, g, m, rows_);
    // These layers start empty and take only their last bars; a period longer than the history
    // stays at zero.
    for (ChipLayer& layer : layers_)
      if (layer.days > 0 && layer.days <= m) SpreadRange(axis, bars, m - layer.days, m, layer.rows);
  } else {
    std::size_t j = 0;
    while (j < layers_.size() && layers_[j].days >= m - g) ++j;
    if (j < layers_.size()) layers_[j].rows = accumulated_;
    for (; j < layers_.size(); ++j) {
      // Each layer goes on from the previous one's rows. With g 100, m 250 and periods 60 and 20,
      // the first spreads bars 100 to 190, the second 190 to 230, and rows_ the rest to 250.
      const int end = m - layers_[j].days;
      if (g < end) {
        SpreadRange(axis, bars, g, end, layers_[j].rows);
        g = end;
      }
      if (j + 1 < layers_.size()) layers_[j + 1].rows = layers_[j].rows;
    }
    if (!layers_.empty()) rows_ = layers_.back().rows;
    SpreadRange(axis, bars, g, m, rows_);
  }
  if (m <= 0) return false;
  rangeHigh_ = -std::numeric_limits<float>::max();
  rangeLow_ = std::numeric_limits<float>::max();
  // Unlike the grid's limits, this range ends at the current date; the average cost and the cost
  // ranges start from it.
  for (int b = 0; b < m; ++b) {
    rangeHigh_ = std::max(rangeHigh_, bars.bars[b].high);
    rangeLow_ = std::min(rangeLow_, bars.bars[b].low);
  }
  rangeHighY_ = axis.ValueToY(rangeHigh_);
  rangeLowY_ = axis.ValueToY(rangeLow_);
  FindVisibleRows(axis);
  CalcStatistics(axis, bars, m);
  return true;
}

void CCyqModel::FindVisibleRows(const CChartAxis& axis) {
  const RECT& plot = axis.GetPlotRect();
  const int n = static_cast<int>(rows_.size());
  firstRow_ = baseY_ >= plot.bottom ? (baseY_ - plot.bottom) / kRowPixels : 0;
  // With baseY_ 420 and a plot bottom of 400, 5 rows are hidden below; with the upper limit at 120
  // the visible span is 280 / 4 = 70 rows, so rowEnd_ is 75.
  rowEnd_ = firstRow_ + (std::min(baseY_, plot.bottom) - std::max(plot.top, topY_)) / kRowPixels;
  rowEnd_ = std::clamp(rowEnd_, 0, std::max(n - 1, 0));
  firstRow_ = std::min(firstRow_, rowEnd_);
  maximum_ = 0;
  for (int i = firstRow_; i < rowEnd_; ++i) {
    maximum_ = std::max(maximum_, rows_[At(i)]);
    if (mode_ == 0) continue;
    for (const ChipLayer& layer : layers_) maximum_ = std::max(maximum_, layer.rows[At(i)]);
  }
}

double CCyqModel::ProfitRatioAt(const CChartAxis& axis, float price) const {
  if (std::fabs(total_) <= 1e-6) return 0;
  const int n = static_cast<int>(rows_.size());
  const int j = std::clamp((baseY_ - axis.ValueToY(price)) / kRowPixels, 0, n);
  double below = 0;
  // The price's own row is left out: a price 20 pixels above baseY_ makes j 5 and sums rows 0 to
  // 4.
  for (int i = 0; i < j; ++i) below += rows_[At(i)];
  return below / total_ * 100;
}

void CCyqModel::CalcStatistics(const CChartAxis& axis, const ChipBars& bars, int m) {
  total_ = averageCost_ = profitCursor_ = profitClose_ = 0;
  upper90_ = lower90_ = upper70_ = lower70_ = 0;
  for (ChipLayer& layer : layers_) layer.share = 0;
  const int n = static_cast<int>(rows_.size());
  if (n == 0) return;
  // A history of one price has no step: every row stands at that price.
  const double step = (static_cast<double>(maxPrice_) - minPrice_) / n;
  // Prices 10 to 20 over 80 rows make a step of 0.125; a rangeLow_ of 12.5 then starts at row 20.
  const int first = step > 0 ? std::clamp(static_cast<int>((rangeLow_ - minPrice_) / step), 0, n) : 0;
  double weighted = 0;
  for (int k = 0; first + k < n; ++k) {
    const double price = rangeLow_ + k * step;
    if (price > rangeHigh_) break;
    total_ += rows_[At(first + k)];
    weighted += price * rows_[At(first + k)] / 1e6;
  }
  if (std::fabs(total_) <= 1e-6) return;
  averageCost_ = weighted * 1e6 / total_;
  profitCursor_ = ProfitRatioAt(axis, cursorPrice_);
  if (m > 0 && m <= bars.count) profitClose_ = ProfitRatioAt(axis, bars.bars[m - 1].close);
  for (ChipLayer& layer : layers_) {
    double sum = 0;
    for (double row : layer.rows) sum += row;
    // The layer is summed over all its rows but total_ only over the price range, so the ratio is
    // capped at 100.
    layer.share = sum >= total_ ? 100 : sum * 100 / total_;
  }
  CalcCostRanges(axis);
}

void CCyqModel::ScanBounds(const CChartAxis& axis, int j, int y, int direction, float& at5, float& at15) const {
  // Rows are added from j on; the price reported trails the added row by
  // one row, and the 15% test starts with the row after the 5% crossing.
  const int n = static_cast<int>(rows_.size());
  // Bounds that are not reached stay at the 0 set in CalcStatistics. Cutting 5% from each end
  // leaves the 90% range, cutting 15% the 70% range.
  double sum = 0;
  bool crossed = false;
  for (; j >= 0 && j < n; j += direction, y -= direction * kRowPixels) {
    sum += rows_[At(j)];
    const double share = sum / total_;
    if (!crossed && share > 0.05) {
      at5 = axis.YToValue(y);
      crossed = true;
    } else if (crossed && share > 0.15) {
      at15 = axis.YToValue(y);
      return;
    }
  }
}

void CCyqModel::CalcCostRanges(const CChartAxis& axis) {
  const int n = static_cast<int>(rows_.size());
  // With baseY_ 400 and rangeLowY_ 380 the upward scan adds row 6 first while y still stands on
  // row 5. The downward scan mirrors this from the high.
  ScanBounds(axis, std::max((baseY_ - rangeLowY_) / kRowPixels + 1, 0), rangeLowY_, 1, lower90_, lower70_);
  ScanBounds(axis, std::min(n - 2 - (rangeHighY_ - topY_) / kRowPixels, n - 1), rangeHighY_, -1, upper90_, upper70_);
}
