// Pixel probes for screenshot tests: whether the colour the layout puts at
// a place is there in the picture, and where the pictures are kept for a
// person to look at.
#pragma once

#include "platform/GdiTypes.h"
#include "platform/qt/Gdi.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>

namespace hollis::test {

// How many pixels of the rectangle (cut to the picture) have the colour,
// each channel within the tolerance. Text is drawn smoothed: its strokes
// leave pixels of the text colour or close to it, its edges blends with
// the background.
inline int CountPixels(const QImage& image, const RECT& rect, COLORREF colour, int tolerance = 0) {
  const QRect area = platform::ToQRect(rect).intersected(image.rect());
  auto near = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (near(qRed(pixel), GetRValue(colour)) && near(qGreen(pixel), GetGValue(colour)) &&
          near(qBlue(pixel), GetBValue(colour)))
        ++count;
    }
  }
  return count;
}

// Tolerance for text probes.
constexpr int kTextTolerance = 32;

// The colour of one pixel, to compare with a scheme colour.
inline COLORREF PixelAt(const QImage& image, int x, int y) {
  const QRgb pixel = image.pixel(x, y);
  return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

// Lays a drawable object out in a white picture of its size and paints it
// there, as a view's paint would.
template <typename Object>
QImage PaintObject(Object& object, const RECT& rect) {
  object.SetRect(&rect);
  QImage image(rect.right, rect.bottom, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  platform::Dc dc(painter);
  object.Draw(&dc, &rect);
  return image;
}

#ifdef HOLLIS_SCREENSHOT_DIR
// Saves the picture as build/screenshots/<name>; false when it cannot.
inline bool SaveScreenshot(const QImage& image, const char* name) {
  QDir().mkpath(HOLLIS_SCREENSHOT_DIR);
  return image.save(QString(HOLLIS_SCREENSHOT_DIR) + "/" + name);
}
#endif

}  // namespace hollis::test
