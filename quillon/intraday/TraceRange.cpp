/*
 * Works out a price pane's range in steps: begin with EmptyPriceRange, widen it with each day,
 * stretch it for the overlays, then make it symmetric around the reference price. The functions
 * keep no state; the range passed by reference carries the result from step to step. The two
 * formatters turn prices into scale texts.
 */
#include "quillon/intraday/TraceRange.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The maximum starts below the minimum, so IsValid is false and the first real price replaces both
// ends.
PriceRange EmptyPriceRange() { return PriceRange{-3.4028234663852886e38, 3.4028234663852886e38}; }

void WidenByDay(PriceRange& range, const Series* series, int count) {
  if (!series) return;
  const int n = std::min(count, static_cast<int>(series->size()));
  if (n <= 0) return;
  double high = (*series)[0], low = (*series)[0];
  for (int i = 1; i < n; ++i) {
    const double v = (*series)[static_cast<size_t>(i)];
    if (std::fabs(v) <= 1e-6) continue;
    high = std::max(high, v);
    low = std::min(low, v);
  }
  if (high != 0) range.maximum = std::max(range.maximum, high);
  if (low != 0) range.minimum = std::min(range.minimum, low);
}

double OverlayMove(const OverlayStock& overlay, int minuteCount) {
  const double r = overlay.stock.prevClose;
  if (r == 0 || static_cast<int>(overlay.prices.size()) < minuteCount) return 0;
  double high = 0, low = 0;
  for (int i = 0; i < minuteCount; ++i) {
    const double v = overlay.prices[static_cast<size_t>(i)];
    if (std::fabs(v) <= 1e-6) continue;
    // Zero means no price seen yet, so the first real price sets both ends.
    high = high == 0 ? v : std::max(high, v);
    low = low == 0 ? v : std::min(low, v);
  }
  if (high == 0 || low == 0) return 0;
  // With a previous close of 20 and prices from 19.5 to 20.8, the larger distance is 0.8, a move
  // of 0.04.
  return std::max(std::fabs(high - r), std::fabs(low - r)) / r;
}

void StretchForOverlays(PriceRange& range, double c, double overlayMove) {
  if (c == 0 || overlayMove == 0) return;
  const double main =
      range.IsValid() ? std::max(std::fabs(range.maximum - c), std::fabs(range.minimum - c)) / c : 0;
  if (main >= overlayMove) return;
  // A flat or empty range has no width to scale and would divide by zero below, so it takes the
  // overlay's move directly.
  if (main == 0) {
    range.maximum = c + overlayMove * c;
    range.minimum = c - overlayMove * c;
    return;
  }
  // Both distances grow by the same factor: around 10, a move of 0.01 stretched to 0.04 turns 10.1
  // into 10.4.
  range.maximum = c + (range.maximum - c) * overlayMove / main;
  range.minimum = c + (range.minimum - c) * overlayMove / main;
}

PriceRange VisiblePriceRange(const PriceRange& data, int axisType, double c, int rows, int decimals,
                             double percent) {
  if (axisType == 1) return PriceRange{(1 + percent) * c, (1 - percent) * c};
  const double tick = 1 / std::pow(10.0, decimals);
  double step = tick;
  if (data.IsValid() && rows > 0)
    step = std::max(tick, 2 * std::max(std::fabs(c - data.maximum), std::fabs(c - data.minimum)) / rows);
  const int half = rows / 2;
  // Around 10 with 10 rows, data from 9.95 to 10.12 needs rows of 0.024, and five each side give
  // 9.88 to 10.12.
  return PriceRange{c + half * step, c - half * step};
}

std::string FormatChangeLabel(double value, double c, int decimals, int signFlag) {
  char text[64];
  const double change = (value - c) / c * 100;
  const bool flat = std::fabs(value - c) < 1e-6;
  std::snprintf(text, sizeof text, flat ? "%.*f" : "%.*f%%", std::clamp(decimals, 0, 9),
                flat ? 0.0 : (signFlag ? change : std::fabs(change)));
  if (signFlag && change > 0 && !flat) return "+" + std::string(text);
  return text;
}

std::string FormatPrice(double value, int decimals, int signFlag) {
  char text[64];
  std::snprintf(text, sizeof text, signFlag ? "%+.*f" : "%.*f", std::clamp(decimals, 0, 9), value);
  return text;
}
