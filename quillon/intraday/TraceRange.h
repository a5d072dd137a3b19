// The price range arithmetic of the price panes, free of drawing: the data
// range of the shown days, its stretch for overlay stocks, the visible range
// symmetric around the previous close, and the texts of the scales.
#pragma once

#include "quillon/intraday/TrendSource.h"

#include <string>

struct PriceRange {
  double maximum;
  double minimum;
  bool IsValid() const { return minimum <= maximum; }
};

// The range sentinels of a price pane without data.
PriceRange EmptyPriceRange();
// Widens the range by the first count prices of a day: the first value
// always counts, later values within 1e-6 of zero do not, and a day's
// maximum or minimum of zero is not taken.
void WidenByDay(PriceRange& range, const Series* series, int count);
// The largest relative move of an overlay over today's minutes from its
// previous close (zeros ignored); 0 when the overlay holds fewer minutes,
// or its previous close, maximum or minimum is zero.
double OverlayMove(const OverlayStock& overlay, int minuteCount);
// Stretches the range away from the reference price c so that a relative
// move `overlayMove` fits; unchanged when the range already holds it.
void StretchForOverlays(PriceRange& range, double c, double overlayMove);
// The range the pane shows. Axis type 0: R / 2 grid rows either side of c,
// each at least one tick high and high enough for the data range; type 1:
// the fixed fraction either side of c.
PriceRange VisiblePriceRange(const PriceRange& data, int axisType, double c, int rows, int decimals,
                             double percent);
// The right-scale text of a price: the change from c in percent with a
// trailing '%', without it where the price equals c; without the sign
// flag a fall shows no '-'.
std::string FormatChangeLabel(double value, double c, int decimals, int signFlag);
// A price with the decimals, a '+' or '-' only with the sign flag.
std::string FormatPrice(double value, int decimals, int signFlag);
