/*
 * Moves a half-open window of bars over a series and keeps the cursor as an index into that
 * series. The caller sets barTotal; CalcRange then fixes the window and remembers the total, which
 * lets the next call tell added bars from a mere change of size. The moves shift the window only
 * when it holds a full screen.
 */
#include "quillon/techanalysis/KLineViewport.h"

#include <algorithm>

void CKLineViewport::Reset() {
  barTotal = prevTotal = firstBar = endBar = 0;
  barWidth = kDefaultBarWidth;
}

bool CKLineViewport::CalcRange(int perScreen, bool keepCursor) {
  barsPerScreen = perScreen;
  const int oldFirst = firstBar;
  if (prevTotal == 0 || prevTotal == barTotal) {
    if (endBar == 0) endBar = barTotal;
    // Cursor 50 with 30 bars to a screen gives end 65 and first 35.
    if (keepCursor && cursor >= 0) endBar = std::min(barTotal, cursor + barsPerScreen / 2);
    firstBar = endBar - barsPerScreen;
    if (firstBar < 0) {
      firstBar = 0;
      // Close to the oldest bar the window is widened again: cursor 5, 60 per screen and 100 bars
      // give end 35, first -25, and so [0, 60).
      if (endBar < barTotal) endBar = std::min(barsPerScreen, barTotal);
    }
  } else if (prevTotal < barTotal) {
    // Older bars arrived in front: the same bars stay in view.
    const int added = barTotal - prevTotal;
    // Indexes count from the oldest bar, so growth from 100 to 150 turns [0, 60) into [50, 110). A
    // window shorter than a screen is then extended backwards.
    firstBar += added;
    endBar += added;
    while (firstBar > 0 && endBar - firstBar < barsPerScreen) --firstBar;
  }
  prevTotal = barTotal;
  return firstBar != oldFirst;
}

ViewportMove CKLineViewport::ScrollLeftOneBar() {
  ViewportMove move;
  move.repaint = true;
  if (firstBar == 0) {
    move.moreBars = true;
  } else if (IsFull()) {
    --firstBar;
    --endBar;
    move.rangeMoved = true;
  }
  return move;
}

ViewportMove CKLineViewport::ScrollRightOneBar() {
  ViewportMove move;
  if (endBar == barTotal) return move;
  move.repaint = true;
  if (IsFull()) {
    ++firstBar;
    ++endBar;
    move.rangeMoved = true;
  }
  return move;
}

ViewportMove CKLineViewport::PageLeft() {
  if (firstBar == 0) return ViewportMove{false, true, false, true};
  if (!IsFull()) return {};
  const int first = std::max(0, firstBar - barsPerScreen / 3);
  return MoveRange(first, first + barsPerScreen);
}

ViewportMove CKLineViewport::PageRight() {
  if (!IsFull() || endBar >= barTotal) return {};
  const int end = std::min(barTotal, endBar + barsPerScreen / 3);
  return MoveRange(end - barsPerScreen, end);
}

ViewportMove CKLineViewport::MoveRange(int first, int end) {
  // Must be taken before firstBar changes, or the cursor's place on the screen is lost.
  const int offset = cursor - firstBar;
  firstBar = first;
  endBar = end;
  ViewportMove move{true, false, false, true};
  if (cursor >= 0) {
    cursor = firstBar + offset;
    move.showCursor = true;
  }
  return move;
}

ViewportMove CKLineViewport::CursorLeft() {
  ViewportMove move;
  if (cursor < 0) {
    cursor = endBar - 1;
  } else if (cursor == 0) {
    return ScrollLeftOneBar();
  } else {
    if (cursor == firstBar) move = ScrollLeftOneBar();
    --cursor;
  }
  move.showCursor = CursorOnScreen();
  return move;
}

ViewportMove CKLineViewport::CursorRight() {
  ViewportMove move;
  if (cursor < 0) {
    cursor = firstBar;
  } else if (cursor == endBar - 1) {
    if (endBar >= barTotal) return move;
    move = ScrollRightOneBar();
    ++cursor;
  } else {
    ++cursor;
  }
  move.showCursor = CursorOnScreen();
  return move;
}

int ZoomInWidth(int width) { return width <= 2 ? width + 1 : width + 2; }
int ZoomOutWidth(int width) { return width <= 3 ? width - 1 : width - 2; }

bool CKLineViewport::ZoomIn() {
  // Tested before the step, so width 49 still grows to 51, where zooming stops.
  if (barWidth > kMaxZoomWidth) return false;
  barWidth = ZoomInWidth(barWidth);
  return true;
}

bool CKLineViewport::ZoomOut() {
  if (barWidth <= 1) return false;
  barWidth = ZoomOutWidth(barWidth);
  return true;
}
