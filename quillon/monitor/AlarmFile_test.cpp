// The alarm file: values written as the file keeps them and read back as
// the rows show them, bad values refused, the limit of 20 rows, and the
// deletions.
#include "quillon/monitor/AlarmFile.h"

#include "platform/Profile.h"
#include "testing/TestSupport.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace {

using monitor::AlarmRow;
using monitor::CAlarmFile;
using Values = std::array<std::optional<std::string>, monitor::kAlarmTypeCount>;

// The code has 6 characters and the name takes 8 bytes in the code page (four characters of two
// bytes), so a section named by the two splits back into the same code and name on reading.
constexpr char kCode[] = "600001";
constexpr char kName[] = "浦江银行";

struct AlarmFileTest : ::testing::Test {
  std::string folder = hollis::test::MakeTempDir("program");
  std::string path = CAlarmFile::PathOf(folder);
  CAlarmFile file{folder};

  void SetUp() override { std::filesystem::create_directories(folder + "/config"); }
  std::string Stored(const std::string& key, const std::string& section = std::string(kCode) + kName) const {
    return platform::GetPrivateProfileString(section, key, "<none>", path);
  }
};

TEST_F(AlarmFileTest, WritesEachConditionAndReadsItBackAsTheRowsShowIt) {
  // 12.5.3 is taken up to its second point; 5% becomes 5.00%; the volume
  // row shows the text as typed.
  const Values values{"12.5.3", "8", "5%", "3", "5000.7"};
  // All five optionals hold a value, so one pass writes five keys and adds five rows in type
  // order.
  ASSERT_EQ(file.AddOrModify(kCode, kName, values), CAlarmFile::AddResult::kDone);
  EXPECT_EQ(Stored("最新价高于"), "12.50");
  EXPECT_EQ(Stored("最新价低于"), "8.00");
  EXPECT_EQ(Stored("涨幅超过"), "5.00%");
  EXPECT_EQ(Stored("跌幅超过"), "3.00%");
  EXPECT_EQ(Stored("成交量高于"), "5000");
  const std::vector<AlarmRow> shown = {{kCode, kName, "最新价高于", "12.50"}, {kCode, kName, "最新价低于", "8.00"},
                                       {kCode, kName, "涨幅超过", "5.00%"},   {kCode, kName, "跌幅超过", "3.00%"},
                                       {kCode, kName, "成交量高于", "5000.7"}};
  // After writing, a row holds the written text, so the changes still carry their per cent sign
  // here.
  EXPECT_EQ(file.GetRows(), shown);

  // A second object starts without rows, so what it shows after LoadAlarmRows can only come from
  // the file.
  CAlarmFile reopened(folder);
  reopened.LoadAlarmRows();
  // Reading formats the number again: 5.00% comes back as 5.00 without the sign, and the volume
  // typed as 5000.7 comes back as the stored 5000.
  const std::vector<AlarmRow> read = {{kCode, kName, "最新价高于", "12.50"}, {kCode, kName, "最新价低于", "8.00"},
                                      {kCode, kName, "涨幅超过", "5.00"},    {kCode, kName, "跌幅超过", "3.00"},
                                      {kCode, kName, "成交量高于", "5000"}};
  EXPECT_EQ(reopened.GetRows(), read);
}

TEST_F(AlarmFileTest, RefusesValuesThatAreNoNumberAndKeepsTheConditionsBefore) {
  for (const char* bad : {"", "1e3", "-5", "5,5", " 5", "abc"}) EXPECT_FALSE(CAlarmFile::IsValidNumber(bad)) << bad;
  // The check looks at the characters and not at the form of the number, so a lone point and a
  // text with two points pass.
  for (const char* good : {"5", "5.5", "5%", "12.5.3", "."}) EXPECT_TRUE(CAlarmFile::IsValidNumber(good)) << good;

  // The empty second condition is skipped, the third stops the pass, and the valid 300 behind it
  // is not reached.
  const Values values{"10", std::nullopt, "1e3", std::nullopt, "300"};
  EXPECT_EQ(file.AddOrModify(kCode, kName, values), CAlarmFile::AddResult::kInvalid);
  EXPECT_EQ(Stored("最新价高于"), "10.00");
  EXPECT_EQ(Stored("涨幅超过"), "<none>");
  EXPECT_EQ(Stored("成交量高于"), "<none>") << "the conditions after the bad one are not written";
  EXPECT_EQ(file.GetRows().size(), 1u);
  // The values still hold 1e3, yet the result is kNothing: a missing code is noticed before the
  // values are looked at.
  EXPECT_EQ(file.AddOrModify("", kName, values), CAlarmFile::AddResult::kNothing);
}

TEST_F(AlarmFileTest, TheSameConditionTwiceModifiesItsRowAndKey) {
  ASSERT_EQ(file.AddOrModify(kCode, kName, {"10"}), CAlarmFile::AddResult::kDone);
  ASSERT_EQ(file.AddOrModify(kCode, kName, {"11"}), CAlarmFile::AddResult::kDone);
  ASSERT_EQ(file.GetRows().size(), 1u);
  EXPECT_EQ(file.GetRows()[0].value, "11.00");
  EXPECT_EQ(Stored("最新价高于"), "11.00");
  // Counts the keys in the file, as a second key of the same type would not show in the text
  // Stored returns.
  EXPECT_EQ(platform::GetPrivateProfileKeyNames(std::string(kCode) + kName, path).size(), 1u);
}

TEST_F(AlarmFileTest, TheLimitIsLookedAtOnceBeforeThePass) {
  for (int n = 0; n < 19; ++n)
    ASSERT_EQ(file.AddOrModify(std::to_string(600100 + n), kName, {"1"}), CAlarmFile::AddResult::kDone);
  // There are 19 rows before this pass, which is below 20, so all five conditions go in and the
  // list ends at 24.
  EXPECT_EQ(file.AddOrModify(kCode, kName, {"1", "2", "3", "4", "5"}), CAlarmFile::AddResult::kDone);
  EXPECT_EQ(file.GetRows().size(), 24u);
  EXPECT_EQ(file.AddOrModify("600999", kName, {"1"}), CAlarmFile::AddResult::kTooMany);
  EXPECT_EQ(Stored("最新价高于", std::string("600999") + kName), "<none>");
}

TEST_F(AlarmFileTest, DeletesKeysOneByOneAndTheWholeFile) {
  ASSERT_EQ(file.AddOrModify(kCode, kName, {"10", "8"}), CAlarmFile::AddResult::kDone);
  // Deleting row 0 moves the price-below row up, so the next call with row 0 deletes the stock's
  // other alarm.
  EXPECT_EQ(file.DeleteAlarmRow(0), CAlarmFile::DeleteResult::kKept) << "the stock still has an alarm";
  EXPECT_EQ(Stored("最新价高于"), "<none>");
  EXPECT_EQ(file.DeleteAlarmRow(0), CAlarmFile::DeleteResult::kGone);
  EXPECT_TRUE(file.GetRows().empty());
  EXPECT_EQ(file.DeleteAlarmRow(0), CAlarmFile::DeleteResult::kNoRow);

  ASSERT_EQ(file.AddOrModify(kCode, kName, {"10"}), CAlarmFile::AddResult::kDone);
  EXPECT_TRUE(file.DeleteAll());
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(file.GetRows().empty());
  EXPECT_TRUE(file.DeleteAll());  // a missing file is no failure
  file.LoadAlarmRows();
  EXPECT_TRUE(file.GetRows().empty());
}

}  // namespace
