// The schedule of the trojan scan before a login, under JySvr:
// ScheduleSetting (the menu command chosen), IsChecked (1 when the last
// scan ran to its end) and TimeLastCheck ("year-month-day-week", written
// without terminating zero).
//
// The outside anti-virus library is not on this system: its stand-in
// reports it missing, and the login hides its scan controls, as it does
// wherever the library is not installed.
#pragma once

#include <string>
#include "platform/RegistryKeys.h"

inline constexpr const char* kScanScheduleKey = platform::kTradeKey;

// Menu commands of the schedule pop-up.
enum ScanScheduleCommand : int {
  kScanNever = 32814,
  kScanEachLogin = 32815,
  kScanDaily = 32816,
  kScanWeekly = 32817,
  kScanMonthly = 32818,
};

struct ScanDate {
  int year = 0, month = 0, day = 0, week = 0;
};

struct ScanSchedule {
  int command = 0;
  bool completed = false;
  ScanDate last;
};

// The week of the year: (weekday of 1 January + day of the year + 6) / 7,
// the day of the year from 1 and the weekday from 0 (Sunday).
int WeekOfYear(int year, int month, int day);
ScanDate MakeScanDate(int year, int month, int day);

ScanSchedule LoadScanSchedule();
[[nodiscard]] bool SaveScanSchedule(const ScanSchedule& schedule);

// Whether the login scans today: each login; daily, weekly and monthly
// when the stored day, week or month differs or the last scan was stopped.
bool ScanIsDue(const ScanSchedule& schedule, const ScanDate& today);

// The anti-virus library of the program folder; the stand-in has none.
bool ScanLibraryAvailable(const std::string& programFolder);
