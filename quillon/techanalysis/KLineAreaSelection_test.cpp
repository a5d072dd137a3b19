#include "quillon/techanalysis/KLineAreaSelection.h"

#include <gtest/gtest.h>

namespace {

bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// A drag over a pane: the band follows the mouse inside the plot, shows
// only while it runs and has a size, and a release over the same pane
// orders its ends left to right at the bars under press and release.
TEST(KLineAreaSelection, TheBandFollowsTheDragInsideItsPlot) {
  const RECT plot{100, 50, 400, 250};
  CKLineAreaSelection area;
  POINT start, end;
  EXPECT_FALSE(area.Drag(POINT{200, 100}, plot));
  area.Begin(1, POINT{300, 120}, 298);
  EXPECT_EQ(area.GetPane(), 1);
  EXPECT_TRUE(area.GetBand(start, end)) << "snapped to its bar, the press already spans two pixels";
  struct Case {
    POINT mouse, corner;
  } cases[] = {
      {{250, 200}, {250, 200}},
      {{20, 10}, {100, 50}},    // left of and above the plot
      {{900, 900}, {399, 249}},  // right of and below it
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(area.Drag(c.mouse, plot));
    ASSERT_TRUE(area.GetBand(start, end));
    EXPECT_TRUE(Same(start, POINT{298, 120}));
    EXPECT_TRUE(Same(end, c.corner)) << c.mouse.x << "," << c.mouse.y;
  }
  // Released left of the press over the same pane: the ends swap.
  EXPECT_TRUE(area.Finish(1, POINT{150, 130}, 148));
  EXPECT_EQ(area.GetPane(), -1);
  EXPECT_FALSE(area.GetBand(start, end));
  EXPECT_TRUE(Same(area.GetStart(), POINT{148, 130}));
  EXPECT_TRUE(Same(area.GetEnd(), POINT{298, 120}));
}

TEST(KLineAreaSelection, AReleaseElsewhereEndsTheDragWithoutAnArea) {
  CKLineAreaSelection area;
  EXPECT_FALSE(area.Finish(0, POINT{10, 10}, 10));  // no drag ran
  for (int releasedOver : {2, -1}) {
    area.Begin(0, POINT{200, 100}, 199);
    EXPECT_FALSE(area.Finish(releasedOver, POINT{250, 300}, 251)) << releasedOver;
    EXPECT_EQ(area.GetPane(), -1);
  }
  // A press that has not moved shows no band.
  area.Begin(0, POINT{200, 100}, 200);
  POINT start, end;
  EXPECT_FALSE(area.GetBand(start, end));
}

}  // namespace
