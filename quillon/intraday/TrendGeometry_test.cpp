/*
 * Checks the geometry of the intraday chart with numbers that can be worked out by hand. The
 * helper lays out a chart whose columns are one pixel a minute wide, and the tests of rectangles
 * and points read the result in both directions, from minute to pixel and back. Cursor moves and
 * time labels are plain functions, so they are tested with tables of inputs and expected results,
 * without a layout.
 */
#include "quillon/intraday/TrendGeometry.h"

#include <gtest/gtest.h>

namespace {

// A chart of `days` columns over x = 70..70+days*241 (one pixel a minute
// per column), 241 minutes a day.
TrendGeometry Layout(int days) {
  TrendLayoutInput in;
  // The extra 70 pixels at each side are taken off again by the two scales, leaving exactly days *
  // 241 for the columns.
  in.object = RECT{0, 0, 70 + days * 241 + 70, 300};
  in.timeAxisHeight = 20;
  in.leftScaleShown = in.rightScaleShown = 1;
  in.leftScaleWidth = in.rightScaleWidth = 70;
  in.minutesPerDay = 241;
  in.dayCount = days;
  TrendGeometry geometry;
  geometry.Layout(in);
  return geometry;
}

TEST(TrendGeometry, RectanglesAndMinutePositions) {
  const TrendGeometry g = Layout(2);
  EXPECT_EQ(g.chartRect, (RECT{70, 0, 70 + 482, 280}));
  EXPECT_EQ(g.timeAxisRect, (RECT{70, 280, 70 + 482, 300}));
  EXPECT_TRUE(g.tabRect.IsEmpty());
  ASSERT_EQ(g.minutePositions.size(), 241u);
  // Day 0 is the right one of the two columns, and day 1 begins at the chart's left edge.
  EXPECT_EQ(g.GetDayRect(0), (RECT{70 + 241, 280, 70 + 482, 300}));
  EXPECT_EQ(g.GetMinuteX(0, 0), 70 + 241);
  EXPECT_EQ(g.GetMinuteX(240, 0), 70 + 241 + 240);
  EXPECT_EQ(g.GetMinuteX(10, 1), 70 + 10);
}

TEST(TrendGeometry, PointToMinute) {
  const TrendGeometry g = Layout(3);
  struct Case {
    int x;
    int minute;
    int day;
  };
  // The chart spans x 70 to 793. For x = 551, (793 - 551) / 241 = 1 selects day 1, which starts at
  // 311, so the minute is 240. For x = 70 the division gives 3, which is held at the oldest day,
  // 2.
  const Case cases[] = {
      {70 + 3 * 241 - 1, 240, 0},  // the right edge stays on the last minute
      {70 + 2 * 241 + 1, 1, 0}, {70 + 2 * 241 - 1, 240, 1}, {70, 0, 2}, {70 + 100, 100, 2},
  };
  for (const Case& c : cases) {
    // Starts at a value that is no column, so the check below shows that the call really set it.
    int day = -1;
    EXPECT_EQ(g.PointToMinute(POINT{c.x, 100}, day), c.minute) << c.x;
    EXPECT_EQ(day, c.day) << c.x;
  }
  int day = 0;
  EXPECT_EQ(g.PointToMinute(POINT{69, 100}, day), -1);
  // x is well inside the chart, but y = 290 lies below its bottom at 280.
  EXPECT_EQ(g.PointToMinute(POINT{100, 290}, day), -1);  // on the time axis
}

TEST(TrendGeometry, CursorKeysWrapAcrossDays) {
  struct Case {
    const char* what;
    int mode, days, loaded, minute, day;
    int wantMinute, wantDay;
  };
  // The minute given is the one the key asks for, already moved by a step, so it may be -1 or one
  // past the end. Of the 241 minutes a day, today has only the loaded ones, while older days run
  // to 240.
  const Case cases[] = {
      {"right from today's last minute goes to the oldest day", 1, 3, 100, 100, 0, 0, 2},
      {"left from the oldest day's first goes to today's last", 1, 3, 100, -1, 2, 99, 0},
      {"left past a day's start goes to the older day's end", 1, 3, 100, -1, 0, 240, 1},
      {"right past an older day's end goes to the newer day", 1, 3, 100, 241, 2, 0, 1},
      {"one day: left from the first wraps to the last loaded", 1, 1, 100, -1, 0, 99, 0},
      {"one day: right from the last loaded wraps to the first", 1, 1, 100, 100, 0, 0, 0},
      {"one past day: the whole day is loaded", 2, 1, 50, -1, 0, 240, 0},
      {"inside a day nothing wraps", 1, 3, 100, 50, 1, 50, 1},
  };
  for (const Case& c : cases) {
    int minute = c.minute, day = c.day;
    EXPECT_TRUE(WrapCursor(c.mode, c.days, c.loaded, 241, minute, day)) << c.what;
    EXPECT_EQ(minute, c.wantMinute) << c.what;
    EXPECT_EQ(day, c.wantDay) << c.what;
  }
  // Starts away from 0 to show that the refused call still resets the minute.
  int minute = 5, day = 0;
  EXPECT_FALSE(WrapCursor(0, 1, 0, 241, minute, day));
  EXPECT_EQ(minute, 0);
}

TEST(TrendGeometry, TimeLabelsStepOverNarrowSections) {
  struct Case {
    int columnWidth, labelWidth;
    std::vector<int> labels;
  };
  // With 8 sections the columns give 30, 30, 10 and 0 pixels each. A label of 30 needs 33 with its
  // gap, so it takes two sections of 30 or four of 10.
  const Case cases[] = {
      {240, 20, {0, 1, 2, 3, 4, 5, 6, 7, 8}},  // a label and 3 pixels fit a half hour
      {240, 30, {0, 2, 4, 6, 8}},              // every second half hour
      {80, 30, {0, 4, 8}},
      {7, 30, {}},                             // narrower than its eight half hours
  };
  for (const Case& c : cases) EXPECT_EQ(TimeLabelSections(8, c.columnWidth, c.labelWidth), c.labels) << c.columnWidth;
  // Zero sections must give no labels rather than a division by zero.
  EXPECT_TRUE(TimeLabelSections(0, 240, 30).empty());
}

// Every label's box lies within the bounds and clear of its neighbours;
// the open and the close keep their places at the ends.
TEST(TrendGeometry, TimeLabelsStayWithinTheChartAndClearOfEachOther) {
  struct Case {
    const char* what;
    RECT column, bounds;
    int labelWidth;
    std::vector<int> sections;
    int lastRight;  // where the close's label ends
  };
  // In the first case a section is 50 pixels and the close is centred on 450, so it ends at 465.
  // In the second it would end at 415 and moves back to 370..400, still clear of its neighbour
  // ending at 365. At width 136 the candidates are 0, 2, 4, 6, 8: label 2 starts at 19, inside the
  // first one, and label 6 ends at 117, beyond the start of the last at 106.
  const Case cases[] = {
      {"scales on both sides: centred under their half hours", {50, 0, 450, 20}, {0, 0, 500, 20}, 30,
       {0, 1, 2, 3, 4, 5, 6, 7, 8}, 465},
      {"a cell without scales: the ends move inwards", {0, 0, 400, 20}, {0, 0, 400, 20}, 30,
       {0, 1, 2, 3, 4, 5, 6, 7, 8}, 400},
      {"a narrow cell: the moved ends push their neighbours out", {0, 0, 136, 20}, {0, 0, 136, 20}, 30,
       {0, 4, 8}, 136},
      {"room for the ends only", {0, 0, 80, 20}, {0, 0, 80, 20}, 30, {0, 8}, 80},
      {"narrower than two labels: the later one alone", {0, 0, 48, 20}, {0, 0, 48, 20}, 30, {6}, 48},
  };
  // In the last case sections are 6 pixels and the step is 6, so the candidates are 0 and 6. Label
  // 6 moves to 18..48 and displaces the first, which is why the expected section is 6 and not 8.
  for (const Case& c : cases) {
    const std::vector<TimeLabel> labels = TimeLabelBoxes(8, c.column, c.labelWidth, c.bounds);
    std::vector<int> sections;
    for (size_t i = 0; i < labels.size(); ++i) {
      const RECT& box = labels[i].box;
      sections.push_back(labels[i].section);
      EXPECT_GE(box.left, c.bounds.left) << c.what;
      EXPECT_LE(box.right, c.bounds.right) << c.what;
      // A box is moved as a whole and never trimmed to fit.
      EXPECT_EQ(box.Width(), c.labelWidth) << c.what;
      if (i > 0) {
        EXPECT_GE(box.left, labels[i - 1].box.right + kTimeLabelGap) << c.what;
      }
    }
    EXPECT_EQ(sections, c.sections) << c.what;
    // Has to stop the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(labels.empty()) << c.what;
    EXPECT_EQ(labels.back().box.right, c.lastRight) << c.what;
  }
  EXPECT_TRUE(TimeLabelBoxes(8, RECT{0, 0, 7, 20}, 30, RECT{0, 0, 7, 20}).empty()) << "no room for half hours";
}

TEST(TrendGeometry, UnknownMarketHasNoMinutes) {
  TrendLayoutInput in;
  // The minutes per day stay 0. The point tested below is inside the chart, so its -1 comes from
  // the lack of minutes alone.
  in.object = RECT{0, 0, 400, 300};
  TrendGeometry g;
  g.Layout(in);
  EXPECT_TRUE(g.minutePositions.empty());
  int day = 0;
  EXPECT_EQ(g.PointToMinute(POINT{100, 100}, day), -1);
}

}  // namespace
