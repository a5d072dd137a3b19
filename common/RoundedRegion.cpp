/*
 * Two overlapping bands form a cross that lacks only the corner squares, and a disc in each square
 * rounds it off.
 */
#include "common/RoundedRegion.h"

#include <QRect>

QRegion RoundedWindowRegion(const QSize& size, int corner, int bottomCut) {
  const QRect area(0, 0, size.width(), size.height() - bottomCut);
  QRegion region(area.adjusted(corner / 2, 0, -corner / 2, 0));
  region += area.adjusted(0, corner / 2, 0, -corner / 2);
  // QRect edges are inclusive: with width 100 and corner 10, the right disc starts at 99 - 9 = 90.
  for (const QPoint& at : {area.topLeft(), area.topRight() - QPoint(corner - 1, 0),
                           area.bottomLeft() - QPoint(0, corner - 1),
                           area.bottomRight() - QPoint(corner - 1, corner - 1)}) {
    region += QRegion(QRect(at, QSize(corner, corner)), QRegion::Ellipse);
  }
  return region;
}
