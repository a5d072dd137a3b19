// Where an intraday chart puts things, free of drawing: its day columns,
// time axis and tab strip, the x pixel of every minute, the minute under a
// point, and how the cursor keys move the cursor across days.
#pragma once

#include "platform/GdiTypes.h"

#include <vector>

struct TrendLayoutInput {
  RECT object;
  int timeAxisHeight = 0;
  int leftScaleShown = 0;
  int leftScaleWidth = 0;
  int rightScaleShown = 0;
  int rightScaleWidth = 0;
  bool tabStrip = false;
  int minutesPerDay = 0;
  int dayCount = 1;
};

class TrendGeometry {
 public:
  // Divides the object into the chart (day columns), the time axis below
  // it and the tab strip under that, and places the minutes of day 0.
  void Layout(const TrendLayoutInput& in);

  // Day column k of the time axis, counted from the right.
  RECT GetDayRect(int day) const;
  // x of minute i in day column k; minutes outside the day are kept at
  // its ends.
  int GetMinuteX(int minute, int day) const;
  // The minute under the point and its day column; -1 outside the chart
  // or without minutes. A point at the right edge stays on the last minute.
  int PointToMinute(POINT point, int& day) const;
  // Width of one day column of the chart.
  int DayWidth() const { return dayCount_ > 0 ? chartRect.Width() / dayCount_ : 0; }

  RECT chartRect;
  RECT timeAxisRect;
  RECT tabRect;
  std::vector<int> minutePositions;

 private:
  int dayCount_ = 1;
  int minutesPerDay_ = 0;
};

// The half-hour sections (0 .. sections) that get a time label under a day
// column: every f-th, f the fewest sections a label and 3 pixels fit in;
// none when a section is narrower than a pixel.
std::vector<int> TimeLabelSections(int sections, int columnWidth, int labelWidth);

// Pixels kept free between two time labels.
inline constexpr int kTimeLabelGap = 3;

// One time label under a day column: its half-hour section and its box.
struct TimeLabel {
  int section;
  RECT box;
};

// The time labels under a day column, from the sections above: each box
// centred under its half hour, and moved inside `bounds` where it would
// stick out of them (so the first and the last keep their whole text at
// the ends of a chart without scales). A label that a moved one would then
// touch is left out; the last one, the close, is always kept.
std::vector<TimeLabel> TimeLabelBoxes(int sections, const RECT& column, int labelWidth, const RECT& bounds);

// The cursor after a cursor key asked for `minute` on `day`. One day: the
// minute wraps round the day's last minute (M - 1 in mode 2, else the last
// loaded one). Several days: past either end of a day it moves to the next
// day, and past the ends of the whole chart it wraps round to the other
// end. False (cursor at minute 0) in mode 0 before any minute is loaded.
bool WrapCursor(int mode, int dayCount, int minuteCount, int minutesPerDay, int& minute, int& day);
