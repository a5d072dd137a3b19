#include "quillon/market/settings/UserStocks.h"

#include "platform/CodePage.h"
#include "platform/Process.h"
#include "platform/WholeFile.h"
#include "platform/WriteFault.h"

#include "quillon/market/records/MarketRecords.h"
#include "testing/MarketTestImages.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// A directory without markets, for tests that only read and write list files.
const MarketDirectory& NoMarkets() {
  static const MarketDirectory directory;
  return directory;
}

TEST(UserStocksOpen, CreatesAMissingListFileHoldingOneSpace) {
  const std::string folder = hollis::test::MakeTempDir() + "/program";
  CUserStocks list(folder, NoMarkets());
  ASSERT_TRUE(list.Open(kUserListUserBlocks));
  EXPECT_EQ(list.GetFilePath(), folder + "/config/UserDef.ini");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(platform::ReadWholeFile(list.GetFilePath(), bytes));
  EXPECT_EQ(bytes, std::vector<uint8_t>{' '});
  std::vector<std::string> names = {"stale"};
  EXPECT_FALSE(list.GetBlockNames(names));
  EXPECT_TRUE(names.empty());

  EXPECT_FALSE(list.Open(0x80));
  EXPECT_FALSE(CUserStocks("", NoMarkets()).Open(kUserListIndustries));
  // A config "folder" that is a file cannot be made.
  const std::string blocked = hollis::test::MakeTempDir();
  std::ofstream(blocked + "/config") << "x";
  EXPECT_FALSE(CUserStocks(blocked, NoMarkets()).Open(kUserListIndustries));
}

TEST(UserStocksBlockNames, AddsAWholeGroupEntryAfterEachGroup) {
  struct Case {
    std::vector<std::string> sections;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {{"A-1", "A-2", "B-1"}, {"A-1", "A-2", "A-全部", "B-1", "B-全部"}},
      {{"X", "A-1"}, {"X", "A-1"}},
      {{"A-1", "X", "B-1"}, {"A-1", "X", "B-1"}},
      {{"自选-科技", "自选-银行"}, {"自选-科技", "自选-银行", "自选-全部"}},
  };
  const std::string folder = hollis::test::MakeTempDir();
  for (const Case& c : cases) {
    std::filesystem::create_directories(folder + "/config");
    std::ofstream file(folder + "/config/HANGYE.INI", std::ios::binary | std::ios::trunc);
    for (const std::string& section : c.sections) file << platform::Utf8ToAnsi("[" + section + "]\r\nkey_temp=0,600000;\r\n");
    file.close();
    CUserStocks list(folder, NoMarkets());
    ASSERT_TRUE(list.Open(kUserListIndustries));
    std::vector<std::string> names;
    ASSERT_TRUE(list.GetBlockNames(names));
    EXPECT_EQ(names, c.names) << c.sections.front();
  }
}

// Market 0 of the small test image is loaded (600000, 600001, 600002 in
// class 2, the market's second table); market 1 is not, as before its first initialisation.
class UserListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> image = market_test::SmallMarket();
    ASSERT_EQ(directory.ApplyMarketInit(image.data(), image.size(), folder), MarketInitResult::kRebuilt);
    std::filesystem::create_directories(folder + "/config");
  }

  // Writes a list file as the server or an older program leaves it: ANSI
  // text with CR LF line ends.
  void WriteList(const char* name, const std::string& utf8) {
    std::ofstream(folder + "/config/" + name, std::ios::binary) << platform::Utf8ToAnsi(utf8);
  }
  std::string ReadList(const char* name) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(platform::ReadWholeFile(folder + "/config/" + name, bytes));
    return platform::AnsiToUtf8(std::string(bytes.begin(), bytes.end()));
  }
  StockEntry31 Stock(uint8_t market, uint8_t classCode, const char* code) {
    StockEntry31 stock(market_test::Key(market, classCode, code));
    return stock;
  }
  static std::string Code(const StockEntry31& stock) { return std::string(stock.key.code, 6); }

  const std::string folder = hollis::test::MakeTempDir() + "/program";
  MarketDirectory directory;
};

TEST_F(UserListTest, ReadsSectionsAndWholeGroupsFromAnAnsiFile) {
  WriteList("UserDef.ini",
            "[自选-科技]\r\nkey_temp=0,600000;1,000001;\r\n"
            "[自选-银行]\r\nkey_temp=0,600001;0,600000;\r\n"
            "[持仓]\r\nkey_temp= \r\n");
  CUserStocks list(folder, directory);
  ASSERT_TRUE(list.Open(kUserListUserBlocks));
  std::vector<std::string> group;
  ASSERT_TRUE(list.GetGroupSections("自选", group));
  // The ungrouped last block ends the walk before the group's 全部 entry.
  EXPECT_EQ(group, (std::vector<std::string>{"自选-科技", "自选-银行"}));
  EXPECT_FALSE(list.GetGroupSections("持仓", group));

  ASSERT_TRUE(list.LoadSection("自选-全部"));
  EXPECT_EQ(list.GetEntries(), (std::vector<std::string>{"0,600000", "1,000001", "0,600001"}));
  // The cursor walks the entries and starts again after the last; the
  // stock of the market not yet loaded is not found.
  StockEntry31 stock;
  EXPECT_TRUE(list.GetNextStock(stock));
  EXPECT_EQ(Code(stock), "600000");
  EXPECT_FALSE(list.GetNextStock(stock));
  EXPECT_TRUE(list.GetNextStock(stock));
  EXPECT_EQ(Code(stock), "600001");
  EXPECT_TRUE(list.GetNextStock(stock));
  EXPECT_EQ(Code(stock), "600000");

  // An entry without a market is a code of market 0.
  list.SetEntries({"600002"});
  EXPECT_TRUE(list.GetNextStock(stock));
  EXPECT_EQ(Code(stock), "600002");

  ASSERT_TRUE(list.LoadSection("持仓"));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_FALSE(list.GetNextStock(stock));
  EXPECT_FALSE(list.LoadSection(""));
}

TEST_F(UserListTest, ChangesAreWrittenBackKeepingStocksOfMarketsNotLoaded) {
  WriteList("UserDef.ini", "[自选-科技]\r\nkey_temp=1,000001;0,600000 ;\r\n[其他]\r\nkey_temp=0,600001;\r\n");
  CUserStocks list(folder, directory);
  ASSERT_TRUE(list.Open(kUserListUserBlocks));
  EXPECT_EQ(list.AddStocks(nullptr, 0), CUserStocks::AddResult::kNoList);  // no current section
  ASSERT_TRUE(list.LoadSection("自选-科技"));

  const StockEntry31 added[] = {Stock(0, 2, "600002"), Stock(1, 0, "000001")};
  EXPECT_EQ(list.AddStocks(added, 2), CUserStocks::AddResult::kAdded);
  // The offline stock stays, the known one is written in its normal form,
  // the other block is untouched, and the file stays in the ANSI code page.
  EXPECT_EQ(ReadList("UserDef.ini"),
            "[自选-科技]\r\nkey_temp=1,000001;0,600000;0,600002;\r\n[其他]\r\nkey_temp=0,600001;\r\n");

  // Adding a listed stock adds nothing, but the list is still rewritten.
  WriteList("UserDef.ini", "[自选-科技]\r\nkey_temp=0,600000;\r\n");
  EXPECT_EQ(list.AddStocks(added, 1), CUserStocks::AddResult::kAllListed);
  EXPECT_EQ(ReadList("UserDef.ini"), "[自选-科技]\r\nkey_temp=1,000001;0,600000;0,600002;\r\n");

  // Sorting compares the codes only.
  list.SetEntries({"0,600000", "1,000001"});
  ASSERT_TRUE(list.SortStocks());
  EXPECT_EQ(list.GetEntries(), (std::vector<std::string>{"1,000001", "0,600000"}));

  EXPECT_EQ(list.RemoveStock(Stock(0, 2, "600001")), CUserStocks::RemoveResult::kNotListed);
  ASSERT_EQ(list.RemoveStock(Stock(1, 0, "000001")), CUserStocks::RemoveResult::kRemoved);
  EXPECT_EQ(ReadList("UserDef.ini"), "[自选-科技]\r\nkey_temp=0,600000;\r\n");

  ASSERT_TRUE(list.DeleteSection());
  EXPECT_EQ(list.GetSectionName(), "");
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_FALSE(list.Save());
  std::vector<std::string> names;
  EXPECT_FALSE(list.GetBlockNames(names));
}

// A list that cannot be written says so apart from a stock already listed
// or not listed, and keeps the entries the file holds.
TEST_F(UserListTest, AChangeThatCannotBeSavedIsToldApartAndLeavesTheEntries) {
  WriteList("UserDef.ini", "[自选]\r\nkey_temp=0,600000;0,600001;\r\n");
  CUserStocks list(folder, directory);
  ASSERT_TRUE(list.Open(kUserListUserBlocks));
  ASSERT_TRUE(list.LoadSection("自选"));
  const std::string stored = ReadList("UserDef.ini");
  const std::vector<std::string> entries = list.GetEntries();
  const StockEntry31 added = Stock(0, 2, "600002");
  const platform::WriteFault fault(folder);
  EXPECT_EQ(list.AddStocks(&added, 1), CUserStocks::AddResult::kSaveFailed);
  EXPECT_EQ(list.GetEntries(), entries);
  EXPECT_EQ(ReadList("UserDef.ini"), stored);
  EXPECT_EQ(list.AddToBlock(kUserListUserBlocks, 0, added, true), CUserStocks::AddResult::kSaveFailed);
  ASSERT_TRUE(list.LoadSection("自选"));
  EXPECT_EQ(list.RemoveStock(Stock(0, 2, "600000")), CUserStocks::RemoveResult::kSaveFailed);
  EXPECT_EQ(list.RemoveStock(Stock(0, 2, "600002")), CUserStocks::RemoveResult::kNotListed);
  EXPECT_EQ(list.GetEntries(), entries) << "the first entry stays in its place";
  EXPECT_EQ(ReadList("UserDef.ini"), stored);
}

TEST_F(UserListTest, RenamingRefusesBadAndTakenNames) {
  WriteList("UserDef.ini", "[科技]\r\nkey_temp=0,600000;\r\n[Bank]\r\nkey_temp=0,600001;\r\n");
  CUserStocks list(folder, directory);
  ASSERT_TRUE(list.Open(kUserListUserBlocks));
  ASSERT_TRUE(list.LoadSection("科技"));
  for (const char* name : {"科技", "Bank", "BANK", "", "a[b", "a]b", "a;b", "a=b", "a\nb", "a\rb"}) {
    EXPECT_FALSE(list.RenameSection(name)) << name;
  }
  ASSERT_TRUE(list.RenameSection("自选-科技"));
  EXPECT_EQ(list.GetSectionName(), "自选-科技");
  EXPECT_EQ(list.GetEntries(), std::vector<std::string>{"0,600000"});
  EXPECT_EQ(ReadList("UserDef.ini"), "[Bank]\r\nkey_temp=0,600001;\r\n[自选-科技]\r\nkey_temp=0,600000;\r\n");

  // Only the user's own blocks are renamed.
  WriteList("BLOCKS.INI", "[科技]\r\nkey_temp=0,600000;\r\n");
  ASSERT_TRUE(list.Open(kUserListBlocks));
  ASSERT_TRUE(list.LoadSection("科技"));
  EXPECT_FALSE(list.RenameSection("新"));
}

TEST_F(UserListTest, ListsTheClassAndEveryBlockHoldingAStock) {
  WriteList("HANGYE.INI", "[钢铁]\r\nkey_temp=0,600001;\r\n[银行]\r\nkey_temp=0,600000;0,600001;\r\n");
  WriteList("BLOCKS.INI",
            "[A-1]\r\nkey_temp=0,600001;\r\n[A-2]\r\nkey_temp=0,600000;\r\n"
            "[B-1]\r\nkey_temp=0,600000;1,000001;0,600002;\r\n");
  StockEntry31 stock;
  ASSERT_TRUE(directory.FindStockByCode(stock, "600000", 0));
  const std::vector<BlockOfStock> rows = FindBlocksOf(stock, folder, directory);
  ASSERT_EQ(rows.size(), 4u);
  const BlockOfStock expected[] = {
      {"A股", 3, 0, 1, 0}, {"银行", 2, 4, 1, 0}, {"A-2", 1, 5, 0, 1}, {"B-1", 3, 5, 1, 0}};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].name, expected[i].name);
    EXPECT_EQ(rows[i].count, expected[i].count) << rows[i].name;
    EXPECT_EQ(std::tie(rows[i].tab, rows[i].item, rows[i].subItem),
              std::tie(expected[i].tab, expected[i].item, expected[i].subItem))
        << rows[i].name;
  }
  EXPECT_EQ(BlockPartOfCaption(stock), "600000, 浦发, 沪 ---所属板块");
}

TEST(UserStocksSetFile, UsesAFolderOfTheProgramFolder) {
  const std::string folder = hollis::test::MakeTempDir();
  CUserStocks list(folder, NoMarkets());
  ASSERT_TRUE(list.SetFile("\\config\\sub\\", "my.ini"));
  EXPECT_EQ(list.GetFilePath(), folder + "/config/sub/my.ini");
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/config/sub"));
  EXPECT_FALSE(CUserStocks("", NoMarkets()).SetFile("\\config\\", "my.ini"));
}

TEST(UserStocksNames, RefusesEmptyNamesAndFileSyntax) {
  for (const char* name : {"自选-科技", "a b", "a,b"}) EXPECT_TRUE(IsValidBlockName(name)) << name;
  for (const char* name : {"", "[a", "a]", "a;", "a=b", "a\nb", "a\r"}) EXPECT_FALSE(IsValidBlockName(name)) << name;
}

TEST(UserListMarket, HoldsAnEmptyTableForEachBlockOfItsFile) {
  const std::string folder = hollis::test::MakeTempDir();
  std::filesystem::create_directories(folder + "/config");
  std::ofstream(folder + "/config/BLOCKS.INI") << platform::Utf8ToAnsi("[科技-软件]\r\nkey_temp=0,600001;\r\n[科技-硬件]\r\n");
  MarketDirectory directory;
  ASSERT_TRUE(AddUserListMarket(directory, kUserListBlocks, "板块分类", folder));
  const MarketTable* list = directory.GetMarket(kUserListBlocks);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetName(), "板块分类");
  ASSERT_EQ(list->GetClassCount(), 3);
  EXPECT_EQ(list->GetStockTableAt(2)->GetName(), "科技-全部");
  EXPECT_EQ(list->GetStockTableAt(0)->GetCount(), 0);

  EXPECT_FALSE(AddUserListMarket(directory, 0x84, "x", folder));
  EXPECT_EQ(directory.GetMarket(0x84), nullptr);
}

// A block saved and renamed over and over by a child process that is
// killed in the middle: the two names it takes in turn and the two lists.
const char* const kKilledNames[2] = {"mine", "ours"};
const std::vector<std::string> kKilledLists[2] = {{"1,600000", "0,000001"}, {"0,000002", "1,600036", "0,000003"}};
constexpr int kMostSaves = 100000;

// The child half of the kill test below: says it has started on the pipe
// the parent names, then saves the block's two lists in turn and renames
// the block between the saves until it is killed (or its parent is gone).
TEST(UserStocksChild, SavesUntilKilled) {
  const char* gate = std::getenv("HOLLIS_SAVING_CHILD");
  if (!gate) GTEST_SKIP() << "runs only as the child of UserStocksSave.AKillLeavesTheOldListOrTheNew";
  char folder[4096] = {};
  int ready = -1;
  ASSERT_EQ(std::sscanf(gate, "%d %4095s", &ready, folder), 2);
  const pid_t parent = getppid();
  CUserStocks list(folder, NoMarkets());
  ASSERT_TRUE(list.Open(kUserListUserBlocks));
  ASSERT_TRUE(list.LoadSection(kKilledNames[0]));
  ASSERT_EQ(write(ready, "r", 1), 1);
  int name = 0;
  for (int i = 0; i < kMostSaves && getppid() == parent; ++i) {
    if (i % 2 == 0) {
      list.SetEntries(kKilledLists[(i / 2) % 2]);
      ASSERT_TRUE(list.Save());
    } else {
      name = 1 - name;
      ASSERT_TRUE(list.RenameSection(kKilledNames[name]));
    }
  }
}

// True when `fd` became readable within the time-out and read gives what
// `expectEnd` asks: a byte, or the end of the file.
bool AwaitRead(int fd, bool expectEnd, int timeoutMs) {
  pollfd waiting{fd, POLLIN, 0};
  char byte = 0;
  if (poll(&waiting, 1, timeoutMs) != 1) return false;
  const ssize_t got = read(fd, &byte, 1);
  return expectEnd ? got == 0 : got == 1;
}

// True when `count` files were renamed into the watched folder within the
// time-out (each inotify event is read whole).
bool AwaitRenames(int watch, int count, int timeoutMs) {
  alignas(inotify_event) char buffer[4096];
  pollfd waiting{watch, POLLIN, 0};
  while (count > 0) {
    if (poll(&waiting, 1, timeoutMs) != 1) return false;
    const ssize_t got = read(watch, buffer, sizeof buffer);
    if (got <= 0) return false;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->mask & IN_MOVED_TO) --count;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return true;
}

// Saving a block rewrites its file once: a process killed at any moment
// of its saves and renames leaves the block under one name with the old
// list or the new one, never an emptied block or the block twice. Each
// round lets one more rewrite of the file go by before the kill, so the
// kills fall on every step of a save and of a rename.
TEST(UserStocksSave, AKillLeavesTheOldListOrTheNew) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string folder = hollis::test::MakeTempDir("killed");
    {
      CUserStocks list(folder, NoMarkets());
      ASSERT_TRUE(list.Open(kUserListUserBlocks));
      ASSERT_TRUE(list.SetSectionName(kKilledNames[0]));
      list.SetEntries(kKilledLists[0]);
      ASSERT_TRUE(list.Save());
    }
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, (folder + "/config").c_str(), IN_MOVED_TO), 0);
    // The child inherits the write end only; it closes when the child dies.
    int ready[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    fcntl(ready[1], F_SETFD, 0);
    setenv("HOLLIS_SAVING_CHILD", (std::to_string(ready[1]) + " " + folder).c_str(), 1);
    const std::optional<int> child =
        platform::StartProgramWithId(self, {"--gtest_filter=UserStocksChild.SavesUntilKilled"});
    unsetenv("HOLLIS_SAVING_CHILD");
    close(ready[1]);
    ASSERT_TRUE(child.has_value());
    const bool started = AwaitRead(ready[0], false, 20000);
    const bool rewritten = started && AwaitRenames(watch, round + 1, 20000);
    kill(*child, SIGKILL);
    const bool ended = AwaitRead(ready[0], true, 20000);
    close(ready[0]);
    close(watch);
    ASSERT_TRUE(started && rewritten && ended);

    CUserStocks after(folder, NoMarkets());
    ASSERT_TRUE(after.Open(kUserListUserBlocks));
    std::vector<std::string> names;
    after.GetBlockNames(names);
    ASSERT_EQ(names.size(), 1u) << "the block is under one name";
    EXPECT_TRUE(names[0] == kKilledNames[0] || names[0] == kKilledNames[1]) << names[0];
    ASSERT_TRUE(after.LoadSection(names[0]));
    EXPECT_TRUE(after.GetEntries() == kKilledLists[0] || after.GetEntries() == kKilledLists[1])
        << after.GetCount() << " entries";
  }
}

}  // namespace
