/*
 * Holds a drag as two corners, with pane_ doubling as the running flag: Begin sets it, Finish
 * clears it, and the corners stay readable.
 */
#include "quillon/techanalysis/KLineAreaSelection.h"

#include "quillon/techanalysis/PaintGeometry.h"

#include <utility>

void CKLineAreaSelection::Begin(int pane, POINT point, int barX) {
  pane_ = pane;
  start_ = end_ = point;
  start_.x = barX;
}

bool CKLineAreaSelection::Drag(POINT point, const RECT& plot) {
  if (pane_ < 0) return false;
  end_ = paint::ClampToRect(point, plot);
  return true;
}

bool CKLineAreaSelection::Finish(int pane, POINT point, int barX) {
  // Without the pane_ >= 0 test, a release over no pane (-1) would match an idle pane_.
  const bool samePane = pane_ >= 0 && pane == pane_;
  pane_ = -1;
  if (!samePane) return false;
  end_ = POINT{barX, point.y};
  // Whole points swap, so each y stays with its x.
  if (end_.x < start_.x) std::swap(start_, end_);
  return true;
}

bool CKLineAreaSelection::GetBand(POINT& start, POINT& end) const {
  if (pane_ < 0 || (end_.x == start_.x && end_.y == start_.y)) return false;
  start = start_;
  end = end_;
  return true;
}
