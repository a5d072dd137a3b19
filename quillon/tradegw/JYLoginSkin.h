// The skinned look of the analysis program's trading login: a window
// without caption cut to a rounded rectangle (26 x 26 corners, the bottom
// 15 pixels left out), a band of 36 grey lines at the top (12 from 255 down
// in steps of 3, then 24 from 217 down to 194), the last grey as the fill
// below, a rounded frame of RGB(100,100,100) and two four-cornered marks
// along the bottom edge, blue and orange.
#pragma once

#include <QColor>
#include <QRegion>
#include <QSize>

class QImage;
class QPainter;

namespace tradegw {

class CJYLoginSkin {
 public:
  static constexpr int kBandLines = 36;
  static constexpr int kRegionCut = 15;
  static constexpr QColor kFill{194, 194, 194};

  // The grey of line y (0..35) of the band.
  static QColor BandColor(int y);
  static QRegion WindowRegion(const QSize& size);
  // Band, fill, frame, title picture (when not null) and marks.
  static void Paint(QPainter& painter, const QSize& size, const QImage& title);
};

}  // namespace tradegw
