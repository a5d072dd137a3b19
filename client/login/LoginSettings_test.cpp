/*
 * Tests the texts, the proxy rule and the trade-server list directly, then puts the stored lists
 * through killed, concurrent and cut-short saves. A StoredList pairs a save of version 0 or 1 with
 * a reading as one text; Versions() stores both and returns their texts. The later tests save
 * again under trouble and compare what is read with these texts, so a mixture of two lists shows
 * up as a text that is neither.
 */
#include "client/login/LoginSettings.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <sstream>

#include "client/login/LoginStore.h"
#include "common/RegValues.h"
#include "testing/RegistryFixture.h"
#include "testing/SavingChild.h"
#include "testing/TestSupport.h"

namespace {

TEST(LoginSettings, ListLinesAndTheSelectionAfterARemoval) {
  EXPECT_EQ(TradeServerLine(MakeTradeEntry("主站", "10.0.0.1", 7001, 0, 1)), "主站(10.0.0.1,7001)");
  EXPECT_EQ(TradeServerLine(MakeTradeEntry("mine", "10.0.0.2", 80)), "[*]mine(10.0.0.2,80)");
  EXPECT_EQ(PresetAccountLine({"800100000001", 2}), "800100000001(上海Ａ股)");
  // {3, 3, 2}: the last of four rows went, so min(3, 3 - 1) = 2. {0, 0, -1}: the only row went.
  struct Case {
    int removed, left, selected;
  } cases[] = {{1, 3, 1}, {3, 3, 2}, {0, 0, -1}};
  for (const Case& c : cases) EXPECT_EQ(SelectionAfterRemoval(c.removed, c.left), c.selected) << c.removed;
}

TEST(LoginSettings, AProxyInUseNeedsAnAddressAndAPort) {
  // Type 0 is accepted with everything empty; the other types need both fields, and the address is
  // looked at first.
  struct Case {
    int type;
    const char* ip;
    int port;
    const char* refusal;
  } cases[] = {
      {0, "", 0, nullptr},
      {2, "", 1080, "SOCKS代理服务器IP地址不能为空!"},
      {3, "proxy", 0, "SOCKS代理服务器端口不能为0!"},
      {1, "proxy", 1080, nullptr},
  };
  for (const Case& c : cases) {
    shell::ProxySettings proxy;
    proxy.type = c.type;
    proxy.ip = c.ip;
    proxy.port = c.port;
    const char* refusal = CheckProxy(proxy);
    // Compared as strings, with null turned into an empty one, since EXPECT_EQ on two char
    // pointers would compare the addresses.
    EXPECT_EQ(refusal ? std::string(refusal) : "", c.refusal ? std::string(c.refusal) : "") << c.type;
  }
}

using TradeServerListTest = hollis::test::RegistryFixture;

// "hidden" has a flag other than 0 and own1 has port 0, so the list is a, own0, own2.
TEST_F(TradeServerListTest, VisibleEntriesThenTheUsersOwnSites) {
  const std::vector<TradeEntryRecord> entries = {MakeTradeEntry("a", "10.0.0.1", 1), MakeTradeEntry("hidden", "h", 2, 1)};
  platform::RegKey key = Key(shell::kJySvr1Key);
  ASSERT_EQ(key.SetDWORDValue("TransEntryCount", 3), platform::kRegSuccess);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(key.SetStringValue(RegValueName("Name", i), "own" + std::to_string(i)), platform::kRegSuccess);
    ASSERT_EQ(key.SetStringValue(RegValueName("Ip", i), "10.0.1." + std::to_string(i)), platform::kRegSuccess);
    // Port 0 is left out.
    ASSERT_EQ(key.SetDWORDValue(RegValueName("Port", i), i == 1 ? 0 : 8000 + i), platform::kRegSuccess);
  }
  bool read = false;
  const std::vector<TradeEntryRecord> list = LoadTradeServerList(entries, read);
  EXPECT_TRUE(read);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(EntryName(list[0]), "a");
  EXPECT_EQ(list[0].builtIn, 1);
  EXPECT_EQ(EntryName(list[2]), "own2");
  EXPECT_EQ(list[2].builtIn, 0);
  EXPECT_EQ(OwnSiteCount(list), 2u);
}

// A list the settings sheet stores, in two versions that differ in every
// value (and in length, where it has one), and how it reads back as one text.
struct StoredList {
  const char* name;
  std::function<bool(int version)> save;
  std::function<std::string()> read;
};

std::vector<StoredList> StoredLists() {
  return {
      {"preset accounts",
       [](int version) {
         shell::UserAccounts accounts;
         accounts.currentSel = version ? 3 : 0;
         for (int i = 0; i < (version ? 4 : 2); ++i)
           accounts.accounts.push_back({std::to_string(version * 100 + i), version + i});
         return shell::SaveUserAccounts(accounts);
       },
       [] {
         shell::UserAccounts accounts;
         shell::LoadUserAccounts(accounts);
         std::ostringstream text;
         text << accounts.currentSel;
         for (const shell::UserAccount& account : accounts.accounts) text << ' ' << PresetAccountLine(account);
         return text.str();
       }},
      {"trade servers",
       [](int version) {
         std::vector<TradeEntryRecord> list;
         // Version 0 has ports 7000 and 7001, version 1 has 7100 to 7103, so a site tells which
         // version it is from.
         for (int i = 0; i < (version ? 4 : 2); ++i) {
           const std::string number = std::to_string(version * 100 + i);
           list.push_back(MakeTradeEntry("站" + number, "10.0.0." + number, 7000 + version * 100 + i));
         }
         return shell::SaveTradeServers(list, version ? 3 : 1, version);
       },
       [] {
         std::ostringstream text;
         bool read = false;
         for (const TradeEntryRecord& entry : LoadTradeServerList({}, read)) text << TradeServerLine(entry) << ' ';
         // read is set by the time the loop starts, as the whole list is loaded first. A failed
         // reading adds a word that a good one does not have, so it is not taken for a short list.
         if (!read) text << "unread";
         return text.str();
       }},
      {"interface settings",
       [](int version) {
         // All eight values differ between the versions, so a single value left from the other
         // save changes the text.
         return shell::SaveInterfaceSettings(version ? shell::InterfaceSettings{30, 0, 1, 4, 3, 1, 1, 1}
                                              : shell::InterfaceSettings{1, 1, 0, 0, 0, 0, 0, 0});
       },
       [] {
         shell::TradeSettings trade;
         shell::InterfaceSettings ui;
         shell::LoadTradeSettings(trade, ui, 0);
         std::ostringstream text;
         text << ui.lockTime << ' ' << ui.exitType << ' ' << ui.openNum << ' ' << ui.interfacePos << ' '
              << ui.startFunId << ' ' << ui.showName << ' ' << ui.softKeyPad << ' ' << ui.disableQmvTAuto;
         return text.str();
       }},
      {"proxy",
       [](int version) {
         return shell::SaveProxySettings(version ? shell::ProxySettings{3, "10.2.2.2", 8080, 0, "userB", "pwdB"}
                                          : shell::ProxySettings{2, "10.1.1.1", 1080, 1, "userA", "pwdA"});
       },
       [] {
         shell::ProxySettings proxy;
         shell::LoadProxySettings(proxy);
         std::ostringstream text;
         text << proxy.type << ' ' << proxy.ip << ' ' << proxy.port << ' ' << proxy.socksCheck5 << ' ' << proxy.user
              << ' ' << proxy.password;
         return text.str();
       }},
  };
}

using hollis::test::SavingChild;
using SavedListsTest = hollis::test::RegistryFixture;

// The texts of the two versions, stored and read here; version 0 stays stored.
std::array<std::string, 2> Versions(const StoredList& list) {
  std::array<std::string, 2> texts;
  // Version 1 goes first because the tests then save over a stored version 0; each text lands at
  // its version's index.
  for (int version : {1, 0}) {
    list.save(version);
    texts[version] = list.read();
  }
  return texts;
}

bool IsOneOf(const std::string& text, const std::array<std::string, 2>& versions) {
  return text == versions[0] || text == versions[1];
}

TEST_F(SavedListsTest, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewListWhole) {
  for (const StoredList& list : StoredLists()) {
    const std::array<std::string, 2> versions = Versions(list);
    // With equal texts a reading could not tell the old list from the new one.
    ASSERT_NE(versions[0], versions[1]) << list.name;
    EXPECT_EQ(hollis::test::ReadingsAfterKills(list.save, list.read, versions), "") << list.name;
  }
}

TEST_F(SavedListsTest, AReaderBesideASavingProcessSeesOnlyWholeLists) {
  for (const StoredList& list : StoredLists()) {
    const std::array<std::string, 2> versions = Versions(list);
    SavingChild child(list.save);
    // The reading starts only once the child has saved, so that the two really run side by side.
    ASSERT_TRUE(child.AwaitSaves(1)) << list.name;
    for (int reading = 0; reading < 300; ++reading) {
      const std::string stored = list.read();
      ASSERT_TRUE(IsOneOf(stored, versions)) << list.name << ", reading " << reading << ": " << stored;
    }
    // Asked after the readings, to show they were not made beside a child that had stopped.
    EXPECT_TRUE(child.AwaitSaves(2)) << list.name << ": the other process went on saving";
  }
}

// Saves version 1 in a child process that may grow no file by more than
// `pages` pages of the store (a change of a few values takes one page);
// whether the save reported success. A save that succeeds has stored the new
// list whole, one that fails has left the old one: never a part of each.
bool SavedWithRoomFor(const StoredList& list, int pages) {
  struct stat log {};
  // Without a write-ahead log there is no size to build the limit on, and the result is false. The
  // caller runs Versions() first, so saves have gone before.
  if (stat((platform::RegistryFilePath() + "-wal").c_str(), &log) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    // A write past the size limit raises SIGXFSZ, which would end the child; with the signal
    // ignored the write fails with EFBIG and the save can report it.
    signal(SIGXFSZ, SIG_IGN);
    // A frame of SQLite's write-ahead log is a 24-byte header and the page, here 4096 bytes. With
    // pages = 1 the log may grow by 4121 bytes, one frame and a spare byte; with pages = 0 it may
    // not grow.
    const rlim_t size = static_cast<rlim_t>(log.st_size) + static_cast<rlim_t>(pages) * (4096 + 24 + 1);
    const rlimit limit{size, size};
    setrlimit(RLIMIT_FSIZE, &limit);
    // _exit skips the exit handlers and buffered output that fork copied from the parent; only the
    // status goes back.
    _exit(list.save(1) ? 0 : 1);
  }
  int status = 0;
  // A failed fork, a child ended by a signal and an exit status other than 0 all count as not
  // saved.
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SavedListsTest, ASaveTheStoreTakesOnlyInPartIsReportedAndLeavesTheOldList) {
  // A fresh store, whose log only grows while the test runs: a log that
  // starts over after a checkpoint would be rewritten within its size.
  const std::string shared = platform::RegistryFilePath();
  setenv("HOLLIS_REGISTRY", (hollis::test::MakeTempDir("growing") + "/registry.sqlite").c_str(), 1);
  for (const StoredList& list : StoredLists()) {
    for (const int pages : {0, 1}) {
      // Run again for each page count, as the save before may have left version 1 stored.
      const std::array<std::string, 2> versions = Versions(list);
      const bool saved = SavedWithRoomFor(list, pages);
      EXPECT_EQ(list.read(), versions[saved ? 1 : 0]) << list.name << ", " << pages << " pages"
                                                        << (saved ? ", reported saved" : ", reported failed");
      // With one page the save may go either way and is only held to the list it leaves; with none
      // it has to fail.
      if (pages == 0) {
        EXPECT_FALSE(saved) << list.name << ": nothing could be stored";
      }
    }
  }
  // The loop uses only EXPECT checks, which do not return, so the shared path is put back for the
  // tests that follow.
  setenv("HOLLIS_REGISTRY", shared.c_str(), 1);
}

}  // namespace
