/*
 * Draws the login window's background from back to front: grey band, fill, frame, title picture
 * and the two marks, each over what came before. Paint and WindowRegion must get the same size,
 * since both leave out the bottom kRegionCut pixels.
 */
#include "quillon/tradegw/JYLoginSkin.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include "common/RoundRectFrame.h"
#include "common/RoundedRegion.h"

namespace tradegw {
namespace {

constexpr int kLightLines = 12;
constexpr int kRegionCorner = 26;
constexpr int kFrameCorner = 27;
constexpr QColor kFrame{100, 100, 100};
constexpr QColor kMarkBlue{0, 84, 166};
constexpr QColor kMarkOrange{248, 152, 28};
constexpr QRect kTitleRect{12, 12, 128, 32};

}  // namespace

QColor CJYLoginSkin::BandColor(int y) {
  const int level = y < kLightLines ? 255 - 3 * y : 217 - (y - kLightLines);
  return QColor(level, level, level);
}

QRegion CJYLoginSkin::WindowRegion(const QSize& size) {
  return RoundedWindowRegion(size, kRegionCorner, kRegionCut);
}

void CJYLoginSkin::Paint(QPainter& painter, const QSize& size, const QImage& title) {
  const int width = size.width();
  const int bottom = size.height() - kRegionCut;
  for (int y = 0; y < kBandLines; ++y) {
    painter.setPen(BandColor(y));
    painter.drawLine(0, y, width - 1, y);
  }
  painter.fillRect(QRect(0, kBandLines, width, bottom - kBandLines), kFill);
  painter.setPen(kFrame);
  painter.setBrush(Qt::NoBrush);
  DrawRoundRectFrame(painter, 0, 0, width - 3, bottom - 3, kFrameCorner, kFrameCorner, kRoundAllCorners);
  // The picture is scaled to the 128 x 32 rectangle.
  if (!title.isNull()) painter.drawImage(kTitleRect, title);
  // The marks meet here: a width of 350 gives 250, so blue ends and orange begins at x = 250.
  const int fifths = 5 * width / 7;
  painter.setPen(Qt::NoPen);
  painter.setBrush(kMarkBlue);
  painter.drawPolygon(QPolygon({QPoint(30, bottom - 3), QPoint(37, bottom - 10), QPoint(fifths, bottom - 10),
                                QPoint(fifths - 7, bottom - 3)}));
  painter.setBrush(kMarkOrange);
  painter.drawPolygon(QPolygon({QPoint(fifths, bottom - 10), QPoint(fifths + 7, bottom - 17),
                                QPoint(width, bottom - 17), QPoint(width, bottom - 10)}));
}

}  // namespace tradegw
