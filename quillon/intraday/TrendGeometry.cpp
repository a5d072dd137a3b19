/*
 * Splits the chart object into its areas, converts between minutes and pixels, chooses time labels
 * and moves the cursor across days. Layout has to run first: the methods after it read the
 * rectangles, day count and minute positions it stores. Day columns are counted from the right and
 * share one whole-pixel width, so pixels left over by the division stay at the left end. The free
 * functions at the end keep no state and work from their arguments alone.
 */
#include "quillon/intraday/TrendGeometry.h"

#include <algorithm>

void TrendGeometry::Layout(const TrendLayoutInput& in) {
  // At least one day, because GetDayRect divides by this count.
  dayCount_ = std::max(in.dayCount, 1);
  minutesPerDay_ = in.minutesPerDay;
  chartRect = in.object;
  chartRect.bottom -= in.timeAxisHeight;
  if (in.leftScaleShown) chartRect.left += in.leftScaleWidth;
  if (in.rightScaleShown) chartRect.right -= in.rightScaleWidth;
  timeAxisRect = RECT{chartRect.left, chartRect.bottom, chartRect.right, in.object.bottom};
  tabRect = RECT{};
  if (in.tabStrip) {
    // The strip takes the lower half of the axis height and the full object width, under the
    // scales too. An odd height gives it the extra pixel: 21 splits into 10 and 11.
    timeAxisRect.bottom = chartRect.bottom + in.timeAxisHeight / 2;
    tabRect = RECT{in.object.left, timeAxisRect.bottom, in.object.right, in.object.bottom};
  }
  // Emptied before the early return, so that no positions of an earlier layout survive when there
  // are no minutes; GetMinuteX then answers with the chart's left edge.
  minutePositions.clear();
  if (minutesPerDay_ <= 0) return;
  const RECT column = GetDayRect(0);
  // Kept fractional, since a whole-pixel step would be 0 in a column narrower than its minutes. At
  // 100 pixels for 241 minutes it is about 0.41, and neighbouring minutes share a pixel.
  const double step = static_cast<double>(column.Width()) / minutesPerDay_;
  minutePositions.resize(static_cast<size_t>(minutesPerDay_));
  for (int i = 0; i < minutesPerDay_; ++i)
    minutePositions[static_cast<size_t>(i)] =
        std::min(static_cast<int>(column.left + i * step + 0.5), column.right);
}

RECT TrendGeometry::GetDayRect(int day) const {
  const int width = timeAxisRect.Width() / dayCount_;
  RECT column = timeAxisRect;
  column.right = timeAxisRect.right - day * width;
  column.left = column.right - width;
  return column;
}

int TrendGeometry::GetMinuteX(int minute, int day) const {
  if (minutePositions.empty()) return chartRect.left;
  const int i = std::clamp(minute, 0, static_cast<int>(minutePositions.size()) - 1);
  // Only day 0 has stored positions; an older day is the same pattern shifted left by whole
  // columns.
  return minutePositions[static_cast<size_t>(i)] - day * DayWidth();
}

int TrendGeometry::PointToMinute(POINT point, int& day) const {
  if (!chartRect.Contains(point.x, point.y) || minutesPerDay_ <= 0) return -1;
  const int width = DayWidth();
  if (width <= 0) return -1;
  // Leftover pixels at the left would count as one column too many and go to the oldest day: 500
  // pixels and 3 days give width 166, and 500 / 166 = 3 becomes 2. A point exactly on the border
  // of two columns belongs to the older day, where the clamp below puts it on the last minute.
  day = std::min((chartRect.right - point.x) / width, dayCount_ - 1);
  const int right = chartRect.right - day * width;
  const int left = right - width;
  const int minute = static_cast<int>((point.x - left) / (static_cast<double>(right - left) / minutesPerDay_) + 0.5);
  return std::clamp(minute, 0, minutesPerDay_ - 1);
}

std::vector<int> TimeLabelSections(int sections, int columnWidth, int labelWidth) {
  std::vector<int> labels;
  const int sectionWidth = sections > 0 ? columnWidth / sections : 0;
  if (sectionWidth <= 0) return labels;
  // Division rounded up. With sections of 30 pixels a label of 30 needs 33, and (33 + 29) / 30 =
  // 2, so every second section gets one.
  const int step = std::max(1, (labelWidth + kTimeLabelGap + sectionWidth - 1) / sectionWidth);
  // Both ends count, so 8 sections have 9 candidates. The end itself is reached only when the step
  // divides the sections: step 3 gives 0, 3, 6.
  for (int k = 0; k <= sections; k += step) labels.push_back(k);
  return labels;
}

std::vector<TimeLabel> TimeLabelBoxes(int sections, const RECT& column, int labelWidth, const RECT& bounds) {
  std::vector<TimeLabel> placed;
  for (int k : TimeLabelSections(sections, column.Width(), labelWidth)) {
    const int centred = column.left - labelWidth / 2 + k * (column.Width() / sections);
    // Where the bounds are narrower than a label its left end shows.
    const int left = std::max(bounds.left, std::min(centred, bounds.right - labelWidth));
    placed.push_back(TimeLabel{k, RECT{left, bounds.top, left + labelWidth, bounds.bottom}});
  }
  std::vector<TimeLabel> labels;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const TimeLabel& label = placed[i];
    const bool last = i + 1 == placed.size();
    const auto touches = [](const TimeLabel& before, const TimeLabel& after) {
      return before.box.right + kTimeLabelGap > after.box.left;
    };
    // A label between the ends gives way to the last one.
    if (i > 0 && !last && touches(label, placed.back())) continue;
    if (!labels.empty() && touches(labels.back(), label)) {
      if (!last) continue;
      // One removal is enough: labels between the ends that touch the last one were skipped above,
      // so only the first label can be in its way.
      labels.pop_back();
    }
    labels.push_back(label);
  }
  return labels;
}

bool WrapCursor(int mode, int dayCount, int minuteCount, int minutesPerDay, int& minute, int& day) {
  // Nothing to point at yet; the day is left as it was.
  if (mode == 0 && minuteCount == 0) {
    minute = 0;
    return false;
  }
  const int oldest = dayCount - 1;
  if (dayCount <= 1) {
    // Mode 2 shows a complete past day, so its end does not depend on the loaded count.
    const int last = mode == 2 ? minutesPerDay - 1 : minuteCount - 1;
    if (minute < 0)
      minute = last;
    else if (minute > last)
      minute = 0;
  } else if (minute < 0) {
    // Left of the oldest day the cursor comes back at today's last loaded minute, not at the end
    // of the column.
    if (day >= oldest) {
      minute = minuteCount - 1;
      day = 0;
    } else {
      minute = minutesPerDay - 1;
      ++day;
    }
  } else if (day == 0 && minute > minuteCount - 1) {
    // Today ends at its loaded minutes: with 100 loaded, asking for minute 100 leads to the start
    // of the oldest day.
    minute = 0;
    day = oldest;
  } else if (day > 0 && minute >= minutesPerDay) {
    minute = 0;
    --day;
  }
  // With no minute loaded, minuteCount - 1 is -1, which this turns into 0.
  minute = std::max(minute, 0);
  return true;
}
