// The trading client program started as a user would start it: in a fresh
// program folder, offscreen, with traces on, and several at once.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <memory>
#include <string>

#include "common/ServerList.h"
#include "platform/NamedEvent.h"
#include "testing/TestSupport.h"

namespace {

constexpr int kTimeoutMs = 30000;
constexpr char kLoginShown[] = "login dialog shown: 登录到营业部";

// A client process of a program folder and a registry store of the test's own.
class ClientProcess {
 public:
  ClientProcess(const std::string& programFolder, const std::string& registry, const QStringList& args = {},
                const QString& program = CLIENT_PROGRAM) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOLLIS_PROGRAM_DIR", QString::fromStdString(programFolder));
    environment.insert("HOLLIS_REGISTRY", QString::fromStdString(registry));
    environment.insert("HOLLIS_TRACE", "1");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(program, args);
  }

  ~ClientProcess() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(kTimeoutMs);
  }

  // True once the output holds the text.
  bool WaitFor(const std::string& text) {
    while (output_.find(text) == std::string::npos) {
      if (!process_.waitForReadyRead(kTimeoutMs)) return false;
      output_ += process_.readAll().toStdString();
    }
    return true;
  }

  // The exit code once the process ended by itself, or -1.
  int WaitForExit() {
    if (!process_.waitForFinished(kTimeoutMs)) return -1;
    output_ += process_.readAll().toStdString();
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }

  const std::string& Output() const { return output_; }

 private:
  QProcess process_;
  std::string output_;
};

class ClientProgramTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::NamedEvent::Remove(platform::FolderEventName(folder_)); }

  // The upgrade finisher's signal to the clients of the folder.
  void SetUpgradeEvent() {
    auto event = platform::NamedEvent::OpenOrCreate(platform::FolderEventName(folder_));
    ASSERT_NE(event, nullptr);
    event->Set();
  }

  const std::string root_ = hollis::test::MakeTempDir("client");
  const std::string folder_ = root_ + "/program";
  const std::string registry_ = root_ + "/registry.sqlite";
};

TEST_F(ClientProgramTest, ReachesItsLoginDialogInAFreshProgramFolder) {
  std::filesystem::create_directories(folder_);
  ClientProcess client(folder_, registry_);
  ASSERT_TRUE(client.WaitFor(kLoginShown)) << client.Output();
  EXPECT_TRUE(CheckServerList(hollis::test::ReadFile(folder_ + "/服务器.dat")));
  EXPECT_FALSE(hollis::test::ReadFile(folder_ + "/uires/login").empty());

  SetUpgradeEvent();
  EXPECT_EQ(client.WaitForExit(), 0) << client.Output();
}

TEST_F(ClientProgramTest, ALaterClientHandsOverAndTheUpgradeEventEndsEveryClient) {
  std::filesystem::create_directories(folder_);
  ClientProcess first(folder_, registry_);
  ASSERT_TRUE(first.WaitFor(kLoginShown)) << first.Output();

  // Started by the analysis program: the running client takes its window
  // and the new one ends without a login of its own.
  ClientProcess byAnalysis(folder_, registry_, {"-h4242"});
  EXPECT_EQ(byAnalysis.WaitForExit(), 0) << byAnalysis.Output();
  EXPECT_EQ(byAnalysis.Output().find(kLoginShown), std::string::npos);
  EXPECT_TRUE(first.WaitFor("analysis window 4242 adopted")) << first.Output();

  // Started by the user: a login dialog of its own.
  ClientProcess second(folder_, registry_);
  ASSERT_TRUE(second.WaitFor(kLoginShown)) << second.Output();

  SetUpgradeEvent();
  EXPECT_EQ(first.WaitForExit(), 0);
  EXPECT_EQ(second.WaitForExit(), 0);
}

// The first start on a full disk whose store is readable: the client
// reaches its login. The disk is a tmpfs of 512 KiB in a mount namespace of
// the test's own, where the client makes its store and leaves, and then,
// without its state folder, meets the disk filled up.
TEST_F(ClientProgramTest, AFirstStartOnAFullDiskReachesItsLogin) {
  const std::string disk = root_ + "/disk";
  std::filesystem::create_directories(folder_);
  std::filesystem::create_directories(disk);
  const QStringList mount = {"-Urm", "sh", "-c", "mount -t tmpfs -o size=512k tmpfs \"$0\"",
                             QString::fromStdString(disk)};
  if (QProcess::execute("unshare", mount) != 0) GTEST_SKIP() << "no mount namespace of our own";
  const QString script = QStringLiteral(
      "mount -t tmpfs -o size=512k tmpfs \"$0\" && HOLLIS_SCREENSHOT=\"$0.png\" \"$1\" >/dev/null 2>&1 && "
      "rm -r \"$0/client\" && { dd if=/dev/zero of=\"$0/fill\" bs=4k 2>/dev/null; "
      "HOLLIS_SCREENSHOT=\"$0.png\" exec \"$1\"; }");
  ClientProcess client(folder_, disk + "/registry.sqlite",
                       {"-Urm", "sh", "-c", script, QString::fromStdString(disk), CLIENT_PROGRAM}, "unshare");
  EXPECT_TRUE(client.WaitFor(kLoginShown)) << client.Output();
  EXPECT_EQ(client.WaitForExit(), 0) << "the login, shown, saves its picture and ends";
}

}  // namespace
