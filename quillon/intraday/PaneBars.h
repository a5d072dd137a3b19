// Bars that stand on a zero line inside a band of the plot: the
// buy/sell difference and an index's long/short bars.
#pragma once

#include "platform/GdiTypes.h"
#include "platform/qt/Gdi.h"
#include "quillon/intraday/TrendSource.h"

#include <functional>

// The plot shrunk at the top by a quarter of its height and then at the
// bottom by a quarter of what is left.
RECT ShrinkBand(const RECT& plot);
// One one-pixel line a minute from the zero line to zero - v * scale,
// one pixel longer away from the zero line; up colour above zero, down
// colour below, a zero value in the colour of the last non-zero one (down
// before any).
void DrawBarsFromZero(platform::Dc& dc, const Series& values, int count, int zero, double scale, COLORREF up,
                      COLORREF down, const std::function<int(int)>& minuteX);
