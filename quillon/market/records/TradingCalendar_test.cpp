/*
 * Pins the calendar helpers to worked dates: weekdays, leap years, the packed form, local time
 * values, axis texts and period captions. The tests call the free functions directly and share no
 * state. The time conversion test compares with an absolute count of seconds, so it passes only
 * where local time is UTC+8.
 */
#include "quillon/market/records/TradingCalendar.h"

#include <gtest/gtest.h>

TEST(TradingCalendar, DayOfWeek) {
  const struct { int date; int weekday; } cases[] = {
      {19800101, 2},  // the base day, a Tuesday
      {20000229, 2},  // leap day of a year divisible by 400
      {20240315, 5},
      {20241231, 2},
      {19991231, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(GetDayOfWeek(c.date), c.weekday) << c.date;
}

TEST(TradingCalendar, YearAndMonthLengths) {
  // 1900 divides by 100 but not by 400, so it has no leap day; 2000 divides by both and has one.
  EXPECT_EQ(DaysInYear(1900), 365);
  EXPECT_EQ(DaysInYear(2000), 366);
  EXPECT_EQ(DaysInYear(2024), 366);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 4), 30);
  EXPECT_EQ(DaysInMonth(2023, 13), 0);
}

TEST(TradingCalendar, PackedDates) {
  EXPECT_EQ(PackDateText("19980102"), PackDateText("00980102"));
  EXPECT_EQ(PackDateText("20240315"), (44u << 16) | (3u << 8) | 15u);
  EXPECT_EQ(DaysSince1980(PackDateText("19800101")), 1);
  // 1980 is a leap year: its 366 days and the first day of 1981 give 367.
  EXPECT_EQ(DaysSince1980(PackDateText("19810101")), 367);
  int year, month, day;
  UnpackDate(PackDateText("20240315"), year, month, day);
  EXPECT_EQ(year * 10000 + month * 100 + day, 20240315);
}

TEST(TradingCalendar, TimeConversionsInLocalTime) {
  // Tests run in Asia/Shanghai (UTC+8, no daylight saving).
  const auto midnight = MakeTimeFromDate(20240315);
  ASSERT_TRUE(midnight.has_value());
  EXPECT_EQ(*midnight, 1710432000);  // 2024-03-14 16:00 UTC
  EXPECT_EQ(TimeToDate(*midnight), 20240315);
  EXPECT_EQ(TimeToHourMinute(*midnight + 9 * 3600 + 31 * 60), 931);
  // 93000 is hhmmss for 09:30:00 without its leading zero; the line above gets hhmm, so 09:31 is
  // 931.
  EXPECT_EQ(DateTimeToTime(20240315, 93000), *midnight + 9 * 3600 + 30 * 60);
}

TEST(TradingCalendar, InvalidDatesAreRefused) {
  // Year 1899, month 13, month 0 and day 32 each break one rule; 0 breaks several at once.
  for (int date : {18991231, 20241301, 20240000, 20240132, 0}) {
    EXPECT_FALSE(MakeTimeFromDate(date).has_value()) << date;
  }
}

TEST(TradingCalendar, AxisTexts) {
  EXPECT_EQ(FormatDateSlashed(20240305), "2024/03/05");
  EXPECT_EQ(FormatYearMonth(20240305), "2024/03");
  EXPECT_EQ(FormatYear(20240305), "2024");
  EXPECT_EQ(FormatMonth(20240305), "03");
  // A short number does not read past its digits.
  EXPECT_EQ(FormatDateSlashed(2024), "2024//");
}

TEST(TradingCalendar, YearAndMonthChanges) {
  EXPECT_FALSE(IsOtherMonth(20230315, 20240320));  // years are not compared
  EXPECT_TRUE(IsOtherMonth(20240315, 20240415));
  EXPECT_TRUE(IsOtherYear(20231231, 20240101));
  EXPECT_FALSE(IsOtherYear(20240101, 20241231));
}

TEST(TradingCalendar, PeriodCaptions) {
  EXPECT_EQ(GetPeriodName(kPeriodDay), "日线");
  EXPECT_EQ(GetPeriodName(kPeriodMin1), "1分钟线");
  EXPECT_EQ(GetPeriodName(kPeriodMin120), "120分钟");
  EXPECT_EQ(GetPeriodCaptionId(kPeriodWeek), 62477);
  // 3 lies between the codes for week and month but is no code itself.
  EXPECT_EQ(GetPeriodName(3), "");
  EXPECT_EQ(GetPeriodCaptionId(3), 0);
}
