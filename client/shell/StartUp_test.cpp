#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <algorithm>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "client/shell/ClientApp.h"
#include "client/shell/ClientStateFolder.h"
#include "client/shell/FailedLoginCounter.h"
#include "client/shell/InstallSteps.h"
#include "client/shell/RegistryText.h"
#include "client/shell/SaveFailure.h"
#include "client/shell/StartArguments.h"
#include "common/RegValues.h"
#include "common/ServerList.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/WriteFault.h"
#include "testing/RefusingDisk.h"
#include "testing/RegistryFixture.h"
#include "testing/TestSupport.h"

namespace shell {
namespace {

using platform::RegKey;
using platform::RegRoot;

class StartUpTest : public hollis::test::RegistryFixture {
 protected:
  const std::string folder_ = hollis::test::MakeTempDir("program");
};

TEST(StartArguments, CommandLines) {
  struct Case {
    std::vector<std::string> args;
    int window;
    bool restart;
  };
  const Case cases[] = {
      {{"123456", "-h4242"}, 4242, true}, {{"-h99"}, 99, false}, {{"12345a", "-h7"}, 7, false},
      {{"1234567"}, 0, true},             {{"-h"}, 0, false},    {{}, 0, false},
      {{"x", "-hz"}, 0, false},
  };
  for (const Case& c : cases) {
    const StartArguments parsed = ParseStartArguments(c.args);
    EXPECT_EQ(parsed.analysisWindow, c.window) << ::testing::PrintToString(c.args);
    EXPECT_EQ(parsed.restart, c.restart) << ::testing::PrintToString(c.args);
  }
}

TEST_F(StartUpTest, KeyPasswordFromTheSettingOrARestartsPipe) {
  EXPECT_EQ(KeyContainerPasswordForRun(""), kDefaultKeyPassword);
  RegKey settings = Key(kJySvr1Key);
  ASSERT_EQ(WriteText(settings, "KeyPassword", "112233"), platform::kRegSuccess);
  EXPECT_EQ(KeyContainerPasswordForRun(""), "112233");

  for (const auto& [written, expected] : {std::pair{"654321", "654321"}, std::pair{"65a321", ""}}) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], written, 6), 6);
    close(ends[1]);
    setenv(kKeyPasswordFdVariable, std::to_string(ends[0]).c_str(), 1);
    EXPECT_EQ(TakeHandedOverKeyPassword(), expected);
    EXPECT_EQ(std::getenv(kKeyPasswordFdVariable), nullptr);
    EXPECT_EQ(fcntl(ends[0], F_GETFD), -1);  // closed
  }
  EXPECT_EQ(TakeHandedOverKeyPassword(), "");
}

TEST_F(StartUpTest, InstallRecordRewritesOnlyThePathOfItsOwnRecord) {
  ASSERT_TRUE(WriteInstallRecord("/opt/a/client"));
  RegKey software;
  EXPECT_NE(software.Open(RegRoot::CurrentUser, "Software\\Hollis"), platform::kRegSuccess);

  RegKey key = Key("Software\\Hollis");
  ASSERT_EQ(key.SetDWORDValue("RegCount", 3), platform::kRegSuccess);
  ASSERT_EQ(WriteText(key, "name1", "分析"), platform::kRegSuccess);
  ASSERT_EQ(WriteText(key, "name3", kInstallName), platform::kRegSuccess);
  ASSERT_EQ(WriteText(key, "ver3", "1.0"), platform::kRegSuccess);
  ASSERT_TRUE(WriteInstallRecord("/opt/b/client"));
  EXPECT_EQ(RegKeyGetDword(key, "RegCount"), 3u);
  EXPECT_EQ(Raw("Software\\Hollis", "path3"), "/opt/b/client");  // no terminating zero
  EXPECT_EQ(RegKeyGetString(key, "ver3"), "1.0");

  key.DeleteValue("name3");
  ASSERT_TRUE(WriteInstallRecord("/opt/c/client"));
  EXPECT_EQ(RegKeyGetDword(key, "RegCount"), 4u);
  EXPECT_EQ(Raw("Software\\Hollis", "name4"), kInstallName);
  EXPECT_EQ(Raw("Software\\Hollis", "ver4"), kInstallVersion);
}

TEST_F(StartUpTest, SkinPicturesAreWrittenOnceAndAPresentFileIsKept) {
  hollis::test::WriteFile(folder_ + "/uires/login", "mine");
  ASSERT_TRUE(ExtractSkinFiles(folder_));
  EXPECT_EQ(hollis::test::ReadFile(folder_ + "/uires/login"), "mine");
  EXPECT_EQ(hollis::test::ReadFile(folder_ + "/uires/flag").substr(1, 3), "PNG");
  const std::string icon = hollis::test::ReadFile(folder_ + "/uires/weituo");
  ASSERT_GT(icon.size(), 22u);
  EXPECT_EQ(icon.substr(0, 6), std::string("\0\0\1\0\1\0", 6));
  EXPECT_EQ(icon.substr(23, 3), "PNG");
  EXPECT_EQ(hollis::test::FolderEntries(folder_ + "/uires").size(), 9u);
}

TEST_F(StartUpTest, FirstRunWritesItsMarksAndCopiesAProgramOfAnotherName) {
  const std::string program = folder_ + "/other";
  hollis::test::WriteFile(program, "program bytes");
  ASSERT_TRUE(DoFirstRunSetup(program, folder_));
  EXPECT_EQ(RegKeyGetDword(Key(kJySvr1Key), "RunOnce"), 1u);
  EXPECT_EQ(Raw(kJySvr1Key, "TraderName"), kTraderName);
  EXPECT_EQ(RegKeyGetDword(Key("Software\\Tavrin\\Hollis\\JySvr"), "ScheduleSetting"), 1u);
  const std::string lastCheck = Raw("Software\\Tavrin\\Hollis\\JySvr", "TimeLastCheck");
  EXPECT_EQ(std::count(lastCheck.begin(), lastCheck.end(), '-'), 3);
  EXPECT_EQ(hollis::test::ReadFile(folder_ + "/client"), "program bytes");

  std::filesystem::remove(folder_ + "/client");
  ASSERT_TRUE(DoFirstRunSetup(program, folder_));  // RunOnce present: nothing more
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/client"));
}

TEST_F(StartUpTest, FailedLoginsAreCountedOverEveryClientOfTheUser) {
  CFailedLoginCounter first;
  first.Open(&folder_, true);
  ASSERT_TRUE(first.IsShared());
  first.Increment();
  CFailedLoginCounter second;
  second.Open(&folder_, false);
  EXPECT_EQ(second.Count(), 1u);
  EXPECT_EQ(second.Increment(), 2u);
  EXPECT_EQ(first.Count(), 2u);
  EXPECT_EQ(first.EventName(), second.EventName());
  EXPECT_EQ(first.EventName().rfind(kFailedLoginEventName, 0), 0u);

  // The first client of a new session starts the count and the event afresh.
  auto event = platform::NamedEvent::OpenOrCreate(first.EventName());
  event->Set();
  CFailedLoginCounter fresh;
  fresh.Open(&folder_, true);
  EXPECT_EQ(first.Count(), 0u);
  EXPECT_FALSE(event->IsSet());
  platform::NamedEvent::Remove(first.EventName());

  CFailedLoginCounter alone;
  alone.Open(nullptr, true);
  EXPECT_FALSE(alone.IsShared());
  EXPECT_EQ(alone.Increment(), 1u);
}

// Windows of the start-up that log in at once, or give up.
class FakeLogin : public CLoginDlg {
 public:
  explicit FakeLogin(int result) : result_(result) {}
  void SetEarlierInstance(const std::string& instance) override { earlier = instance; }
  int DoModal() override { return result_; }
  void Close() override {}
  QWidget* Window() override { return nullptr; }
  std::string earlier = "unset";

 private:
  int result_;
};

class FakeWindows : public CClientWindows {
 public:
  explicit FakeWindows(int loginResult) : loginResult_(loginResult) {}
  CLoginDlg* CreateLoginDlg() override {
    ++logins;
    return new FakeLogin(loginResult_);
  }
  QWidget* CreateMainFrame(const std::string& title) override {
    auto* frame = new QWidget;
    frame->setWindowTitle(QString::fromStdString(title));
    return frame;
  }
  int logins = 0;  // login dialogs made

 private:
  int loginResult_;
};

TEST_F(StartUpTest, AfterALoginTheMainWindowRunsAndTheUpdaterStarts) {
  ASSERT_TRUE(platform::WritePrivateProfileString("QmvT", "IP", "10.8.8.8", folder_ + "/QmvTServer.ini"));
  const std::string updater = folder_ + "/" + kUpdaterProgramName;
  hollis::test::WriteFile(updater, "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/updater-ran\"\n");
  std::filesystem::permissions(updater, std::filesystem::perms::owner_all);
  RegKey quotes = Key("Software\\Hollis\\HqSvr");
  ASSERT_EQ(quotes.SetStringValue("QmvT", "ENABLE"), platform::kRegSuccess);

  FakeWindows windows(platform::IDOK);
  CClientApp app(folder_, folder_ + "/client", {}, windows);
  ASSERT_TRUE(app.InitInstance());
  ASSERT_NE(app.MainWindow(), nullptr);
  EXPECT_EQ(app.MainWindow()->windowTitle().toStdString(), kClientTitle);
  EXPECT_TRUE(app.MainWindow()->isVisible());
  EXPECT_NE(app.Document(), nullptr);
  EXPECT_EQ(app.TradeServerAddr(), "10.8.8.8");
  EXPECT_EQ(app.TradeServerPort(), kDefaultTradeServerPort);
  EXPECT_FALSE(app.ImClient());  // no lanyao/UcStar.exe
  EXPECT_EQ(app.KeyPassword(), kDefaultKeyPassword);
  EXPECT_EQ(app.KeyContainerResult(), kKeyContainerWrongPassword);  // no container installed
  EXPECT_EQ(app.Sites().branches.size(), 1u);
  EXPECT_EQ(app.Trade().exchangeId, 2);
  ASSERT_NE(app.RiskTables().GetUserRiskName(1), nullptr);
  EXPECT_EQ(Raw(kJySvr1Key, "FirstConvReg").size(), 4u);
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(folder_ + "/updater-ran"); }, 10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return hollis::test::ReadFile(folder_ + "/updater-ran") == "-auto\n"; }, 10000));
}

// A store that cannot be read (a full disk without the store's log) is
// told once, and the start goes on to the login and the main window.
TEST_F(StartUpTest, AStoreThatCannotBeReadIsToldAndTheStartGoesOn) {
  hollis::test::UnreadableStore unreadable;
  platform::ScriptedMessageBoxes boxes({platform::IDOK});
  FakeWindows windows(platform::IDOK);
  CClientApp app(folder_, folder_ + "/client", {}, windows);
  const bool started = app.InitInstance();
  unreadable.Restore();
  EXPECT_TRUE(started);
  EXPECT_NE(app.MainWindow(), nullptr);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "读取注册表失败!");
  EXPECT_EQ(app.Trade().exchangeId, 2) << "the defaults";
}

// The first start on a full disk: the server list that could not be
// written is told, and nothing more: that the settings cannot be stored on
// the same disk is the same failure. The shared count's file gets no disk
// space, so the count lives in the process, and the start goes on to the
// login and the main window.
TEST_F(StartUpTest, AFirstStartOnAFullDiskCountsRefusalsAloneAndReachesTheLogin) {
  platform::ScriptedMessageBoxes boxes;
  FakeWindows windows(platform::IDOK);
  const platform::WriteFault full;
  CClientApp app(folder_, folder_ + "/client", {}, windows);
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(windows.logins, 1);
  EXPECT_NE(app.MainWindow(), nullptr);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "无法写入文件:" + folder_ + "/" + kServerListFileName + "!");
  EXPECT_EQ(app.Sites().branches.size(), 1u) << "the default list it was to write";
  EXPECT_FALSE(app.FailedLogins().IsShared());
  EXPECT_EQ(app.FailedLogins().Increment(), 1u);
}

// The store's path on a disk that takes no write, and the program folder
// when it is on that disk too, set for the run of the test below inside
// the mount namespace that holds that disk.
constexpr char kStoreOnItsDisk[] = "HOLLIS_TEST_STORE_ON_ITS_DISK";
constexpr char kProgramOnItsDisk[] = "HOLLIS_TEST_PROGRAM_ON_ITS_DISK";

// The first start on a store that a real disk refuses to write, with the
// store's log beside it: a full disk (a small tmpfs, filled up) and a
// read-only one, with the program folder elsewhere and on the same disk.
// The test runs again in a mount namespace of its own that holds that disk
// (skipped where none can be made). The disk's refusal is told in one box:
// that the settings cannot be stored or, with the program folder on the
// disk, the first refusal, the server list that could not be written,
// whose default list is offered at the login. The start goes on to the
// login and the main window, and what was stored stays.
TEST_F(StartUpTest, AFirstStartOnAStoreThatTakesNoWriteSaysSoOnceAndReachesTheLogin) {
  if (const char* store = std::getenv(kStoreOnItsDisk)) {
    setenv("HOLLIS_REGISTRY", store, 1);
    const char* programOnDisk = std::getenv(kProgramOnItsDisk);
    if (programOnDisk) {
      // A first start indeed: no store yet, and none can be made there.
      setenv("HOLLIS_REGISTRY", (std::string(programOnDisk) + "/registry.sqlite").c_str(), 1);
    }
    const std::string folder = programOnDisk ? programOnDisk : folder_;
    platform::ScriptedMessageBoxes boxes;
    FakeWindows windows(platform::IDOK);
    CClientApp app(folder, folder + "/client", {}, windows);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(windows.logins, 1);
    EXPECT_NE(app.MainWindow(), nullptr);
    EXPECT_EQ(app.Sites().branches.size(), 1u);
    std::vector<std::string> told;
    for (const auto& box : boxes.Shown()) told.push_back(box.text);
    EXPECT_EQ(told, std::vector<std::string>{programOnDisk ? "无法写入文件:" + folder + "/" + kServerListFileName + "!"
                                                           : std::string(kSaveFailedText)});
    setenv("HOLLIS_REGISTRY", store, 1);
    EXPECT_EQ(Raw("Software\\Hollis\\Kept", "name"), "stored");
    EXPECT_TRUE(Raw(kJySvr1Key, "RunOnce").empty());
    return;
  }
  if (platform::RunProgram("unshare", {"-Urm", "true"}) != 0) GTEST_SKIP() << "no mount namespace of our own";
  const std::string shared = platform::RegistryFilePath();
  const std::string stored = hollis::test::MakeTempDir("stored");
  setenv("HOLLIS_REGISTRY", (stored + "/registry.sqlite").c_str(), 1);
  // This process's connection keeps the store's log beside it.
  RegKey kept = Key("Software\\Hollis\\Kept");
  ASSERT_EQ(WriteText(kept, "name", "stored"), platform::kRegSuccess);
  ASSERT_TRUE(std::filesystem::exists(stored + "/registry.sqlite-wal"));
  const std::string full = hollis::test::MakeTempDir("full");
  const struct {
    const char* disk;
    std::string folder;  // where the store is seen on that disk
    const char* mount;   // $0 the folder, $1 the store's own folder
  } cases[] = {
      {"full", full,
       "mount -t tmpfs -o size=512k tmpfs \"$0\" && cp -a \"$1/.\" \"$0\" && mkdir \"$0/program\" && "
       "{ dd if=/dev/zero of=\"$0/fill\" bs=4k 2>/dev/null; true; }"},
      {"read-only", stored,
       "mkdir -p \"$0/program\" && mount --bind \"$0\" \"$0\" && mount -o remount,ro,bind \"$0\""},
  };
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  const std::string test = std::string("--gtest_filter=StartUpTest.") +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (const auto& c : cases) {
    for (const bool programOnDisk : {false, true}) {
      SCOPED_TRACE(std::string(c.disk) + (programOnDisk ? ", the program folder on it too" : ""));
      setenv(kStoreOnItsDisk, (c.folder + "/registry.sqlite").c_str(), 1);
      if (programOnDisk) setenv(kProgramOnItsDisk, (c.folder + "/program").c_str(), 1);
      const std::optional<int> run = platform::RunProgram(
          "unshare", {"-Urm", "sh", "-c", std::string(c.mount) + " || exit 77; exec \"$2\" \"$3\"", c.folder,
                      stored, self, test});
      unsetenv(kStoreOnItsDisk);
      unsetenv(kProgramOnItsDisk);
      if (run == 77) {
        setenv("HOLLIS_REGISTRY", shared.c_str(), 1);
        GTEST_SKIP() << "no " << c.disk << " disk of our own";
      }
      EXPECT_EQ(run, 0) << "the run on that disk failed (its output is above)";
    }
  }
  EXPECT_EQ(Raw("Software\\Hollis\\Kept", "name"), "stored");
  setenv("HOLLIS_REGISTRY", shared.c_str(), 1);
}

// Two file systems that both refuse the first start's writes are two
// failures, each told: the server list the program folder's did not take,
// then the settings the store's did not.
TEST_F(StartUpTest, AFirstStartToldByTwoFileSystemsTellsEachRefusal) {
  const std::string folder = "/proc/self/no/program";  // the process file system takes no file
  ASSERT_FALSE(platform::OnOneFileSystem(folder, platform::RegistryFilePath()));
  platform::ScriptedMessageBoxes boxes;
  FakeWindows windows(platform::IDOK);
  const platform::WriteFault full(platform::RegistryFilePath());
  CClientApp app(folder, folder + "/client", {}, windows);
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(windows.logins, 1);
  std::vector<std::string> told;
  for (const auto& box : boxes.Shown()) told.push_back(box.text);
  EXPECT_EQ(told, (std::vector<std::string>{"无法写入文件:" + folder + "/" + kServerListFileName + "!", kSaveFailedText}));
}

// The settings the user's store holds: an earlier start's marks and the
// user's exchange.
void WriteEarlierStart() {
  RegKey settings;
  ASSERT_EQ(settings.Create(RegRoot::CurrentUser, kJySvr1Key), platform::kRegSuccess);
  ASSERT_EQ(settings.SetDWORDValue("RunOnce", 1), platform::kRegSuccess);
  ASSERT_EQ(settings.SetDWORDValue("FirstConvReg", 1), platform::kRegSuccess);
  ASSERT_EQ(settings.SetDWORDValue("ExchangeID", 4), platform::kRegSuccess);
}

// A later start with the user's settings on a disk that no longer takes
// writes reads them, says nothing and writes no first-run values; a store
// it cannot read at all is told once, and the start goes on with the
// defaults.
TEST_F(StartUpTest, AStartOnAStoreThatTakesNoWriteKeepsTheUsersSettings) {
  const hollis::test::StoreDisk* disk = hollis::test::OnStoreDisk();
  if (!disk) return hollis::test::RunThisTestOnStoreDisks(WriteEarlierStart);
  SCOPED_TRACE(disk->name);
  const bool readable = disk->Readable();
  platform::ScriptedMessageBoxes boxes({platform::IDOK});
  FakeWindows windows(platform::IDOK);
  CClientApp app(folder_, folder_ + "/client", {}, windows);
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(windows.logins, 1);
  EXPECT_NE(app.MainWindow(), nullptr);
  std::vector<std::string> told;
  for (const auto& box : boxes.Shown()) told.push_back(box.text);
  EXPECT_EQ(told, readable ? std::vector<std::string>{} : std::vector<std::string>{kStoreUnreadText});
  EXPECT_EQ(app.Trade().exchangeId, readable ? 4 : 2);
  if (readable) {
    EXPECT_TRUE(Raw(kJySvr1Key, "TraderName").empty()) << "no first-run values";
  }
}

TEST_F(StartUpTest, AGivenUpLoginEndsTheStartUp) {
  FakeWindows windows(platform::IDCANCEL);
  CClientApp app(folder_, folder_ + "/client", {}, windows);
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.MainWindow(), nullptr);
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/服务器.dat"));
}

// A login dialog at which refusals pile up: it sets the shared failed-login
// event and waits, as a client at its login dialog would.
class RefusedLogin : public CLoginDlg {
 public:
  explicit RefusedLogin(std::string eventName) : eventName_(std::move(eventName)) {}
  void SetEarlierInstance(const std::string&) override {}
  int DoModal() override {
    platform::NamedEvent::OpenOrCreate(eventName_)->Set();
    // Only the watcher ends this wait, by ending the process.
    return QTest::qWaitFor([] { return false; }, 30000) ? platform::IDOK : platform::IDCANCEL;
  }
  void Close() override {}
  QWidget* Window() override { return nullptr; }

 private:
  std::string eventName_;
};

class RefusedWindows : public CClientWindows {
 public:
  explicit RefusedWindows(std::string eventName) : eventName_(std::move(eventName)) {}
  CLoginDlg* CreateLoginDlg() override { return new RefusedLogin(eventName_); }
  QWidget* CreateMainFrame(const std::string&) override { return nullptr; }

 private:
  std::string eventName_;
};

TEST_F(StartUpTest, TooManyRefusedLoginsEndAClientAtItsLoginDialog) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto stateFolder = ClientStateFolder();
  ASSERT_TRUE(stateFolder);
  CFailedLoginCounter counter;
  counter.Open(&*stateFolder, false);
  const std::string eventName = counter.EventName();
  EXPECT_EXIT(
      {
        platform::ScriptedMessageBoxes boxes;
        RefusedWindows windows(eventName);
        CClientApp app(folder_, folder_ + "/client", {}, windows);
        app.InitInstance();
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
  platform::NamedEvent::Remove(eventName);
}

}  // namespace
}  // namespace shell
