/*
 * Works out the band for bars inside a plot and draws signed values as vertical lines from a zero
 * line.
 */
#include "quillon/intraday/PaneBars.h"

#include <QPen>

#include <algorithm>
#include <cmath>

RECT ShrinkBand(const RECT& plot) {
  RECT band = plot;
  // The second quarter is taken from the reduced height: a plot from 0 to 400 becomes 100 to 325.
  band.top += static_cast<int>(std::lround(plot.Height() / 4.0));
  band.bottom -= static_cast<int>(std::lround(band.Height() / 4.0));
  return band;
}

void DrawBarsFromZero(platform::Dc& dc, const Series& values, int count, int zero, double scale, COLORREF up,
                      COLORREF down, const std::function<int(int)>& minuteX) {
  QPainter& painter = dc.Painter();
  const QPen oldPen = painter.pen();
  const QColor upColour = platform::ToQColor(up), downColour = platform::ToQColor(down);
  bool lastUp = false;
  const int n = std::min(count, static_cast<int>(values.size()));
  for (int i = 0; i < n; ++i) {
    const double v = values[static_cast<size_t>(i)];
    if (v > 0) lastUp = true;
    if (v < 0) lastUp = false;
    int end = static_cast<int>(zero - v * scale);
    // With zero at 100 and scale 2, a value of 3 ends at 94 and then 93, -3 at 106 and then 107. A
    // value of 0 ends at 101, so it still leaves a mark.
    end += end < zero ? -1 : 1;
    const int x = minuteX(i);
    painter.setPen(QPen(lastUp ? upColour : downColour, 1));
    painter.drawLine(x, zero, x, end);
  }
  painter.setPen(oldPen);
}
