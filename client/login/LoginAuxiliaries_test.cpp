// The verification code count, the scan schedule and the protected account.
#include <gtest/gtest.h>


#include "client/login/ProtectedAccount.h"
#include "client/login/ScanSchedule.h"
#include "client/login/WrongCodeCounter.h"
#include "platform/Profile.h"
#include "testing/RegistryFixture.h"
#include "testing/TestSupport.h"

namespace {

// An empty entry is not counted, and a right one does not reset the count: four wrong codes, a
// right one and one more wrong code still make five.
TEST(WrongCodeCounter, TheFifthWrongCodeEndsTheLogin) {
  VerificationCode code;
  // Five characters are copied so that the terminating zero comes along.
  std::copy_n("1234", 5, code.code);
  WrongCodeCounter counter;
  EXPECT_EQ(counter.Check("", code), WrongCodeCounter::Result::Empty);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(counter.Check("123", code), WrongCodeCounter::Result::Wrong);
  EXPECT_EQ(counter.Check("1234", code), WrongCodeCounter::Result::Right);
  // The leading space is not trimmed, so this counts as the fifth wrong code.
  EXPECT_EQ(counter.Check(" 1234", code), WrongCodeCounter::Result::TooMany);
  EXPECT_EQ(counter.Count(), 5);
}

// Weeks start on Sunday and week 1 is the one holding January 1, however short. In 2026 that
// leaves it three days, Thursday to Saturday. ISO week numbers differ from these.
TEST(ScanSchedule, WeekNumbers) {
  EXPECT_EQ(WeekOfYear(2026, 1, 1), 1);   // a Thursday
  EXPECT_EQ(WeekOfYear(2026, 1, 3), 1);   // Saturday
  EXPECT_EQ(WeekOfYear(2026, 1, 4), 2);   // Sunday starts week 2
  EXPECT_EQ(WeekOfYear(2024, 12, 31), 53);
}

TEST(ScanSchedule, WhenAScanIsDue) {
  // This date is in week 51, as is 2025-12-17, which is why the weekly case is not due although a
  // year has passed. An unknown command such as 12345 is never due.
  const ScanDate today = MakeScanDate(2026, 12, 16);
  struct Case {
    int command;
    ScanDate last;
    bool completed;
    bool due;
  } cases[] = {
      {kScanEachLogin, today, true, true},
      {kScanNever, {}, false, false},
      {12345, {}, false, false},
      {kScanDaily, MakeScanDate(2026, 11, 16), true, false},  // same day of another month
      {kScanDaily, MakeScanDate(2026, 12, 15), true, true},
      {kScanDaily, today, false, true},                       // stopped last time
      {kScanWeekly, MakeScanDate(2025, 12, 17), true, false}, // week only, not year
      {kScanMonthly, MakeScanDate(2026, 11, 16), true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScanIsDue({c.command, c.completed, c.last}, today), c.due) << c.command << " " << c.last.day;
  }
}

using ScanScheduleStore = hollis::test::RegistryFixture;

TEST_F(ScanScheduleStore, RoundTripsAndTheLibraryIsMissing) {
  // With nothing stored yet, the command loads as 0.
  EXPECT_EQ(LoadScanSchedule().command, 0);
  ASSERT_TRUE(SaveScanSchedule({kScanWeekly, true, MakeScanDate(2026, 12, 16)}));
  // The week is stored as a fourth part behind the date.
  EXPECT_EQ(Raw(kScanScheduleKey, "TimeLastCheck"), "2026-12-16-51");
  const ScanSchedule loaded = LoadScanSchedule();
  EXPECT_EQ(loaded.command, kScanWeekly);
  EXPECT_TRUE(loaded.completed);
  EXPECT_EQ(loaded.last.week, 51);
  EXPECT_FALSE(ScanLibraryAvailable(hollis::test::MakeTempDir()));
}

TEST(ProtectedAccount, ReadFromClientIni) {
  const std::string folder = hollis::test::MakeTempDir();
  const std::string ini = folder + "/" + kClientIniName;
  // Without an ini file the account counts as unprotected.
  EXPECT_FALSE(LoadProtectedAccount(folder).protect);
  // The stored account has 23 digits and loads as its first 19.
  ASSERT_TRUE(platform::WritePrivateProfileString("配置", "账号", "12345678901234567890123", ini));
  // Type 9 is out of range and loads as login mode 0.
  ASSERT_TRUE(platform::WritePrivateProfileString("配置", "账号类型", "9", ini));
  ASSERT_TRUE(SaveProtectedFlag(folder, true));
  const ProtectedAccount loaded = LoadProtectedAccount(folder);
  EXPECT_TRUE(loaded.protect);
  EXPECT_EQ(loaded.account, "1234567890123456789");
  EXPECT_EQ(loaded.loginMode, 0);
}

// An account is identified by number and mode together, so the same number under mode 1 is a new
// entry. The selection ends on it: index 2 of three.
TEST(ProtectedAccount, AnAccountIsRememberedOnce) {
  shell::UserAccounts accounts;
  accounts.accounts.push_back({"1111", 0});
  EXPECT_TRUE(RememberAccount(accounts, "800100000001", 0));
  EXPECT_FALSE(RememberAccount(accounts, "800100000001", 0));
  EXPECT_TRUE(RememberAccount(accounts, "800100000001", 1));
  EXPECT_EQ(accounts.accounts.size(), 3u);
  EXPECT_EQ(accounts.currentSel, 2);
}

}  // namespace
