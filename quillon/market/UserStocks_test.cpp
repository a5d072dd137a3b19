/*
 * Runs CUserStocks against real files in temporary folders: first how Open creates files and
 * refuses bad input, then which whole-group entries GetBlockNames adds.
 */
#include "quillon/market/UserStocks.h"

#include "platform/CodePage.h"

#include "quillon/market/MarketRecords.h"
#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(UserStocksOpen, CreatesAMissingListFileHoldingOneSpace) {
  const std::string folder = hollis::test::MakeTempDir() + "/program";
  CUserStocks list(folder);
  ASSERT_TRUE(list.Open(kUserListUserBlocks));
  EXPECT_EQ(list.GetFilePath(), folder + "/config/UserDef.ini");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadWholeFile(list.GetFilePath(), bytes));
  EXPECT_EQ(bytes, std::vector<uint8_t>{' '});
  // The old element shows that names is emptied even when the call returns false.
  std::vector<std::string> names = {"stale"};
  EXPECT_FALSE(list.GetBlockNames(names));
  EXPECT_TRUE(names.empty());

  EXPECT_FALSE(list.Open(0x80));
  EXPECT_FALSE(CUserStocks("").Open(kUserListIndustries));
  // A config "folder" that is a file cannot be made.
  const std::string blocked = hollis::test::MakeTempDir();
  std::ofstream(blocked + "/config") << "x";
  EXPECT_FALSE(CUserStocks(blocked).Open(kUserListIndustries));
}

TEST(UserStocksBlockNames, AddsAWholeGroupEntryAfterEachGroup) {
  struct Case {
    std::vector<std::string> sections;
    std::vector<std::string> names;
  };
  // A name without a dash ends the adding for good: in A-1, X, B-1 it comes before a second group
  // starts, so not even A gets an entry.
  const Case cases[] = {
      {{"A-1", "A-2", "B-1"}, {"A-1", "A-2", "A-全部", "B-1", "B-全部"}},
      {{"X", "A-1"}, {"X", "A-1"}},
      {{"A-1", "X", "B-1"}, {"A-1", "X", "B-1"}},
      {{"自选-科技", "自选-银行"}, {"自选-科技", "自选-银行", "自选-全部"}},
  };
  const std::string folder = hollis::test::MakeTempDir();
  for (const Case& c : cases) {
    std::filesystem::create_directories(folder + "/config");
    // Truncation drops the sections of the previous case, as all cases share one file.
    std::ofstream file(folder + "/config/HANGYE.INI", std::ios::binary | std::ios::trunc);
    // Written in the ANSI code page while the expected names are UTF-8, so the last case also
    // covers the conversion on reading.
    for (const std::string& section : c.sections) file << platform::Utf8ToAnsi("[" + section + "]\r\nkey_temp=0,600000;\r\n");
    file.close();
    CUserStocks list(folder);
    ASSERT_TRUE(list.Open(kUserListIndustries));
    std::vector<std::string> names;
    ASSERT_TRUE(list.GetBlockNames(names));
    EXPECT_EQ(names, c.names) << c.sections.front();
  }
}

}  // namespace
