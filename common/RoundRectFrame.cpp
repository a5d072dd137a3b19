/*
 * Straight sides are drawn first and the mode then decides how many corner arcs follow, all in the
 * pen the painter already has.
 */
#include "common/RoundRectFrame.h"

#include <QPainter>

namespace {

// A horizontal or vertical line without its last point.
void LineTo(QPainter& painter, QPoint from, QPoint to) {
  // The step is the sign of each difference: from x 10 to x 20 it is 1, so pixels 10 to 19 are
  // drawn.
  const QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
  if (from == to) return;
  painter.drawLine(from, to - step);
}

// A quarter arc in the box, counter-clockwise from startDegrees.
void QuarterArc(QPainter& painter, int x1, int y1, int x2, int y2, int startDegrees) {
  // Right and bottom corners come with their points reversed, so the box is normalized before it
  // is shrunk.
  const QRect box = QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized().adjusted(0, 0, -1, -1);
  // Qt counts arc angles in sixteenths of a degree.
  painter.drawArc(box, startDegrees * 16, 90 * 16);
}

}  // namespace

// a, t, b and c are left, top, right and bottom; d and e are the corner width and height.
void DrawRoundRectFrame(QPainter& painter, int a, int t, int b, int c, int d, int e, int mode) {
  LineTo(painter, {a + d / 2, t}, {b - d / 2 + 1, t});
  LineTo(painter, {b, t + e / 2}, {b, c - e / 2 + 1});
  LineTo(painter, {b - d / 2, c}, {a + d / 2 - 2, c});
  LineTo(painter, {a, c - e / 2}, {a, t + e / 2 - 2});
  if (mode != kRoundAllCorners && mode != kRoundTopCorners) return;
  QuarterArc(painter, a, t, a + d, t + e, 90);
  QuarterArc(painter, b + 1, t, b + 1 - d, t + e, 0);
  if (mode == kRoundTopCorners) return;
  QuarterArc(painter, b + 1, c + 1, b + 1 - d, c - e + 1, 270);
  QuarterArc(painter, a, c + 1, a + d, c - e + 1, 180);
}
