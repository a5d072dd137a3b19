#include "platform/LocalDate.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The tests run in a pinned time zone; each moment is built from its local
// parts, so the case holds in any zone.
std::time_t Local(int year, int month, int day, int hour, int minute) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_isdst = -1;
  return std::mktime(&parts);
}

TEST(LocalDate, YearMonthDayOfTheLocalCalendar) {
  const struct {
    std::time_t moment;
    int32_t date;
  } cases[] = {
      {Local(2026, 12, 16, 0, 0), 20261216},    // the first minute of a day
      {Local(2026, 12, 31, 23, 59), 20261231},  // the last of a year
      {Local(2024, 2, 29, 12, 0), 20240229},    // a leap day
      {Local(1999, 1, 1, 8, 0), 19990101},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::LocalDateNumber(c.moment), c.date) << c.date;
  EXPECT_EQ(platform::TodayDateNumber(), platform::LocalDateNumber(std::time(nullptr)));
}

}  // namespace
