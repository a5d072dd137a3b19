/*
 * Converts trading dates between yyyymmdd integers, digit text, a packed form counted from 1980
 * and local time_t values, and names the chart periods. The packed form holds year - 1980, month
 * and day in one byte each. Weekdays are found by turning the integer into digits, packing them
 * and counting days from 1980. Formatting cuts the same digits into pieces. The functions keep no
 * state of their own, but those using time_t depend on the process's time zone.
 */
#include "quillon/market/records/TradingCalendar.h"

#include <cstdio>

namespace {

// Stops at the end of the text, so a missing part yields 0: "2024" has month 0 and day 0.
// Characters are not checked and must be decimal digits.
int DigitsValue(std::string_view text, size_t from, size_t count) {
  int value = 0;
  for (size_t i = from; i < from + count && i < text.size(); ++i) {
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Nothing is padded, so the year, month and day positions used by the callers hold only for
// four-digit years.
std::string DateDigits(std::int32_t yyyymmdd) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(yyyymmdd));
  return text;
}

// Characters [from, from + count) of the text, clipped to what it holds.
std::string Slice(const std::string& text, size_t from, size_t count) {
  // substr throws when the start lies beyond the end, which the comparison prevents for short
  // texts.
  return from < text.size() ? text.substr(from, count) : std::string();
}

struct PeriodCaption {
  int code;
  int captionId;
  const char* caption;
};

constexpr PeriodCaption kPeriodCaptions[] = {
    {kPeriodDay, 60476, "日线"},      {kPeriodWeek, 62477, "周线"},
    {kPeriodMonth, 61478, "月线"},    {kPeriodMin1, 165, "1分钟线"},
    {kPeriodMin5, 61479, "5分钟"},    {kPeriodMin15, 61480, "15分钟"},
    {kPeriodMin30, 61481, "30分钟"},  {kPeriodMin60, 61482, "60分钟"},
    {kPeriodMin120, 61483, "120分钟"},
};

// Returns null for a code outside the table; both callers test for it.
const PeriodCaption* FindPeriod(int code) {
  for (const auto& entry : kPeriodCaptions) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

}  // namespace

std::uint32_t PackDateText(std::string_view text) {
  int year = DigitsValue(text, 0, 4);
  const int month = DigitsValue(text, 4, 2);
  const int day = DigitsValue(text, 6, 2);
  // Older files hold two-digit years ("0098"); 1980 itself is year 0.
  const int yearPart = year < 1981 ? year % 100 - 80 : year - 1980;
  // "20240102" packs to 0x2C0102, since 2024 - 1980 = 44 = 0x2C. "0098" gives 98 - 80 = 18, which
  // unpacks as 1998. The masks keep each part inside its own byte.
  return (static_cast<std::uint32_t>(yearPart & 0xFF) << 16) |
         (static_cast<std::uint32_t>(month & 0xFF) << 8) |
         static_cast<std::uint32_t>(day & 0xFF);
}

void UnpackDate(std::uint32_t packed, int& year, int& month, int& day) {
  // One byte of year covers 1980 to 2235.
  year = static_cast<int>((packed >> 16) & 0xFF) + 1980;
  month = static_cast<int>((packed >> 8) & 0xFF);
  day = static_cast<int>(packed & 0xFF);
}

int DaysInYear(int year) {
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return leap ? 366 : 365;
}

int DaysInMonth(int year, int month) {
  switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
      return 31;
    case 4: case 6: case 9: case 11:
      return 30;
    case 2:
      // Asks DaysInYear, so the leap rule is kept in one place.
      return DaysInYear(year) == 366 ? 29 : 28;
    default:
      // A month outside 1 to 12 adds no days to a count.
      return 0;
  }
}

// Counts inclusively, with 1980-01-01 as 1. For 1980-03-01 the sum is 1 + 31 + 29 = 61.
int DaysSince1980(std::uint32_t packed) {
  int year, month, day;
  UnpackDate(packed, year, month, day);
  int days = day;
  for (int y = 1980; y < year; ++y) days += DaysInYear(y);
  for (int m = 1; m < month; ++m) days += DaysInMonth(year, m);
  return days;
}

// Sunday is 0 and Saturday 6: 1980-01-06 is day 6, and (6 + 1) % 7 = 0.
int GetDayOfWeek(std::int32_t yyyymmdd) {
  // 1980-01-01 was a Tuesday and counts as day 1.
  return (DaysSince1980(PackDateText(DateDigits(yyyymmdd))) + 1) % 7;
}

std::optional<std::time_t> MakeTimeFromDate(std::int32_t yyyymmdd) {
  const int year = yyyymmdd / 10000;
  const int month = yyyymmdd / 100 % 100;
  const int day = yyyymmdd % 100;
  // The day is checked against 31 whatever the month; mktime carries a surplus over, so 20230230
  // becomes 2 March.
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  // -1 lets mktime work out whether summer time applies at that local midnight.
  parts.tm_isdst = -1;
  const std::time_t time = std::mktime(&parts);
  if (time == static_cast<std::time_t>(-1)) return std::nullopt;
  return time;
}

std::int32_t TimeToDate(std::time_t time) {
  std::tm parts{};
  // 0 marks a time that cannot be converted; it is no valid date.
  if (!localtime_r(&time, &parts)) return 0;
  return (parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
}

// The result is a plain number, so 09:05 gives 905. Here 0 stands for midnight as well as for a
// failed conversion.
std::int32_t TimeToHourMinute(std::time_t time) {
  std::tm parts{};
  if (!localtime_r(&time, &parts)) return 0;
  return parts.tm_hour * 100 + parts.tm_min;
}

// Splits 93015 into 9:30:15. Unlike MakeTimeFromDate it checks no ranges and returns mktime's -1
// as it is.
std::time_t DateTimeToTime(std::int32_t yyyymmdd, std::int32_t hhmmss) {
  std::tm parts{};
  parts.tm_year = yyyymmdd / 10000 - 1900;
  parts.tm_mon = yyyymmdd / 100 % 100 - 1;
  parts.tm_mday = yyyymmdd % 100;
  parts.tm_hour = hhmmss / 10000;
  parts.tm_min = hhmmss / 100 % 100;
  parts.tm_sec = hhmmss % 100;
  // The clock time is taken as standard time, even for a summer date.
  parts.tm_isdst = 0;
  return std::mktime(&parts);
}

// 20240102 becomes "2024/01/02". The slashes stay when digits are missing, so 0 gives "0//".
std::string FormatDateSlashed(std::int32_t yyyymmdd) {
  const std::string digits = DateDigits(yyyymmdd);
  return Slice(digits, 0, 4) + "/" + Slice(digits, 4, 2) + "/" + Slice(digits, 6, 2);
}

std::string FormatYearMonth(std::int32_t yyyymmdd) {
  const std::string digits = DateDigits(yyyymmdd);
  return Slice(digits, 0, 4) + "/" + Slice(digits, 4, 2);
}

std::string FormatYear(std::int32_t yyyymmdd) { return Slice(DateDigits(yyyymmdd), 0, 4); }

std::string FormatMonth(std::int32_t yyyymmdd) { return Slice(DateDigits(yyyymmdd), 4, 2); }

bool IsOtherYear(std::int32_t a, std::int32_t b) { return a / 10000 != b / 10000; }

// Compares month numbers alone: January 2023 and January 2024 count as equal here, and IsOtherYear
// tells them apart.
bool IsOtherMonth(std::int32_t a, std::int32_t b) { return a / 100 % 100 != b / 100 % 100; }

std::string GetPeriodName(int periodCode) {
  const PeriodCaption* entry = FindPeriod(periodCode);
  return entry ? entry->caption : std::string();
}

// An unknown code gives 0, which no table row uses as its id.
int GetPeriodCaptionId(int periodCode) {
  const PeriodCaption* entry = FindPeriod(periodCode);
  return entry ? entry->captionId : 0;
}

