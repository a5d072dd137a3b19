// The version check and what the frame does with each fixed file and
// notice reply.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/CodePage.h"
#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/MarketRecords.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/shell/FixedFiles.h"
#include "testing/TestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Counts the calls; shows is the answer to an offer, so a test can play a frame that has no dialog
// to show.
struct FakeOffer : shell::UpgradeOffer {
  virtual ~FakeOffer() = default;
  bool shows = true;
  int offers = 0;
  int continues = 0;
  bool OfferUpgrade(const shell::CInfomation&) override {
    ++offers;
    return shows;
  }
  void ContinueUpgrade() override { ++continues; }
};

// The local version file lies in the program folder and received files lie in Up below it.
// CheckVersion compares the two, so a test sets up both sides before it calls.
class VersionTest : public ::testing::Test {
 protected:
  void WriteLocal(int version) {
    hollis::test::WriteFile(folder + "/VERSION.INI", "[Version]\r\nversion=" + std::to_string(version) + "\r\n");
  }
  // Received files are in the ANSI code page, so the UTF-8 literals of the tests are converted
  // before they are written.
  void WriteReceived(const std::string& name, const std::string& text) {
    hollis::test::WriteFile(folder + "/Up/" + name, platform::Utf8ToAnsi(text));
  }
  std::string folder = hollis::test::MakeTempDir("program");
  FakeOffer offer;
  // Built from folder and offer, so it has to be declared after both.
  shell::CInfomation info{folder, offer};
};

TEST_F(VersionTest, NewerVersionListsItsPlainFilesAndIsOffered) {
  WriteLocal(7);
  // Four names are listed, but the two with a separator in them are dropped. i3 is empty and ends
  // the description, so i4 does not appear in it.
  WriteReceived("VERSION.INI",
                "[Version]\r\nversion=8\r\n[UpFile]\r\nlanyao.lzh=1\r\nLOAD.EXE=1\r\n..\\evil=1\r\na/b=1\r\n"
                "[UpInfo]\r\ni1=行情更快\r\ni2=修正\r\ni3=\r\ni4=不显示\r\n");
  // The name is passed in lower case on purpose: letter case must not decide whether it is taken
  // as the version file.
  EXPECT_EQ(info.CheckVersion("up\\version.ini"), 1);
  EXPECT_EQ(offer.offers, 1);
  EXPECT_EQ(info.GetNewVersion(), 8);
  EXPECT_EQ(info.GetOldVersion(), 7);
  EXPECT_EQ(info.GetDescription(), "1: 行情更快\r\n2: 修正\r\n");
  // Names with folder parts never become paths under Up/.
  std::vector<std::string> names;
  // GetNextFileName returns false once at the end of the list and then starts over, which is why
  // the call after this loop gives the first file again.
  for (std::string name; info.GetNextFileName(name);) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"UP\\LANYAO.LZH", "UP\\LOAD.EXE"}));
  EXPECT_EQ(info.GetVersionFileName(), "UP\\VERSION.INI");
  std::string first;
  EXPECT_TRUE(info.GetNextFileName(first));
  EXPECT_EQ(first, "UP\\LANYAO.LZH");
  // Without a dialog to offer it the data flow goes on.
  offer.shows = false;
  // Version 8 is still newer than 7, but an offer that is not shown gives 0, the same result as no
  // upgrade at all.
  EXPECT_EQ(info.CheckVersion("UP\\VERSION.INI"), 0);
  EXPECT_EQ(info.GetFiles().size(), 2u) << "a second check does not repeat the list";
}

// Each case must end in 0 without an offer; they differ in whether the received version file
// survives the check.
TEST_F(VersionTest, NothingNewerStartsTheDataFlow) {
  struct Case {
    int local;
    std::string received;
    bool kept;
  };
  const Case cases[] = {
      {8, "[Version]\r\nversion=8\r\n[UpFile]\r\nA.LZH=1\r\n", false},  // equal: deleted
      {0, "[Version]\r\n", false},                                      // no version: 0
      {3, "[Version]\r\nversion=4\r\n[UpFile]\r\n", true},               // newer, no files
  };
  for (const Case& c : cases) {
    WriteLocal(c.local);
    WriteReceived("VERSION.INI", c.received);
    EXPECT_EQ(info.CheckVersion("UP\\VERSION.INI"), 0) << c.received;
    // A deleted file reads as empty here, and none of the received texts is empty, so the content
    // tells whether the file was kept.
    EXPECT_EQ(!hollis::test::ReadFile(folder + "/Up/VERSION.INI").empty(), c.kept) << c.received;
  }
  EXPECT_EQ(offer.offers, 0);
  // The local version is still 3 from the last case, so 9 is newer. The description is read from
  // i1 on; with i1 missing, i2 is not used and the fallback text appears.
  WriteReceived("VERSION.INI", "[Version]\r\nversion=9\r\n[UpFile]\r\nA.LZH=1\r\n[UpInfo]\r\ni2=x\r\n");
  EXPECT_EQ(info.CheckVersion("UP\\VERSION.INI"), 1);
  EXPECT_EQ(info.GetDescription(), "未说明");
}

// The loader and the registry text come only as files of an upgrade the
// user started: any other copy is refused and deleted. In an upgrade the
// loader replaces the old one, keeping its permission to run, unless the
// copy is empty.
TEST_F(VersionTest, ReceivedLoaderIsTakenOnlyInAStartedUpgrade) {
  struct Case {
    bool downloading;
    std::string received;
    std::string loaderAfter;
    bool receivedKept;
  };
  const Case cases[] = {
      {false, "new loader", "old loader", false},
      {true, "new loader", "new loader", false},
      {true, "", "old loader", true},
  };
  for (const Case& c : cases) {
    // Both the old loader and its mode are set again for each case, since the case before may have
    // replaced the file.
    hollis::test::WriteFile(folder + "/LOAD", "old loader");
    ASSERT_EQ(chmod((folder + "/LOAD").c_str(), 0750), 0);
    WriteReceived("LOAD.EXE", c.received);
    info.SetDownloading(c.downloading);
    // The result is 1 even for a refused or empty copy: only the files on disk show what was done
    // with it.
    EXPECT_EQ(info.CheckVersion("UP\\LOAD.EXE"), 1);
    EXPECT_EQ(hollis::test::ReadFile(folder + "/LOAD"), c.loaderAfter) << c.downloading << c.received;
    EXPECT_EQ(std::filesystem::exists(folder + "/Up/LOAD.EXE"), c.receivedKept) << c.downloading << c.received;
    struct stat loader {};
    ASSERT_EQ(stat((folder + "/LOAD").c_str(), &loader), 0);
    // The mask leaves out the file type bits of st_mode, so just the permissions are compared with
    // 0750.
    EXPECT_EQ(loader.st_mode & 0777, 0750u);
  }
  WriteReceived("REG.INI", "[HKEY_CURRENT_USER\\Software\\X]\r\n");
  info.SetDownloading(false);
  EXPECT_EQ(info.CheckVersion("UP\\REG.INI"), 1);
  EXPECT_FALSE(std::filesystem::exists(folder + "/Up/REG.INI"));
  // While a download runs, the version file is just another file.
  info.SetDownloading(true);
  // Version 99 would win a comparison, so an offer count of 0 shows that no comparison took place.
  WriteReceived("VERSION.INI", "[Version]\r\nversion=99\r\n[UpFile]\r\nA=1\r\n");
  EXPECT_EQ(info.CheckVersion("UP\\VERSION.INI"), 1);
  EXPECT_EQ(offer.offers, 0);
}

// After the user starts it, the upgrade fetches every listed file, unpacks
// the archive only once the last file arrived, and then finishes once.
TEST_F(VersionTest, UpgradeFetchesEachFileThenUnpacksThenFinishes) {
  // The steps are the expected results of successive calls. A file counts as listed even with
  // nothing after its equals sign, and the closing "none" shows that "finish" comes once.
  const struct {
    const char* list;
    std::vector<std::string> steps;
  } cases[] = {
      {"A.DLL=\r\nB.INI=config\r\n", {"UP\\A.DLL", "UP\\B.INI", "finish", "none"}},
      {"lanyao.lzh=\r\nB.INI=\r\n", {"UP\\LANYAO.LZH", "UP\\B.INI", "unpack", "finish", "none"}},
  };
  WriteLocal(1);
  for (const auto& c : cases) {
    // A fresh object for each list, so that the files and the position of the previous case do not
    // carry over.
    shell::CInfomation upgrade{folder, offer};
    WriteReceived("VERSION.INI", std::string("[Version]\r\nversion=2\r\n[UpFile]\r\n") + c.list);
    ASSERT_EQ(upgrade.CheckVersion("UP\\VERSION.INI"), 1);
    std::vector<std::string> steps;
    // Calls once per expected step. For the second list that is five calls: two fetches, the
    // unpacking, the finish and one call after the end.
    for (size_t i = 0; i < c.steps.size(); ++i) {
      std::string name;
      const shell::UpgradeStep step = upgrade.OnStartUpgrade(name);
      // The downloading flag is up just while a fetch is under way; it must be down again by the
      // time of unpacking, finishing or doing nothing.
      EXPECT_EQ(upgrade.IsDownloading(), step == shell::UpgradeStep::kFetch) << c.list;
      steps.push_back(step == shell::UpgradeStep::kFetch    ? name
                      : step == shell::UpgradeStep::kUnpack ? "unpack"
                      : step == shell::UpgradeStep::kFinish ? "finish"
                                                            : "none");
    }
    EXPECT_EQ(steps, c.steps) << c.list;
  }
  ASSERT_TRUE(info.WriteMarker());
  const std::string marker = folder + "/Up/ok.dat";
  EXPECT_EQ(hollis::test::ReadFile(marker), marker) << "the marker holds its own path";
}

// Turns each call into one word in done, so a single comparison checks which actions ran, in what
// order and with which key.
struct FakeActions : shell::FixedFileActions {
  virtual ~FakeActions() = default;
  std::vector<std::string> done;
  bool session = true;
  void BuildWebMenu() override { done.push_back("web"); }
  void LoadScrollNews() override { done.push_back("news"); }
  void BuildTabs() override { done.push_back("tabs"); }
  void SelectHomeMarket(int key) override { done.push_back("market" + std::to_string(key)); }
  void ReloadProfitRecords() override { done.push_back("profit"); }
  bool HasCurrentSession() const override { return session; }
  void ShowNotices(const std::string& caption, int kind, const StockKey&,
                   const std::vector<InfoIndexEntry>& entries) override {
    // Caption, kind and entry count in one word: one entry of kind 2 under "今日提示" gives "今日提示2x1".
    done.push_back(caption + std::to_string(kind) + "x" + std::to_string(entries.size()));
  }
  void ShowNoticeText(const uint8_t* reply, size_t) override { done.push_back("text" + std::to_string(reply[5])); }
};

Bytes FileReply(const std::string& name, uint8_t flag) {
  // The extra byte stays 0 and closes the name. For "TAB.INI" the length field is therefore 8:
  // seven letters and the zero.
  Bytes reply(kFileReplyNameOffset + name.size() + 1, 0);
  WriteAt(reply.data(), kPacketTypeOffset, HQ_FILE);
  reply[kFileReplyFlagOffset] = flag;
  WriteAt(reply.data(), kFileReplyLengthOffset, static_cast<int32_t>(name.size() + 1));
  std::copy(name.begin(), name.end(), reply.begin() + kFileReplyNameOffset);
  return reply;
}

class ArrivalTest : public ::testing::Test {
 protected:
  std::string folder = hollis::test::MakeTempDir("program");
  FakeActions actions;
  FakeOffer offer;
  // Keeps references to actions and offer, so both must be declared before it.
  shell::CFixedFiles files{folder, actions, offer};
};

TEST_F(ArrivalTest, EachFileChangesItsPartOnlyWhenLiveAndNew) {
  struct Case {
    const char* name;
    uint8_t flag;
    bool live;
    std::vector<std::string> done;
  };
  const Case cases[] = {
      {"hangye.ini", 0, true, {"market129"}},
      {"BLOCKS.INI", 0, true, {"market130"}},
      {"SPROFIT2.BIN", 0, true, {"profit"}},
      {"TAB.INI", 0, true, {"tabs"}},
      {"TAB.INI", 1, true, {}},  // unchanged: the tabs stay
      {"SCROLL.HTM", 0, true, {"news"}},
      {"SCROLL.HTM", 0, false, {}},  // a stored copy replayed
      {"NETMENU.INI", 1, true, {"web"}},  // the menu follows the local copy too
      {"NETMENU.INI", 0, false, {"web"}},
  };
  for (const Case& c : cases) {
    actions.done.clear();
    const Bytes reply = FileReply(c.name, c.flag);
    // None of these is an upgrade file, so the result is false whatever the flag and live say; the
    // actions alone tell the cases apart.
    EXPECT_FALSE(files.OnFixedFile(reply.data(), reply.size(), c.live)) << c.name;
    EXPECT_EQ(actions.done, c.done) << c.name << " flag " << int{c.flag} << " live " << c.live;
  }
  // A reply cut inside its head changes nothing.
  const Bytes cut = FileReply("TAB.INI", 0);
  // The bytes of the name are in the buffer, but the length passed ends right before them, so the
  // name must not be read.
  EXPECT_FALSE(files.OnFixedFile(cut.data(), kFileReplyNameOffset, true));
}

TEST_F(ArrivalTest, VersionFileStartsTheDataFlowUnlessAnUpgradeIsOffered) {
  // No local version file is written in this folder, so the received version 5 counts as newer.
  hollis::test::WriteFile(folder + "/Up/VERSION.INI", "[Version]\r\nversion=5\r\n[UpFile]\r\nA.LZH=1\r\n");
  const Bytes reply = FileReply("UP\\VERSION.INI", 0);
  EXPECT_FALSE(files.OnFixedFile(reply.data(), reply.size(), true)) << "the upgrade dialog holds the flow";
  EXPECT_EQ(offer.offers, 1);
  EXPECT_FALSE(files.OnFixedFile(reply.data(), reply.size(), false)) << "a stored copy is not checked";
  EXPECT_EQ(offer.offers, 1);
  actions.session = false;
  // The same file was held back above; the missing session alone turns the result to true.
  EXPECT_TRUE(files.OnFixedFile(reply.data(), reply.size(), true)) << "no current session: the flow starts";
  std::remove((folder + "/Up/VERSION.INI").c_str());
  // Flag 1 marks an unchanged file. The version check still runs for it, finds no file in Up and
  // lets the flow start.
  const Bytes same = FileReply("UP\\VERSION.INI", 1);  // nothing received: version 0
  actions.session = true;
  EXPECT_TRUE(files.OnFixedFile(same.data(), same.size(), true));
  // While the upgrade downloads, each of its files fetches the next.
  EXPECT_EQ(offer.continues, 0);
  files.GetInfomation().SetDownloading(true);
  // A.LZH is not the version file, so it passes the check with a result other than 0 and leads on
  // to the next fetch.
  const Bytes part = FileReply("UP\\A.LZH", 0);
  EXPECT_FALSE(files.OnFixedFile(part.data(), part.size(), true));
  EXPECT_EQ(offer.continues, 1);
}

// An HQ_INFO_INDEX reply of the kind with one item.
Bytes NoticeReply(uint16_t serial, uint8_t kind, int16_t count = 1) {
  const std::string title = "tips";
  // Layout: a 16-byte head with the kind at 5 and the count at 14, then the item head and directly
  // after it the title, whose length stands in the item head.
  Bytes reply(16 + sizeof(InfoIndexItemHead) + title.size(), 0);
  WriteAt(reply.data(), kPacketSerialOffset, serial);
  WriteAt(reply.data(), kPacketTypeOffset, HQ_INFO_INDEX);
  reply[5] = kind;
  // count is an int16_t, so it fills bytes 14 and 15 and ends where the item begins. A count of 0
  // leaves the item bytes in place, so the count alone must stop the reply.
  WriteAt(reply.data(), 14, count);
  InfoIndexItemHead head{};
  head.id = 1;
  head.date = 20091218;
  head.titleLength = static_cast<int16_t>(title.size());
  WriteAt(reply.data(), 16, head);
  std::memcpy(reply.data() + 16 + sizeof head, title.data(), title.size());
  return reply;
}

TEST_F(ArrivalTest, OnlyTheFramesOwnTipsAndUrgentNoticesPopUp) {
  struct Case {
    uint16_t serial;
    uint8_t kind;
    int16_t count;
    std::vector<std::string> done;
  };
  // The last three cases each break one condition: a serial other than 0, a kind that is neither
  // tips nor urgent, and a count of 0.
  const Case cases[] = {
      {0, 2, 1, {"今日提示2x1"}}, {0, 5, 1, {"紧急通知5x1"}}, {3, 2, 1, {}}, {0, 3, 1, {}}, {0, 2, 0, {}},
  };
  for (const Case& c : cases) {
    actions.done.clear();
    const Bytes reply = NoticeReply(c.serial, c.kind, c.count);
    files.OnNoticeIndex(reply.data(), reply.size());
    EXPECT_EQ(actions.done, c.done) << c.serial << " " << int{c.kind};
  }
  // The texts the pop-up asks for come back to it by the same rule.
  for (const Case& c : cases) {
    actions.done.clear();
    // The count is left at 1 because text replies are not judged by it: the case with count 0
    // expects a text here, although it showed no notices above.
    const Bytes reply = NoticeReply(c.serial, c.kind);
    files.OnInfoText(reply.data(), reply.size());
    EXPECT_EQ(actions.done.size(), c.serial == 0 && (c.kind == 2 || c.kind == 5) ? 1u : 0u)
        << c.serial << " " << int{c.kind};
  }
  // The user switched the tips off: urgent notices stay away too.
  hollis::test::WriteFile(folder + "/config/config.ini", platform::Utf8ToAnsi("[今日提示]\r\nSHOW=0\r\n"));
  actions.done.clear();
  // This same serial and kind popped up in the table above, so the empty result comes from the
  // switch alone.
  const Bytes urgent = NoticeReply(0, 5);
  files.OnNoticeIndex(urgent.data(), urgent.size());
  EXPECT_TRUE(actions.done.empty());
}

}  // namespace
