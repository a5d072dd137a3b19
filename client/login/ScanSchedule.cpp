/*
 * Stores and judges the schedule of the scan before a login. Loading starts from a default
 * ScanSchedule and overwrites just what the registry yields, so a missing key or value leaves its
 * default; saving writes the three values under one WriteAsOne call. ScanIsDue compares the stored
 * date with one made by MakeScanDate, whose week comes from the calendar helpers.
 */
#include "client/login/ScanSchedule.h"

#include <cstdio>

#include "client/shell/RegistryText.h"
#include "platform/RegistryBatch.h"

namespace {

constexpr size_t kDateTextBytes = 100;

int Weekday(int year, int month, int day) {
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year. 1 January 2024 becomes month 13 of 2023: the sum is 2549, and
  // 2549 % 7 = 1, a Monday.
  if (month < 3) {
    month += 12;
    --year;
  }
  return (day + 2 * month + 3 * (month + 1) / 5 + year + year / 4 - year / 100 + year / 400 + 1) % 7;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DayOfYear(int year, int month, int day) {
  static constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (month < 1 || month > 12) return day;
  return kBefore[month - 1] + day + (month > 2 && IsLeap(year) ? 1 : 0);
}

}  // namespace

int WeekOfYear(int year, int month, int day) {
  // Adding 6 makes the division round up, so a new week starts on each Sunday: 6 January 2024
  // gives (1 + 6 + 6) / 7 = 1 and 7 January gives 14 / 7 = 2.
  return (Weekday(year, 1, 1) + DayOfYear(year, month, day) + 6) / 7;
}

ScanDate MakeScanDate(int year, int month, int day) { return {year, month, day, WeekOfYear(year, month, day)}; }

ScanSchedule LoadScanSchedule() {
  ScanSchedule schedule;
  platform::RegKey key;
  if (key.Open(platform::RegRoot::CurrentUser, kScanScheduleKey) != platform::kRegSuccess) return schedule;
  uint32_t value = 0;
  if (shell::ReadDword(key, "ScheduleSetting", value)) schedule.command = static_cast<int>(value);
  if (shell::ReadDword(key, "IsChecked", value)) schedule.completed = value == 1;
  std::string text;
  if (shell::ReadText(key, "TimeLastCheck", text, kDateTextBytes)) {
    ScanDate& last = schedule.last;
    // A text that breaks off early has already filled some fields, so anything short of four
    // numbers resets the whole date.
    if (std::sscanf(text.c_str(), "%d-%d-%d-%d", &last.year, &last.month, &last.day, &last.week) != 4) last = {};
  }
  return schedule;
}

bool SaveScanSchedule(const ScanSchedule& schedule) {
  char date[64];
  std::snprintf(date, sizeof date, "%d-%d-%d-%d", schedule.last.year, schedule.last.month, schedule.last.day,
                schedule.last.week);
  return platform::WriteAsOne([&] {
    platform::RegKey key;
    return key.Create(platform::RegRoot::CurrentUser, kScanScheduleKey) == platform::kRegSuccess &&
           shell::WriteDword(key, "ScheduleSetting", schedule.command) &&
           shell::WriteDword(key, "IsChecked", schedule.completed ? 1 : 0) &&
           shell::WriteText(key, "TimeLastCheck", date) == platform::kRegSuccess;
  });
}

bool ScanIsDue(const ScanSchedule& schedule, const ScanDate& today) {
  bool samePeriod = false;
  switch (schedule.command) {
    case kScanEachLogin: return true;
    case kScanDaily: samePeriod = schedule.last.day == today.day; break;
    case kScanWeekly: samePeriod = schedule.last.week == today.week; break;
    case kScanMonthly: samePeriod = schedule.last.month == today.month; break;
    default: return false;
  }
  return !samePeriod || !schedule.completed;
}

bool ScanLibraryAvailable(const std::string&) { return false; }
