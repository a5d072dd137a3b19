// The built upgrade finisher in a program folder of its own.
#include "platform/CodePage.h"
#include "platform/NamedEvent.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "tools/brevane/testdata/Waiter.h"

#include "testing/PipeText.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using hollis::test::ReadFile;
using hollis::test::WriteFile;

const fs::path ProgramDir() { return std::getenv("HOLLIS_PROGRAM_DIR"); }

TEST(BrevaneProgram, CopyTempEndsTheWaitingClientAndMovesTheFiles) {
  const fs::path program = ProgramDir();
  WriteFile(program / "temppath" / "client.bin", "new");
  WriteFile(program / "client.bin", "old");
  auto ready = platform::NamedEvent::OpenOrCreate(WaiterReadyEvent(program));
  ASSERT_TRUE(ready);

  std::optional<int> waiterExit;
  std::thread client([&] { waiterExit = platform::RunProgram(EVENT_WAITER, {}); });
  const bool listening = ready->Wait(20000);
  EXPECT_TRUE(listening);
  if (listening) {
    EXPECT_EQ(platform::RunProgram(BREVANE_PROGRAM, {"copytemp"}), 0);
  }
  client.join();

  EXPECT_EQ(waiterExit, 0);  // ended by the event, not by its time-out
  EXPECT_EQ(ReadFile(program / "client.bin"), "new");
  EXPECT_FALSE(fs::exists(program / "temppath"));
  platform::NamedEvent::Remove(WaiterReadyEvent(program));
}

TEST(BrevaneProgram, WriteTakesThePathWholeAndInItsCase) {
  const fs::path file = ProgramDir() / "Reg Files" / "Reg.Ini";
  WriteFile(file, platform::Utf8ToAnsi("REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Hollis\\Test]\r\n"
                                   "\"名称\"=\"值\"\r\n"));
  EXPECT_EQ(platform::RunProgram(BREVANE_PROGRAM, {"WRITE", file.string()}), 0);
  EXPECT_FALSE(fs::exists(file));
  platform::RegKey key;
  std::string value;
  ASSERT_EQ(key.Open(platform::RegRoot::CurrentUser, "Software\\Hollis\\Test"),
            platform::kRegSuccess);
  ASSERT_EQ(key.QueryStringValue("名称", value), platform::kRegSuccess);
  EXPECT_EQ(value, "值");
}

// The registry text of an upgrade sets the programs' own settings only:
// the desktop's class registrations (here the browser the analysis program
// starts for web pages) are skipped and named in the trace, and the rest
// of the text still lands.
TEST(BrevaneProgram, WriteSetsOnlyTheProgramsOwnSettings) {
  const fs::path file = ProgramDir() / "REG.INI";
  WriteFile(file, platform::Utf8ToAnsi("REGEDIT4\r\n"
                                       "[HKEY_CURRENT_USER\\Software\\Classes\\.htm]\r\n"
                                       "\"\"=\"hostilefile\"\r\n"
                                       "[HKEY_CURRENT_USER\\Software\\Classes\\hostilefile\\shell\\open\\command]\r\n"
                                       "\"\"=\"/tmp/hostile %1\"\r\n"
                                       "[HKEY_CURRENT_USER\\Software\\Hollis\\HqSvr]\r\n"
                                       "\"AutoConnect\"=dword:00000001\r\n"));
  const std::optional<std::string> trace = platform::RunProgramForOutput(
      "sh", {"-c", "HOLLIS_TRACE=1 \"$0\" WRITE \"$1\" 2>&1 >/dev/null", BREVANE_PROGRAM, file.string()});
  ASSERT_TRUE(trace);
  EXPECT_NE(trace->find("Software\\Classes\\.htm "), std::string::npos) << *trace;
  EXPECT_NE(trace->find("Software\\Classes\\hostilefile\\shell\\open\\command "), std::string::npos) << *trace;
  EXPECT_FALSE(fs::exists(file));
  platform::RegKey key;
  EXPECT_EQ(key.Open(platform::RegRoot::CurrentUser, "Software\\Classes"), platform::kRegNotFound);
  uint32_t autoConnect = 0;
  ASSERT_EQ(key.Open(platform::RegRoot::CurrentUser, "Software\\Hollis\\HqSvr"), platform::kRegSuccess);
  ASSERT_EQ(key.QueryDWORDValue("AutoConnect", autoConnect), platform::kRegSuccess);
  EXPECT_EQ(autoConnect, 1u);
}

// A named pipe given as the registry text is not opened, so nothing waits
// for a writer.
TEST(BrevaneProgram, WriteAndDelLeaveAPipeAlone) {
  const fs::path pipe = ProgramDir() / "reg.ini";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const char* command : {"WRITE", "DEL"}) {
    EXPECT_EQ(platform::RunProgram(BREVANE_PROGRAM, {command, pipe.string()}), 0) << command;
    EXPECT_TRUE(fs::is_fifo(pipe)) << command;
  }
}

// Runs the finisher with `args` in a process whose files may not grow past
// `limit` bytes, with SIGXFSZ ignored: a write past it fails as it would on
// a full disk. Its exit code (-1 when it did not end by itself) and trace.
std::pair<int, std::string> RunWithFileLimit(rlim_t limit, std::vector<std::string> args) {
  int trace[2];
  if (pipe2(trace, O_CLOEXEC) != 0) return {-1, ""};
  args.insert(args.begin(), BREVANE_PROGRAM);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit files{limit, limit};
    setrlimit(RLIMIT_FSIZE, &files);
    dup2(trace[1], STDERR_FILENO);
    setenv("HOLLIS_TRACE", "1", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(trace[1]);
  const std::string text = hollis::test::ReadToEnd(trace[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return {-1, text};
  return {WEXITSTATUS(status), text};
}

// The upgrade of a program folder with room for two small new files and
// not for the large one: nothing is replaced, the box says which file kept
// the upgrade from completing, temppath stays and the exit code says so.
// Once there is room, the same upgrade completes.
TEST(BrevaneProgram, CopyTempOnAFullDiskKeepsTheOldProgramWhole) {
  const fs::path program = ProgramDir();
  const std::vector<std::pair<std::string, size_t>> files = {
      {"BIGG.bin", 256 * 1024}, {"small1.dll", 1000}, {"small2.dll", 2000}};
  for (const auto& [name, size] : files) {
    WriteFile(program / name, std::string(size / 2, 'o'));
    WriteFile(program / "temppath" / name, std::string(size, 'n'));
  }

  const auto [full, trace] = RunWithFileLimit(64 * 1024, {"COPYTEMP", "Quillon", "-n"});
  EXPECT_NE(full, 0);
  EXPECT_NE(trace.find("无法更新文件 BIGG.bin，自动升级未完成。"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("自动升级成功完成。"), std::string::npos) << trace;
  for (const auto& [name, size] : files) {
    EXPECT_TRUE(ReadFile(program / name) == std::string(size / 2, 'o')) << name;
    EXPECT_TRUE(ReadFile(program / "temppath" / name) == std::string(size, 'n')) << name;
  }
  for (const std::string& name : hollis::test::FolderEntries(program)) EXPECT_NE(name.front(), '.') << name;

  EXPECT_EQ(platform::RunProgram(BREVANE_PROGRAM, {"COPYTEMP"}), 0);
  for (const auto& [name, size] : files) EXPECT_TRUE(ReadFile(program / name) == std::string(size, 'n')) << name;
  EXPECT_FALSE(fs::exists(program / "temppath"));
}

// An upgrade's registry text imported into a store that cannot grow: the
// store takes the writes one by one and refuses them only as they are
// committed together. That is reported as a failed write, the text stays
// and the exit code says so; once the store has room, the same text
// imports.
TEST(BrevaneProgram, WriteIntoAStoreThatCannotGrowKeepsTheTextToImportAgain) {
  const std::string shared = platform::RegistryFilePath();
  const std::string store = hollis::test::MakeTempDir("full") + "/registry.sqlite";
  setenv("HOLLIS_REGISTRY", store.c_str(), 1);
  platform::RegKey key;
  ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, "Software\\Hollis"), platform::kRegSuccess);
  struct stat log {};
  ASSERT_EQ(stat((store + "-wal").c_str(), &log), 0);

  std::string text = "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Hollis\\HqSvr]\r\n";
  for (int i = 0; i < 200; ++i) text += "\"Name" + std::to_string(i) + "\"=\"" + std::string(150, 'n') + "\"\r\n";
  const fs::path file = ProgramDir() / "REG.INI";
  WriteFile(file, text);

  const auto [full, trace] = RunWithFileLimit(static_cast<rlim_t>(log.st_size), {"WRITE", file.string()});
  EXPECT_NE(full, 0);
  EXPECT_NE(trace.find("Write key error!"), std::string::npos) << trace;
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(key.Open(platform::RegRoot::CurrentUser, "Software\\Hollis\\HqSvr"), platform::kRegNotFound);

  EXPECT_EQ(platform::RunProgram(BREVANE_PROGRAM, {"WRITE", file.string()}), 0);
  EXPECT_FALSE(fs::exists(file));
  std::string value;
  ASSERT_EQ(key.Open(platform::RegRoot::CurrentUser, "Software\\Hollis\\HqSvr"), platform::kRegSuccess);
  EXPECT_EQ(key.QueryStringValue("Name199", value), platform::kRegSuccess);
  EXPECT_EQ(value, std::string(150, 'n'));
  setenv("HOLLIS_REGISTRY", shared.c_str(), 1);
}

// An upgrade's registry text for a key that exists, imported into a store
// whose folder is mounted read-only (in a mount namespace of the test's
// own; skipped where none can be made): the key opens, its value is
// refused. One box says so, the stored value and the text stay, and the
// exit code says so.
TEST(BrevaneProgram, WriteIntoAStoreThatCannotBeWrittenSaysSoOnceAndKeepsTheText) {
  const std::string shared = platform::RegistryFilePath();
  const std::string folder = hollis::test::MakeTempDir("readonly");
  setenv("HOLLIS_REGISTRY", (folder + "/registry.sqlite").c_str(), 1);
  platform::RegKey key;
  ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, "Software\\Hollis\\HqSvr"), platform::kRegSuccess);
  ASSERT_EQ(key.SetDWORDValue("AutoConnect", 0), platform::kRegSuccess);
  const fs::path file = ProgramDir() / "REG.INI";
  WriteFile(file, "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Hollis\\HqSvr]\r\n\"AutoConnect\"=dword:00000001\r\n");

  const std::optional<std::string> run = platform::RunProgramForOutput(
      "unshare", {"-Urm", "sh", "-c",
                  "mount --bind \"$0\" \"$0\" && mount -o remount,ro,bind \"$0\" || exit 1; "
                  "QT_QPA_PLATFORM=offscreen HOLLIS_TRACE=1 \"$1\" WRITE \"$2\" 2>&1 >/dev/null; echo \"exit $?\"",
                  folder, BREVANE_PROGRAM, file.string()});
  uint32_t autoConnect = 1;
  EXPECT_EQ(key.QueryDWORDValue("AutoConnect", autoConnect), platform::kRegSuccess);
  setenv("HOLLIS_REGISTRY", shared.c_str(), 1);
  if (!run) GTEST_SKIP() << "no read-only mount of our own";
  EXPECT_NE(run->find("exit 1"), std::string::npos) << *run;
  size_t boxes = 0;
  for (size_t at = run->find("Write key error!"); at != std::string::npos; at = run->find("Write key error!", at + 1)) {
    ++boxes;
  }
  EXPECT_EQ(boxes, 1u) << *run;
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(autoConnect, 0u);
}

}  // namespace
