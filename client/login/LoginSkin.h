// The skinned look of the trading login: a window without frame or
// caption, cut to a rounded rectangle, with a band of 36 lines at the top
// (12 white, then greys from 250 down to 227), the last grey as the fill,
// a dark rounded frame, the title picture and two small marks at the
// bottom left. The skin's close button sits 8 pixels from the right edge
// and 4 from the top.
#pragma once

#include <QColor>
#include <QRect>
#include <QRegion>
#include <QSize>

class QImage;
class QPainter;

class CLoginSkin {
 public:
  static constexpr int kBandLines = 36;
  static constexpr int kRegionCut = 15;  // the window's region leaves this many pixels at the bottom
  static constexpr QColor kFill{227, 227, 227};
  static constexpr QColor kFrame{100, 100, 100};

  // The colour of line y (0..35) of the top band.
  static QColor BandColor(int y);
  // The window's region for a window of that size.
  static QRegion WindowRegion(const QSize& size);
  static QRect CloseButtonRect(const QSize& size);
  // Band, fill, frame, title picture and marks; title may be null.
  static void Paint(QPainter& painter, const QSize& size, const QImage& title);
};
