/*
 * Runs the start-up steps against temporary folders, registry keys and scripted message boxes, and
 * reads back the files, values and boxes they leave. The extraction functions only queue their
 * boxes in a StartNotices, so a test calls Show before it counts them. A WriteFault makes writes
 * to its path fail for as long as the object lives, which is why it sits in a block of its own.
 * The crash test needs a second process, since its subject ends the process it runs in.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTextEdit>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "quillon/shell/TradeEntryList.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/WriteFault.h"
#include "platform/qt/FindControl.h"
#include "quillon/shell/CrashReport.h"
#include "quillon/uikit/ErrorCaptureDialog.h"
#include "quillon/shell/DataStamp.h"
#include "quillon/shell/InstallRecord.h"
#include "quillon/shell/ResourceFiles.h"
#include "quillon/shell/StartNotices.h"
#include "quillon/shell/StartupSettings.h"
#include "testing/TestSupport.h"

namespace {

using hollis::test::MakeTempDir;
using hollis::test::ReadFile;
using hollis::test::WriteFile;

// Resources made in the test: type/number -> bytes.
class TableResources : public shell::ProgramResources {
 public:
  std::map<std::string, std::string> files;
  std::optional<std::string> Find(std::string_view type, int id) const override {
    const auto found = files.find(std::string(type) + "/" + std::to_string(id));
    // An absent entry gives nullopt, which extraction reports as kNoResource, apart from a write
    // that failed.
    if (found == files.end()) return std::nullopt;
    return found->second;
  }
};

// Creates the key when it is absent, so a test of a missing key must not come through here. EXPECT
// is used because the ASSERT macros return without a value, which a function returning a RegKey
// cannot do.
platform::RegKey OpenKey(const char* path) {
  platform::RegKey key;
  EXPECT_EQ(key.Create(platform::RegRoot::CurrentUser, path), platform::kRegSuccess);
  return key;
}

TEST(InstallRecord, MissingListKeyIsNotCreated) {
  EXPECT_FALSE(shell::RegisterInstallation("/opt/q/Quillon", 20091218));
  platform::RegKey key;
  // Open leaves an absent key absent, so this check does not itself make the key it looks for.
  EXPECT_NE(key.Open(platform::RegRoot::CurrentUser, shell::kInstallListKey), platform::kRegSuccess);
}

TEST(InstallRecord, RewritesOwnEntryOrAppends) {
  platform::RegKey key = OpenKey(shell::kInstallListKey);
  // Slots count from 1 and RegCount tells how many there are. The entry with the program's own
  // name is slot 2 of 3, so registration fills path2 and ver2 and leaves the count at 3.
  ASSERT_EQ(key.SetDWORDValue("RegCount", 3), platform::kRegSuccess);
  ASSERT_EQ(key.SetStringValue("name1", "岚曜版交易"), platform::kRegSuccess);
  ASSERT_EQ(key.SetStringValue("name2", "岚曜版行情"), platform::kRegSuccess);
  ASSERT_EQ(key.SetStringValue("name3", "other"), platform::kRegSuccess);
  ASSERT_TRUE(shell::RegisterInstallation("/opt/q/Quillon", 20091218));
  std::string path, version;
  uint32_t count = 0;
  key.QueryStringValue("path2", path);
  key.QueryStringValue("ver2", version);
  key.QueryDWORDValue("RegCount", count);
  EXPECT_EQ(path, "/opt/q/Quillon");
  EXPECT_EQ(version, "20091218");
  EXPECT_EQ(count, 3u);

  // With slot 2 renamed, no entry bears the program's own name, so the next registration appends
  // slot 4 and raises the count from 3 to 4.
  ASSERT_EQ(key.SetStringValue("name2", "someone else"), platform::kRegSuccess);
  ASSERT_TRUE(shell::RegisterInstallation("/opt/q/Quillon", 20091218));
  key.QueryDWORDValue("RegCount", count);
  std::string name;
  key.QueryStringValue("name4", name);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(name, "岚曜版行情");
}

TEST(ResourceFiles, WritesMissingFilesAndKeepsExistingOnes) {
  TableResources resources;
  resources.files["FILE/282"] = "caption picture";
  resources.files["FILE/281"] = "login picture";
  // The resource holds bytes in the ANSI code page and is compared byte for byte below, so
  // extraction must copy it without converting it.
  resources.files["FILE/267"] = platform::Utf8ToAnsi("[交易入口]\r\nA=h:1\r\n");
  const std::string folder = MakeTempDir("program");
  // This content differs from the resource for the same file, so reading it back shows whether
  // extraction wrote over it.
  WriteFile(folder + "/uires/login", "kept");
  platform::ScriptedMessageBoxes boxes;
  shell::StartNotices notices;
  shell::ExtractUiFiles(resources, folder, notices);
  EXPECT_EQ(ReadFile(folder + "/uires/maintitle"), "caption picture");
  EXPECT_EQ(ReadFile(folder + "/uires/login"), "kept");
  EXPECT_EQ(ReadFile(folder + "/uires/set"), "");  // no such resource

  const std::string list = shell::CreateServerListFile(resources, folder, notices);
  EXPECT_EQ(ReadFile(list), resources.files["FILE/267"]);
  WriteFile(list, "changed by the user");
  // The second call stands for a later start: it finds the file in place and must leave the user's
  // changes in it.
  shell::CreateServerListFile(resources, folder, notices);
  EXPECT_EQ(ReadFile(list), "changed by the user");
  notices.Show();
  // Neither a file that was kept nor a picture without a resource counts as a failure, so no box
  // was held.
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST(ResourceFiles, FailedExtractionIsReported) {
  TableResources resources;
  resources.files["FORMU/231"] = "formulas";
  const std::string folder = MakeTempDir("program");
  using shell::Extraction;
  // No such resource, and a folder that does not exist.
  EXPECT_EQ(shell::ExtractResourceToFile(resources, "FORMU", 232, folder, "x", true), Extraction::kNoResource);
  // The resource exists this time, so the result comes from the folder: extraction does not create
  // a missing one.
  EXPECT_EQ(shell::ExtractResourceToFile(resources, "FORMU", 231, folder + "/missing", "formu.dat", true),
            Extraction::kNotWritten);
  // The same resource and file name succeed once the folder exists.
  EXPECT_EQ(shell::ExtractResourceToFile(resources, "FORMU", 231, folder, "formu.dat", true), Extraction::kWritten);
}

// The first start in a full program folder names the files it could not
// write, rather than saying the server list is missing: the pictures in one
// box, and the server list, which the same full disk refused, in none.
TEST(ResourceFiles, FilesAFullFolderDoesNotTakeAreNamed) {
  TableResources resources;
  resources.files["FILE/282"] = "caption picture";
  resources.files["FILE/281"] = "login picture";
  resources.files["FILE/292"] = "key";
  resources.files["FILE/267"] = "[交易入口]\r\n";
  const std::string folder = MakeTempDir("program");
  // Written before the fault begins. As the file is already there, extraction has no need to write
  // it, and it must not turn up among the refused ones.
  WriteFile(folder + "/pri.dat", "kept");
  platform::ScriptedMessageBoxes boxes;
  shell::StartNotices notices;
  {
    // The fault ends with this block, so the box shown later comes from what was held and not from
    // a new attempt to write.
    const platform::WriteFault full(folder);
    shell::ExtractUiFiles(resources, folder, notices);
    shell::CreateServerListFile(resources, folder, notices);
  }
  EXPECT_TRUE(boxes.Shown().empty()) << "held until the start knows how it goes on";
  notices.Show();
  // Two refusals were held. Showing the pictures' box records its paths as told, and the server
  // list's path lies on the same file system, so Show passes over the second box.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  // The missing pictures in one box; the kept key file and the pictures
  // the program has no resource for are not named.
  EXPECT_EQ(boxes.Shown()[0].text, "无法写入文件:" + folder + "/uires/maintitle!\n无法写入文件:" + folder +
                                       "/uires/login!");
  EXPECT_EQ(ReadFile(folder + "/pri.dat"), "kept");
}

// The start's boxes come in the order they were held: each refusal once for
// its file system, every other box always; a start that ends on a refusal
// tells that file system's refusals with its own box only.
TEST(StartNotices, OneBoxForTheRefusalOfOneFileSystem) {
  const std::string folder = MakeTempDir("program");
  // On Linux /proc is a mount of its own, so this path gives a second file system without any
  // set-up. Nothing is written there; the path is only compared.
  const std::string elsewhere = "/proc/self/uires/login";  // another file system
  const auto box = [](const std::string& text) { return platform::MessageBoxRequest{nullptr, text, {}, 0}; };
  const auto texts = [](const platform::ScriptedMessageBoxes& boxes) {
    std::vector<std::string> shown;
    for (const auto& shownBox : boxes.Shown()) shown.push_back(shownBox.text);
    return shown;
  };
  {
    platform::ScriptedMessageBoxes boxes;
    shell::StartNotices notices;
    // What was told grows while Show runs. "pictures" is shown and marks the folder's file system,
    // so "list" is dropped. "elsewhere" is the first of its file system and is shown. "both" has a
    // path on each, and by then each was told, so it is dropped too. "missing list" names no
    // refused file and is shown regardless.
    notices.HoldRefusal(box("pictures"), {folder + "/uires/login", folder + "/pri.dat"});
    notices.Hold(box("missing list"));
    notices.HoldRefusal(box("list"), {folder + "/服务器.dat"});
    notices.HoldRefusal(box("elsewhere"), {elsewhere});
    notices.HoldRefusal(box("both"), {folder + "/a", elsewhere + "2"});
    notices.Show();
    EXPECT_EQ(texts(boxes), (std::vector<std::string>{"pictures", "missing list", "elsewhere"}));
    // The first Show emptied the queue, so the count stays at three.
    notices.Show();
    EXPECT_EQ(boxes.Shown().size(), 3u) << "shown once";
  }
  {
    platform::ScriptedMessageBoxes boxes;
    shell::StartNotices notices;
    notices.HoldRefusal(box("pictures"), {folder + "/uires/login"});
    // One of these paths is on the file system told below and the other is not. A box is dropped
    // only when all its paths were told, so this one stays.
    notices.HoldRefusal(box("elsewhere"), {elsewhere, folder + "/b"});
    notices.Hold(box("missing list"));
    // Called after the boxes were held but before Show. It marks the folder's file system as told,
    // so "pictures" is dropped although no box shown here named it.
    notices.EndsOnRefusal(folder + "/registry.sqlite");
    notices.Show();
    EXPECT_EQ(texts(boxes), (std::vector<std::string>{"elsewhere", "missing list"}));
  }
}

TEST(ResourceFiles, UnwritableFolderShowsTheMissingListBox) {
  TableResources resources;
  platform::ScriptedMessageBoxes boxes;
  shell::StartNotices notices;
  // The resource table is empty, so there is no list to write. The box therefore says that the
  // file was not found, not that it could not be written.
  shell::CreateServerListFile(resources, MakeTempDir("program") + "/missing", notices);
  notices.Show();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "在程序的运行目录下没有找到\"服务器.dat\"文件");
  EXPECT_EQ(boxes.Shown()[0].caption, "提示");
}

TEST(ServerList, TradeEntriesBranchesAndInfoServers) {
  const std::string folder = MakeTempDir("program");
  const std::string path = folder + "/" + kServerListFileName;
  WriteFile(path, platform::Utf8ToAnsi("[交易入口]\r\nA=10.0.0.1:7001,1\r\nB=10.0.0.2:7002,2\r\n"
                                       "C=10.0.0.3:7003\r\nD=10.0.0.4\r\n"
                                       "[营业部]\r\n总部=9800,X|B|Y,rest\r\n无代码=\r\n"));
  const std::vector<TradeEntryRecord> entries = shell::LoadTradeEntries(path, kTradeEntrySection);
  // D has no port and is left out, so three of the four lines become entries.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_STREQ(entries[0].host, "10.0.0.1");
  EXPECT_EQ(entries[0].port, 7001);
  // Only a written 1 sets the flag: B's 2 and C's missing number both give 0.
  EXPECT_EQ(entries[0].flag, 1);
  EXPECT_EQ(entries[1].flag, 0);
  EXPECT_EQ(entries[2].flag, 0);
  const std::vector<BranchRecord> branches = shell::LoadBranchList(path, entries);
  // The second branch has an empty value, so no code, and is left out.
  ASSERT_EQ(branches.size(), 1u);
  EXPECT_STREQ(branches[0].code, "9800");
  // The part X|B|Y is split at the bars and each name is looked up among the entries. X and Y are
  // unknown and give -1, and B is entry 1 counted from 0. The fourth place has no name and stays
  // -1.
  EXPECT_EQ(branches[0].tradeEntry[0], -1);
  EXPECT_EQ(branches[0].tradeEntry[1], 1);
  EXPECT_EQ(branches[0].tradeEntry[2], -1);
  EXPECT_EQ(branches[0].tradeEntry[3], -1);

  WriteFile(folder + "/InfoConfig.ini",
            platform::Utf8ToAnsi("[资讯服务器]\r\nS1=info.example:8002\r\nS2=8002\r\n"
                                 "S3=0123456789012345678901234567890123456789:1\r\n"));
  const std::vector<shell::InfoServerRecord> servers = shell::LoadInfoServers(folder);
  // S1 splits at its colon. S2 has no colon, so the whole value is the port and the host stays
  // empty. The host of S3 has 40 characters and is cut to 31 bytes.
  ASSERT_EQ(servers.size(), 3u);
  EXPECT_EQ(servers[0].host, "info.example");
  EXPECT_EQ(servers[0].port, 8002);
  EXPECT_EQ(servers[1].host, "");
  EXPECT_EQ(servers[1].port, 8002);
  EXPECT_EQ(servers[2].host.size(), 31u);
}

TEST(StartupSettings, CommandLineRule) {
  const struct {
    std::vector<std::string> arguments;
    // The comparison is exact: a capital letter, a blank on either side or a second argument is
    // enough to refuse the start.
    bool runs;
  } cases[] = {{{"-n"}, true}, {{"/n"}, true}, {{}, false}, {{"-N"}, false},
               {{" -n"}, false}, {{"-n "}, false}, {{"-n", "x"}, false}};
  for (const auto& c : cases) EXPECT_EQ(shell::CheckCommandLine(c.arguments), c.runs) << c.arguments.size();
}

TEST(StartupSettings, VipTestAndLoginFlags) {
  platform::RegKey sites = OpenKey("Software\\Hollis\\HqSvr");
  platform::RegKey vip = OpenKey("Software\\Hollis\\VIPSvr");
  ASSERT_EQ(sites.SetStringValue("CUST_CLS", "AB"), platform::kRegSuccess);
  ASSERT_EQ(vip.SetStringValue("VIPSET", "xB"), platform::kRegSuccess);
  // AB and xB share the letter B, but with ReadVipList at 0 the texts are not compared, so the
  // flags stay clear and add nothing to the login byte.
  ASSERT_EQ(sites.SetDWORDValue("ReadVipList", 0), platform::kRegSuccess);
  EXPECT_FALSE(shell::RunVipTest().IsVip());
  EXPECT_EQ(shell::ReadQuoteLoginFlags(shell::RunVipTest()), 0);
  ASSERT_EQ(sites.SetDWORDValue("ReadVipList", 1), platform::kRegSuccess);
  // With the switch at 1 the shared B sets classMatch. No special customer texts were written, so
  // specialMatch stays clear, and one match is enough for IsVip.
  const shell::VipFlags flags = shell::RunVipTest();
  EXPECT_TRUE(flags.classMatch);
  EXPECT_FALSE(flags.specialMatch);
  EXPECT_TRUE(flags.IsVip());

  platform::RegKey broker = OpenKey("Software\\Tavrin\\Hollis\\JySvr");
  ASSERT_EQ(broker.SetStringValue("LoginBroker", "12"), platform::kRegSuccess);
  // The broker text 12 reads as a number above 0 and gives 1, and the class match adds 2. The
  // special match would add 4 but is clear, so the byte is 3.
  EXPECT_EQ(shell::ReadQuoteLoginFlags(flags), 1 | 2);
}

TEST(StartupSettings, InformationLoginFromTheRegistry) {
  // This must run before OpenKey below creates the key: without the key the reader returns the
  // same password as default-made settings.
  EXPECT_EQ(shell::ReadInfoLoginSettings().password, InfoLoginSettings().password);
  platform::RegKey key = OpenKey(shell::kInfoLoginKey);
  ASSERT_EQ(key.SetStringValue("UserName", "info"), platform::kRegSuccess);
  ASSERT_EQ(key.SetStringValue("Password", "secret"), platform::kRegSuccess);
  const InfoLoginSettings settings = shell::ReadInfoLoginSettings();
  EXPECT_EQ(settings.userName, "info");
  EXPECT_EQ(settings.password, "secret");
  platform::RegKey account = OpenKey("Software\\Hollis");
  ASSERT_EQ(account.SetStringValue("acc", "432"), platform::kRegSuccess);
  ASSERT_EQ(account.SetDWORDValue("class", 7), platform::kRegSuccess);
  const std::optional<TradingClientAccount> stored = shell::ReadTradingClientAccount();
  // ASSERT ends the test here when nothing was read, since the lines below dereference the
  // optional.
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->storedAccount, "432");
  EXPECT_EQ(stored->customerClass, 7u);
}

}  // namespace

namespace {

TEST(DataStamp, OlderBuildsLoseTheFilesTheyLaidOutDifferently) {
  const std::string folder = MakeTempDir("program");
  // Lays down files of the old layouts and one under CQ, which belongs to none of them and has to
  // outlive each wipe. It is called again later because the first wipe deletes files the second
  // part needs.
  auto seed = [&] {
    for (const char* file : {"data/00/day/600001.day", "data/01/imhs/x.dat", "data/00/market.dat",
                             "data/00/now.dat", "data/login.dat", "data/00/CQ/600001.cq"}) {
      WriteFile(folder + "/" + file, "x");
    }
  };
  // A missing stamp wipes every old layout; subfolders themselves stay.
  seed();
  // Without a stamp the result is 1, below the builds stamped here, so each old layout counts as
  // outdated. 0 is kept for a stamp that needs no wipe.
  EXPECT_EQ(shell::ReadDataStamp(folder, shell::kDataBuild), 1);
  EXPECT_TRUE(shell::WipeOldData(folder, 1));
  for (const char* file : {"data/00/day/600001.day", "data/01/imhs/x.dat", "data/00/market.dat",
                           "data/00/now.dat", "data/login.dat"}) {
    // ReadFile gives an empty string for a missing file. The seeded files hold "x", so empty means
    // deleted.
    EXPECT_EQ(ReadFile(folder + "/" + file), "") << file;
  }
  EXPECT_EQ(ReadFile(folder + "/data/00/CQ/600001.cq"), "x");

  // A stamp of this build or a newer one wipes nothing.
  seed();
  ASSERT_TRUE(shell::WriteDataStamp(folder, shell::kDataBuild));
  EXPECT_EQ(ReadFile(folder + "/Quillon.run"), "BUILD=20050201\n");
  EXPECT_EQ(shell::ReadDataStamp(folder, shell::kDataBuild), 0);
  WriteFile(folder + "/Quillon.run", "BUILD=20030301\n");
  EXPECT_EQ(shell::ReadDataStamp(folder, shell::kDataBuild), 20030301);
  // 20030301 is below this build's 20050201, so it is returned as it stands. Each layout has its
  // own limit: this stamp is past the one for the day files, which stay, but not past the one for
  // market.dat, which goes.
  EXPECT_TRUE(shell::WipeOldData(folder, 20030301));
  EXPECT_EQ(ReadFile(folder + "/data/00/day/600001.day"), "x");  // newer than the K-line layout
  EXPECT_EQ(ReadFile(folder + "/data/00/market.dat"), "");
}

// A file of an old layout that the disk keeps makes the wipe fail, whichever
// step deletes it; the others still go.
TEST(DataStamp, AWipeThatLeavesAFileSaysSo) {
  for (const char* kept : {"data/01/now.dat", "data/00/day/600001.day", "data/login.dat"}) {
    SCOPED_TRACE(kept);
    // A new folder for each round, so that what one round leaves behind cannot change the next.
    const std::string folder = MakeTempDir("program");
    for (const char* file : {"data/00/now.dat", "data/01/now.dat", "data/00/day/600001.day", "data/login.dat"})
      WriteFile(folder + "/" + file, "x");
    {
      // The fault covers this one file and ends with the block, so the second wipe below can
      // delete what the first had to leave.
      const platform::WriteFault fault(folder + "/" + kept);
      EXPECT_FALSE(shell::WipeOldData(folder, 1));
    }
    EXPECT_EQ(ReadFile(folder + "/" + kept), "x");
    // This file is not the kept one in any round, so it must be gone each time, even though the
    // wipe as a whole reported failure.
    EXPECT_EQ(ReadFile(folder + "/data/00/now.dat"), "");
    EXPECT_TRUE(shell::WipeOldData(folder, 1)) << "the next start deletes it";
    EXPECT_EQ(ReadFile(folder + "/" + kept), "");
  }
}

}  // namespace

namespace {

// A crash writes its report to a file; the next start shows it once.
TEST(CrashReport, WrittenAtTheCrashAndShownAtTheNextStart) {
  const std::string path = MakeTempDir("program") + "/crash.txt";
  // The crash happens in a child process, so the signal does not end the test run. The report file
  // is what the parent gets back from it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    shell::InstallCrashFilter(path, 20091218);
    raise(SIGSEGV);
    // Reached only when the signal did not end the child. _exit skips the exit handlers inherited
    // from the test program, and the normal exit status then fails the WIFSIGNALED check.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  // The fault address is whatever the signal carried; code and version
  // are known.
  const std::string report = ReadFile(path);
  const std::string expected = shell::FormatCrashReport(0, SIGSEGV, 20091218);
  // The expected report is made with address 0, so its eight zeros mark where the address stands.
  // The text before them and the text from eight characters further on must agree; the address
  // itself is not compared.
  const size_t address = expected.find("00000000");
  // Equal sizes show that the address took the same eight places, without which the second
  // comparison would be shifted.
  ASSERT_EQ(report.size(), expected.size());
  EXPECT_EQ(report.substr(0, address), expected.substr(0, address));
  EXPECT_EQ(report.substr(address + 8), expected.substr(address + 8));

  // The error-report dialog shows it once, and copies it as it was written.
  std::vector<std::string> shown;
  // ShowPendingCrashReport hands its dialog to this function to be run, so the test can press the
  // copy button and accept without a user.
  const auto run = [&](QDialog& dialog) {
    // A cast to a reference throws when the dialog is of another type, so a wrong dialog fails the
    // test at once.
    auto& capture = dynamic_cast<CErrorCaptureDialog&>(dialog);
    EXPECT_EQ(capture.windowTitle().toStdString(), "岚曜行情");
    EXPECT_NE(capture.findChild<QTextEdit*>()->toPlainText().toStdString().find("版本 = 20091218"), std::string::npos);
    platform::FindControlAs<QPushButton>(&capture, CErrorCaptureDialog::IDC_COPY)->click();
    shown.push_back(QGuiApplication::clipboard()->text().toStdString());
    return int{QDialog::Accepted};
  };
  shell::ShowPendingCrashReport(path, run);
  // The second call must not reach run: shown then still holds one report, equal to the bytes read
  // from the file before the dialog came up.
  shell::ShowPendingCrashReport(path, run);
  EXPECT_EQ(shown, std::vector<std::string>{report});
}

}  // namespace
