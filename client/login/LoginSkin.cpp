/*
 * Draws the background of the login window and computes the shapes that go with it. Paint() works
 * from back to front: fill, top band, frame, title picture, marks. It and WindowRegion() both
 * leave out the bottom kRegionCut lines, so the frame ends where the visible window does.
 */
#include "client/login/LoginSkin.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include "common/RoundRectFrame.h"
#include "common/RoundedRegion.h"

namespace {

constexpr int kWhiteLines = 12;
constexpr int kFirstGrey = 250;
constexpr int kRegionCorner = 26;
constexpr int kFrameCorner = 27;
constexpr int kCloseSize = 16;
constexpr int kCloseRight = 8;
constexpr int kCloseTop = 4;
constexpr QRect kTitleRect{12, 12, 128, 32};
constexpr QColor kMarkBlue{0, 84, 166};
constexpr QColor kMarkOrange{248, 152, 28};

// A small slanted four-cornered mark with its top left corner at (x, y).
QPolygon Mark(int x, int y) { return QPolygon({QPoint(x + 4, y), QPoint(x + 12, y), QPoint(x + 8, y + 8), QPoint(x, y + 8)}); }

}  // namespace

QColor CLoginSkin::BandColor(int y) {
  if (y < kWhiteLines) return Qt::white;
  const int level = kFirstGrey - (y - kWhiteLines);
  return QColor(level, level, level);
}

QRegion CLoginSkin::WindowRegion(const QSize& size) {
  return RoundedWindowRegion(size, kRegionCorner, kRegionCut);
}

QRect CLoginSkin::CloseButtonRect(const QSize& size) {
  // For a width of 300 the left edge is 300 - 8 - 16 = 276.
  return QRect(size.width() - kCloseRight - kCloseSize, kCloseTop, kCloseSize, kCloseSize);
}

void CLoginSkin::Paint(QPainter& painter, const QSize& size, const QImage& title) {
  const int height = size.height() - kRegionCut;
  painter.fillRect(QRect(0, 0, size.width(), height), kFill);
  for (int y = 0; y < kBandLines; ++y) {
    painter.setPen(BandColor(y));
    painter.drawLine(0, y, size.width() - 1, y);
  }
  painter.setPen(kFrame);
  // With a brush set, the frame's inside could be painted over the band.
  painter.setBrush(Qt::NoBrush);
  DrawRoundRectFrame(painter, 0, 0, size.width() - 1, height - 1, kFrameCorner, kFrameCorner, kRoundAllCorners);
  if (!title.isNull()) painter.drawImage(kTitleRect, title);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kMarkBlue);
  painter.drawPolygon(Mark(14, height - 12));
  painter.setBrush(kMarkOrange);
  painter.drawPolygon(Mark(26, height - 12));
}
