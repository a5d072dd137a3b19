// The list operations on a temporary program folder: classes made,
// renamed, sorted and deleted, the back-up and restore of the user-stock
// file, and the older editions' lists read from their ini files.
#include "quillon/monitor/OldEditionLists.h"
#include "quillon/monitor/UserStockClasses.h"

#include "platform/CodePage.h"
#include "platform/Registry.h"
#include "testing/DemoShares.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace monitor;

struct ListContext : hollis::test::DemoShares {
  std::string Code(int i) const { return std::string(shares[static_cast<size_t>(i)].key.code, 6); }
};

// LoadClass makes the class current, so a call here also changes what a later SaveClass,
// RenameClass or DeleteClass of the same object acts on.
std::vector<std::string> EntriesOf(UserStockClasses& classes, const std::string& name) {
  std::vector<std::string> entries;
  for (const StockEntry31& stock : classes.LoadClass(name)) entries.push_back(UserListEntry(stock));
  return entries;
}

TEST(UserStockClasses, CreateRenameSortDeleteOnTheUserStockFile) {
  ListContext c;
  UserStockClasses classes(131, c.directory, c.folder);
  ASSERT_TRUE(classes.Open());
  EXPECT_TRUE(classes.GetClassNames().empty());
  EXPECT_FALSE(classes.CreateClass("a]b")) << "a name that would break the file";
  ASSERT_TRUE(classes.CreateClass("甲"));
  // Share 2 goes before share 0, so the sort below has an order to change.
  ASSERT_TRUE(classes.SaveClass({c.shares[2], c.shares[0]}));
  ASSERT_TRUE(classes.CreateClass("组-乙"));
  ASSERT_TRUE(classes.SaveClass({c.shares[1]}));
  EXPECT_EQ(classes.GetClassNames(), (std::vector<std::string>{"甲", "组-乙"}));

  classes.LoadClass("甲");
  EXPECT_FALSE(classes.RenameClass("组-乙")) << "another class's name";
  ASSERT_TRUE(classes.RenameClass("丙"));
  EXPECT_EQ(classes.GetClassNames(), (std::vector<std::string>{"组-乙", "丙"}));
  EXPECT_EQ(EntriesOf(classes, "丙"), (std::vector<std::string>{UserListEntry(c.shares[2]), UserListEntry(c.shares[0])}));

  // Sorts through an object of its own; EntriesOf then loads the class again, so classes sees the
  // new order.
  ASSERT_TRUE(SortAllUserStocks(c.folder, c.directory));
  EXPECT_EQ(EntriesOf(classes, "丙"), (std::vector<std::string>{UserListEntry(c.shares[0]), UserListEntry(c.shares[2])}));

  // EntriesOf left the renamed class current; without this load DeleteClass would delete that one.
  classes.LoadClass("组-乙");
  ASSERT_TRUE(classes.DeleteClass());
  EXPECT_EQ(classes.GetClassNames(), std::vector<std::string>{"丙"});
}

TEST(UserStockClasses, BackupAndRestoreRoundTripAndRestoreRefusesWhatIsNoListFile) {
  ListContext c;
  UserStockClasses classes(131, c.directory, c.folder);
  ASSERT_TRUE(classes.Open());
  ASSERT_TRUE(classes.CreateClass("甲"));
  ASSERT_TRUE(classes.SaveClass({c.shares[0], c.shares[1]}));
  const std::string original = hollis::test::ReadFile(UserStockFilePath(c.folder));
  const std::string backup = hollis::test::MakeTempDir("chosen") + "/我的备份.ini";
  hollis::test::WriteFile(backup, "old contents");

  ASSERT_TRUE(BackupUserStocks(c.folder, backup));
  EXPECT_EQ(hollis::test::ReadFile(backup), original) << "the back-up replaces the chosen file";
  classes.LoadClass("甲");
  ASSERT_TRUE(classes.DeleteClass());
  // Shows that the deletion changed the file; otherwise the comparison after the restore would
  // pass even if nothing was restored.
  ASSERT_NE(hollis::test::ReadFile(UserStockFilePath(c.folder)), original);
  ASSERT_TRUE(RestoreUserStocks(c.folder, backup));
  EXPECT_EQ(hollis::test::ReadFile(UserStockFilePath(c.folder)), original);

  const std::string binary = hollis::test::MakeTempDir("chosen") + "/list.ini";
  // The length 24 has to be given: 22 characters of text, the NUL and one more byte. Without it
  // the string would end before the NUL and be plain text.
  hollis::test::WriteFile(binary, std::string("[a]\nkey_temp=0,600000;\0\x01", 24));
  // A file with a NUL, a folder and a path that does not exist; the user-stock file has to stay
  // the same after each.
  for (const std::string& bad : {binary, hollis::test::MakeTempDir("folder"), binary + ".missing"}) {
    EXPECT_FALSE(RestoreUserStocks(c.folder, bad)) << bad;
    EXPECT_EQ(hollis::test::ReadFile(UserStockFilePath(c.folder)), original) << bad;
  }
  EXPECT_FALSE(BackupUserStocks(hollis::test::MakeTempDir("empty"), backup + "2")) << "no user-stock file to copy";
}

TEST(UserStockClasses, OldEntriesAreFoundByMarketCodeOrNameAndCounted) {
  ListContext c;
  const StockEntry31 other = c.directory.GetStockTable(1, c.first.key.classCode)->GetStocks().front();
  const std::string otherCode(other.key.code, 6);
  const std::string name = platform::AnsiToUtf8(FixedFieldText(c.shares[4].name, sizeof c.shares[4].name));
  // A null stock marks an entry that must not be found. The one ending in x fails the six-digit
  // test and falls through to the name search, which must find nothing either.
  const struct {
    std::string entry;
    const StockEntry31* stock;
  } cases[] = {
      {"sh" + c.Code(0), &c.shares[0]}, {" SZ" + otherCode, &other}, {"1," + otherCode, &other},
      {c.Code(3), &c.shares[3]},        {name, &c.shares[4]},        {"SZ" + c.Code(0) + "x", nullptr},
      {"999999", nullptr},              {"", nullptr},
  };
  for (const auto& test : cases) {
    StockEntry31 found;
    EXPECT_EQ(FindOldEntryStock(c.directory, test.entry, found), test.stock != nullptr) << test.entry;
    if (test.stock) {
      EXPECT_TRUE(StockKey::IsEqual(found.key, test.stock->key)) << test.entry;
    }
  }

  UserStockClasses classes(131, c.directory, c.folder);
  ASSERT_TRUE(classes.Open());
  ASSERT_TRUE(classes.CreateClass("甲"));
  ASSERT_TRUE(classes.SaveClass({c.shares[0]}));
  // Share 0 is already held, share 3 is added, 999999 fails, share 3 again counts as present, and
  // the name adds share 4. So 2 present, 2 converted and 1 failed make up the 5.
  const ImportCount count = classes.AddOldEntries({"SH" + c.Code(0), c.Code(3), "999999", c.Code(3), name});
  EXPECT_EQ(count.total, 5);
  EXPECT_EQ(count.present, 2) << "the class's stock, and a stock the list names twice";
  EXPECT_EQ(count.converted, 2);
  EXPECT_EQ(count.failed, std::vector<std::string>{"999999"});
  EXPECT_EQ(EntriesOf(classes, "甲"), (std::vector<std::string>{UserListEntry(c.shares[0]), UserListEntry(c.shares[3]),
                                                                 UserListEntry(c.shares[4])}));
  EXPECT_EQ(ImportReport("甲", count),
            "[甲]共5只自选股.\n其中2只原来已经存在.\n 2只转换成功, 1只转换失败.\n转换失败的自选股:[999999].");
  EXPECT_EQ(ImportReport("乙", {3, 0, 3, {}}), "[乙]共3只自选股.\n 3只转换成功, 0只转换失败.\n");
}

// The older editions' folders as the registry names them, with their
// files in the ANSI code page.
class OldEditionListsTest : public ::testing::Test {
 protected:
  // A failed ASSERT here leaves only this helper, not the test that called it.
  static void Install(const char* key, const std::string& path) {
    platform::RegKey opened;
    ASSERT_EQ(opened.Create(platform::RegRoot::CurrentUser, key), platform::kRegSuccess);
    ASSERT_EQ(opened.SetStringValue("path", path), platform::kRegSuccess);
  }
  static void Write(const std::string& path, const std::string& text) {
    hollis::test::WriteFile(path, platform::Utf8ToAnsi(text));
  }
  // The first check expects no installed edition, so keys left by an earlier run are removed. The
  // results are not checked, as the key may be absent.
  void SetUp() override {
    platform::RegKey software;
    software.Create(platform::RegRoot::CurrentUser, "Software");
    software.RecurseDeleteKey("Tavrin");
  }
  std::string folder = hollis::test::MakeTempDir("old");
};

TEST_F(OldEditionListsTest, EachEditionReadsItsListsOrSaysWhatIsMissing) {
  EXPECT_EQ(ReadOldLists(OldEdition::kStandardStocks).result, OldListsResult::kNotInstalled);
  // The standard edition's path is a folder; its files lie inside it.
  Install("SoftWare\\Tavrin\\Skyrow", folder);
  // The path is known but the file is not there yet; the result still names the file that was
  // looked for.
  const OldLists missing = ReadOldLists(OldEdition::kStandardStocks);
  EXPECT_EQ(missing.result, OldListsResult::kNoFile);
  EXPECT_EQ(missing.filePath, folder + "/StocksUserdef.ini");

  Write(folder + "/StocksUserdef.ini", "[自选股]\nSH600000=1\n000001=1\n");
  // [Block] maps a block name to the section with its stocks. B2 has no section, so that block
  // comes back as an empty list instead of being dropped.
  Write(folder + "/StocksBlock.ini", "[Block]\n科技=B1\n空板块=B2\n[B1]\n1=SH600001\n2=深发展\n");
  const OldLists stocks = ReadOldLists(OldEdition::kStandardStocks);
  ASSERT_EQ(stocks.result, OldListsResult::kRead);
  ASSERT_EQ(stocks.lists.size(), 1u);
  EXPECT_EQ(stocks.lists[0].entries, (std::vector<std::string>{"SH600000", "000001"}));
  const OldLists blocks = ReadOldLists(OldEdition::kStandardBlocks);
  ASSERT_EQ(blocks.lists.size(), 2u);
  EXPECT_EQ(blocks.lists[0].name, "科技");
  EXPECT_EQ(blocks.lists[0].entries, (std::vector<std::string>{"SH600001", "深发展"}));
  EXPECT_TRUE(blocks.lists[1].entries.empty());

  // The file is there with its section but without entries, which gives a different result from a
  // missing file.
  Write(folder + "/StocksUserdef.ini", "[自选股]\n");
  EXPECT_EQ(ReadOldLists(OldEdition::kStandardStocks).result, OldListsResult::kNoList);

  // The professional edition's path ends in its separator.
  Install("SoftWare\\Tavrin\\Hollis", folder + "\\");
  std::filesystem::create_directories(folder + "/ini");
  // The first key lists the names of the lists; each name is then a key whose value holds the
  // entries. Blanks around a name are trimmed and the comma at the end adds no third list.
  Write(folder + "/ini/Blocks.Ini", "[板块基本信息]\n自选=我的, 关注 ,\n我的=SH600000,000002\n关注=\n");
  const OldLists professional = ReadOldLists(OldEdition::kProfessional);
  ASSERT_EQ(professional.result, OldListsResult::kRead);
  // The backslash at the end of the stored path must not show up as a second separator.
  EXPECT_EQ(professional.filePath, folder + "/ini/Blocks.Ini");
  ASSERT_EQ(professional.lists.size(), 2u);
  EXPECT_EQ(professional.lists[0].entries, (std::vector<std::string>{"SH600000", "000002"}));
  EXPECT_EQ(professional.lists[1].name, "关注");
  EXPECT_TRUE(professional.lists[1].entries.empty());
}

}  // namespace
