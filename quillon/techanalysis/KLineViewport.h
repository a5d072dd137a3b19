// The visible range of a K-line chart: which bars of the series are on the
// screen [firstBar, endBar), how many fit (barsPerScreen), the bar width
// and gap, and the cursor bar. Scrolling, paging, zooming and the cursor
// keys only change these numbers; each move says what the chart must do
// next (hand the panes the new range, ask for older bars, show the cursor,
// repaint), so the rules run without a window.
#pragma once

// Zoom steps of the bar width: +1 from widths 1 and 2, +2 from 3; -1 from
// 2 and 3, -2 from 4.
int ZoomInWidth(int width);
int ZoomOutWidth(int width);

struct ViewportMove {
  bool rangeMoved = false;  // the panes take [firstBar, endBar) again
  bool moreBars = false;    // older bars are asked for
  bool showCursor = false;  // the keyboard cursor goes to the cursor bar
  bool repaint = false;
};

class CKLineViewport {
 public:
  static constexpr int kDefaultBarWidth = 5;
  static constexpr int kMaxZoomWidth = 50;  // zooming in stops above it

  int barTotal = 0;
  int prevTotal = 0;  // barTotal at the last range calculation
  int firstBar = 0;
  int endBar = 0;
  int barsPerScreen = 0;
  int barWidth = kDefaultBarWidth;
  int cursor = -1;  // -1: none

  // No bars, nothing shown; the bar width back to 5. The cursor and the
  // bars per screen stay until the next range calculation.
  void Reset();
  int BarGap() const { return barWidth / 3; }
  bool IsFull() const { return endBar - firstBar == barsPerScreen; }
  bool CursorOnScreen() const { return cursor >= firstBar && cursor <= firstBar + barsPerScreen; }

  // The range once `perScreen` bars fit in the plot: the newest bars, or
  // with keepCursor those around the cursor; after older bars arrived in
  // front, the bars that were shown. True when firstBar changed.
  bool CalcRange(int perScreen, bool keepCursor);

  ViewportMove ScrollLeftOneBar();
  ViewportMove ScrollRightOneBar();
  ViewportMove PageLeft();
  ViewportMove PageRight();
  ViewportMove CursorLeft();
  ViewportMove CursorRight();
  // Wider or narrower bars by one zoom step, up to 51 and down to 1;
  // false at the limit. The range
  // is calculated again after the layout (CalcRange).
  bool ZoomIn();
  bool ZoomOut();

 private:
  // A page move: the cursor keeps its place on the screen.
  ViewportMove MoveRange(int first, int end);
};
