// Dates as they travel through the analysis program, and the bar periods.
//
// Three date forms:
//   yyyymmdd     signed 32-bit decimal, year * 10000 + month * 100 + day
//   packed date  32 bits, (year - 1980) << 16 | month << 8 | day, one byte
//                a part
//   time value   seconds since 1970-01-01 00:00 UTC, read in local time
// and hhmm (hour * 100 + minute), hhmmss (hour * 10000 + minute * 100 +
// second) for times of day.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// Bar period codes as they appear in requests, replies and file names.
enum BarPeriod : std::uint8_t {
  kPeriodDay = 1,
  kPeriodWeek = 2,
  kPeriodMonth = 4,
  kPeriodMin1 = 7,
  kPeriodMin5 = 8,
  kPeriodMin15 = 16,
  kPeriodMin30 = 32,
  kPeriodMin60 = 64,
  kPeriodMin120 = 128,
};

// Packs the first eight characters of a yyyymmdd text. A year below 1981 is
// read as a two-digit year ("0098" packs as 1998); the parts are not checked.
std::uint32_t PackDateText(std::string_view text);

void UnpackDate(std::uint32_t packed, int& year, int& month, int& day);

int DaysInYear(int year);
// 28 to 31 for months 1 to 12, 0 for any other month.
int DaysInMonth(int year, int month);

// Days from 1979-12-31 to the packed date: 1980-01-01 gives 1.
int DaysSince1980(std::uint32_t packed);

// 0 Sunday, 1 Monday ... 6 Saturday.
int GetDayOfWeek(std::int32_t yyyymmdd);

// 00:00 local time on the date (daylight saving as the C library decides);
// nothing for a year before 1900, a month outside 1-12, a day outside 1-31
// or a date the C library cannot convert.
std::optional<std::time_t> MakeTimeFromDate(std::int32_t yyyymmdd);

// The local date and the local hhmm of a time value; 0 when the value cannot
// be converted.
std::int32_t TimeToDate(std::time_t time);
std::int32_t TimeToHourMinute(std::time_t time);

// The time value of a local date and time, daylight saving off; -1 when the
// C library cannot convert it.
std::time_t DateTimeToTime(std::int32_t yyyymmdd, std::int32_t hhmmss);

// Axis texts of an eight-digit date: "yyyy/mm/dd", "yyyy/mm", "yyyy", "mm".
std::string FormatDateSlashed(std::int32_t yyyymmdd);
std::string FormatYearMonth(std::int32_t yyyymmdd);
std::string FormatYear(std::int32_t yyyymmdd);
std::string FormatMonth(std::int32_t yyyymmdd);

// Whether the year digits, or the month digits alone, of two dates differ.
bool IsOtherYear(std::int32_t a, std::int32_t b);
bool IsOtherMonth(std::int32_t a, std::int32_t b);

// The caption of a bar period code ("日线", "5分钟" ...); empty for any other
// code. GetPeriodCaptionId gives its string-table id, 0 for any other code.
std::string GetPeriodName(int periodCode);
int GetPeriodCaptionId(int periodCode);

