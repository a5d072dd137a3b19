/*
 * Drives the viewport from hand-set ranges through its moves, its range calculation and its zoom
 * steps, and compares the numbers and flags that result. The first two tests are tables whose rows
 * each carry a complete starting viewport and the expected outcome. Each row is copied before use,
 * so no row affects another.
 */
#include "quillon/techanalysis/KLineViewport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A viewport of `total` bars showing [first, end) with `perScreen` bars to
// a screen and the cursor at `cursor`.
CKLineViewport Viewport(int total, int first, int end, int perScreen, int cursor) {
  CKLineViewport viewport;
  // Both totals are equal, so CalcRange sees a range already calculated. Raising barTotal alone
  // afterwards looks like older bars arriving in front.
  viewport.barTotal = viewport.prevTotal = total;
  viewport.firstBar = first;
  viewport.endBar = end;
  viewport.barsPerScreen = perScreen;
  viewport.cursor = cursor;
  return viewport;
}

enum class Op { kScrollLeft, kScrollRight, kPageLeft, kPageRight, kCursorLeft, kCursorRight };

// Lets a table row name its move as plain data instead of holding a call.
ViewportMove Apply(CKLineViewport& viewport, Op op) {
  switch (op) {
    case Op::kScrollLeft: return viewport.ScrollLeftOneBar();
    case Op::kScrollRight: return viewport.ScrollRightOneBar();
    case Op::kPageLeft: return viewport.PageLeft();
    case Op::kPageRight: return viewport.PageRight();
    case Op::kCursorLeft: return viewport.CursorLeft();
    case Op::kCursorRight: return viewport.CursorRight();
  }
  // Reached only for a value outside the listed operations; it gives a move with no flag set.
  return {};
}

struct MoveCase {
  const char* name;
  CKLineViewport before;
  Op op;
  int first, end, cursor;
  bool rangeMoved, moreBars, showCursor;
};

TEST(KLineViewport, MovesTheRangeAndTheCursor) {
  // A page is a third of a screen, 60 / 3 = 20 bars. Paging right from [30, 90) would end at 110
  // but stops at 100, so the window shifts by 10 and the cursor goes from 35 to 45. The range [5,
  // 30) stays put although bar 0 is not shown, because its 25 bars do not fill a screen of 60.
  // Cursor left at bar 0 returns before the cursor is lowered, so it asks for bars without setting
  // showCursor.
  const std::vector<MoveCase> cases = {
      {"scroll left one bar", Viewport(100, 40, 100, 60, -1), Op::kScrollLeft, 39, 99, -1, true, false, false},
      {"scroll left at the oldest bar asks for more", Viewport(100, 0, 60, 60, -1), Op::kScrollLeft, 0, 60, -1, false,
       true, false},
      {"a range shorter than a screen does not scroll", Viewport(30, 5, 30, 60, -1), Op::kScrollLeft, 5, 30, -1,
       false, false, false},
      {"scroll right at the newest end stays", Viewport(100, 40, 100, 60, -1), Op::kScrollRight, 40, 100, -1, false,
       false, false},
      {"scroll right one bar", Viewport(100, 30, 90, 60, -1), Op::kScrollRight, 31, 91, -1, true, false, false},
      {"page left keeps the cursor's screen place", Viewport(100, 40, 100, 60, 50), Op::kPageLeft, 20, 80, 30, true,
       false, true},
      {"page left stops at the oldest bar", Viewport(100, 10, 70, 60, -1), Op::kPageLeft, 0, 60, -1, true, false,
       false},
      {"page left at the oldest bar asks for more", Viewport(100, 0, 60, 60, -1), Op::kPageLeft, 0, 60, -1, false,
       true, false},
      {"page right at the newest end keeps the newest bar", Viewport(100, 40, 100, 60, -1), Op::kPageRight, 40, 100,
       -1, false, false, false},
      {"page right stops at the newest bar", Viewport(100, 30, 90, 60, 35), Op::kPageRight, 40, 100, 45, true, false,
       true},
      {"cursor left without a cursor takes the newest shown bar", Viewport(100, 40, 100, 60, -1), Op::kCursorLeft, 40,
       100, 99, false, false, true},
      {"cursor left at the first shown bar scrolls", Viewport(100, 40, 100, 60, 40), Op::kCursorLeft, 39, 99, 39,
       true, false, true},
      {"cursor left at bar 0 asks for more and stays", Viewport(100, 0, 60, 60, 0), Op::kCursorLeft, 0, 60, 0, false,
       true, false},
      {"cursor right without a cursor takes the first shown bar", Viewport(100, 40, 100, 60, -1), Op::kCursorRight,
       40, 100, 40, false, false, true},
      {"cursor right at the newest bar stays", Viewport(100, 40, 100, 60, 99), Op::kCursorRight, 40, 100, 99, false,
       false, false},
      {"cursor right at the last shown bar scrolls", Viewport(100, 30, 90, 60, 89), Op::kCursorRight, 31, 91, 90,
       true, false, true},
  };
  for (const MoveCase& c : cases) {
    CKLineViewport viewport = c.before;
    const ViewportMove move = Apply(viewport, c.op);
    EXPECT_EQ(viewport.firstBar, c.first) << c.name;
    EXPECT_EQ(viewport.endBar, c.end) << c.name;
    EXPECT_EQ(viewport.cursor, c.cursor) << c.name;
    EXPECT_EQ(move.rangeMoved, c.rangeMoved) << c.name;
    EXPECT_EQ(move.moreBars, c.moreBars) << c.name;
    EXPECT_EQ(move.showCursor, c.showCursor) << c.name;
  }
}

// The starting viewport keeps the old total in prevTotal, and newTotal replaces barTotal only;
// CalcRange picks its branch by comparing the two.
struct RangeCase {
  const char* name;
  CKLineViewport before;
  int newTotal, perScreen;
  bool keepCursor;
  int first, end;
};

TEST(KLineViewport, CalculatesTheVisibleRange) {
  // With 30 bars and room for 60, first would be -30, so it is raised to 0 and the end stays at
  // 30. A screen of 80 keeps end 100 and moves first to 20. Growing from 30 to 90 bars shifts [0,
  // 30) to [60, 90), and first then walks back to 30 to fill the screen.
  const std::vector<RangeCase> cases = {
      {"first bars show the newest", Viewport(0, 0, 0, 0, -1), 100, 60, false, 40, 100},
      {"fewer bars than a screen", Viewport(0, 0, 0, 0, -1), 30, 60, false, 0, 30},
      {"a wider screen keeps the newest bar", Viewport(100, 40, 100, 60, -1), 100, 80, false, 20, 100},
      {"zoom keeps the cursor in the middle", Viewport(100, 40, 100, 60, 50), 100, 30, true, 35, 65},
      {"older bars in front keep the shown bars", Viewport(100, 0, 60, 60, -1), 150, 60, false, 50, 110},
      {"older bars fill a short range", Viewport(30, 0, 30, 60, -1), 90, 60, false, 30, 90},
  };
  for (const RangeCase& c : cases) {
    CKLineViewport viewport = c.before;
    viewport.barTotal = c.newTotal;
    viewport.CalcRange(c.perScreen, c.keepCursor);
    EXPECT_EQ(viewport.firstBar, c.first) << c.name;
    EXPECT_EQ(viewport.endBar, c.end) << c.name;
    // The new total has to be remembered, or the next calculation would shift the range by the
    // same bars again.
    EXPECT_EQ(viewport.prevTotal, c.newTotal) << c.name;
  }
}

TEST(KLineViewport, ZoomStepsStopAtTheLimits) {
  // Each call starts from a fresh viewport of width 5 and notes the width after each accepted
  // step. The loop ends only when a step is refused, so the text shows the limit as well as the
  // steps.
  auto steps = [](bool in) {
    CKLineViewport viewport;
    std::string widths;
    while (in ? viewport.ZoomIn() : viewport.ZoomOut()) widths += std::to_string(viewport.barWidth) + " ";
    return widths;
  };
  EXPECT_EQ(steps(true), "7 9 11 13 15 17 19 21 23 25 27 29 31 33 35 37 39 41 43 45 47 49 51 ");
  // From 5 the step is 2, giving 3, then single steps to 2 and 1. Width 4 is not met on this path.
  EXPECT_EQ(steps(false), "3 2 1 ");
}

}  // namespace
