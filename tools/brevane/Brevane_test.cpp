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

// A disk that takes no write, made over a folder in a mount namespace of
// the test's own, holding a copy of another folder's files: a small tmpfs
// filled up, or a read-only mount. In its script $0 is the folder and $1
// the folder copied.
struct RefusingDisk {
  const char* name;
  const char* mount;
};
constexpr RefusingDisk kFullDisk{"full",
                                 "mount -t tmpfs -o size=512k tmpfs \"$0\" && cp -a \"$1/.\" \"$0\" && "
                                 "{ dd if=/dev/zero of=\"$0/fill\" bs=4k 2>/dev/null; true; }"};
constexpr RefusingDisk kReadOnlyDisk{"read-only",
                                     "cp -a \"$1/.\" \"$0\" && mount --bind \"$0\" \"$0\" && "
                                     "mount -o remount,ro,bind \"$0\""};

// Runs the finisher with `args` on `disk`, made over a fresh folder from
// the files of `from`, offscreen with its boxes traced, and `env` (which
// may name the disk's folder as $d) set. Its trace and "exit N", or nothing
// where the disk cannot be made. What the disk held afterwards is copied
// back to `from`.
std::optional<std::string> RunOnDisk(const RefusingDisk& disk, const std::string& env, const std::string& from,
                                     const std::vector<std::string>& args) {
  const std::string folder = hollis::test::MakeTempDir(disk.name);
  std::vector<std::string> command = {
      "-Urm", "sh", "-c",
      std::string(disk.mount) + " || exit 1; d=\"$0\" s=\"$1\"; shift; " + env +
          " QT_QPA_PLATFORM=offscreen HOLLIS_TRACE=1 \"$@\" 2>&1 >/dev/null; echo \"exit $?\"; "
          "rm -f \"$d/fill\"; rm -rf \"$s\"/* && cp -a \"$d/.\" \"$s\"",
      folder, from, BREVANE_PROGRAM};
  command.insert(command.end(), args.begin(), args.end());
  return platform::RunProgramForOutput("unshare", command);
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A registry store of its own in a fresh folder for the test's length.
class OwnStore {
 public:
  OwnStore() : shared_(platform::RegistryFilePath()), folder_(hollis::test::MakeTempDir("store")) {
    setenv("HOLLIS_REGISTRY", (folder_ + "/registry.sqlite").c_str(), 1);
  }
  ~OwnStore() { setenv("HOLLIS_REGISTRY", shared_.c_str(), 1); }
  OwnStore(const OwnStore&) = delete;
  OwnStore& operator=(const OwnStore&) = delete;
  const std::string& Folder() const { return folder_; }

 private:
  std::string shared_;
  std::string folder_;
};

constexpr char kOnStoreDisk[] = "HOLLIS_REGISTRY=\"$d/registry.sqlite\"";

// An upgrade's registry text for a key that exists, imported into a store
// whose folder is mounted read-only: the key opens, its value is refused.
// One box says so, the stored value and the text stay, and the exit code
// says so.
TEST(BrevaneProgram, WriteIntoAStoreThatCannotBeWrittenSaysSoOnceAndKeepsTheText) {
  const OwnStore store;
  platform::RegKey key;
  ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, "Software\\Hollis\\HqSvr"), platform::kRegSuccess);
  ASSERT_EQ(key.SetDWORDValue("AutoConnect", 0), platform::kRegSuccess);
  const fs::path file = ProgramDir() / "REG.INI";
  WriteFile(file, "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Hollis\\HqSvr]\r\n\"AutoConnect\"=dword:00000001\r\n");

  const std::optional<std::string> run = RunOnDisk(kReadOnlyDisk, kOnStoreDisk, store.Folder(), {"WRITE", file.string()});
  if (!run) GTEST_SKIP() << "no read-only mount of our own";
  platform::CloseRegistryStore();  // the disk's files were copied over the store
  EXPECT_NE(run->find("exit 1"), std::string::npos) << *run;
  EXPECT_EQ(Occurrences(*run, "Write key error!"), 1u) << *run;
  EXPECT_TRUE(fs::exists(file));
  uint32_t autoConnect = 1;
  EXPECT_EQ(key.QueryDWORDValue("AutoConnect", autoConnect), platform::kRegSuccess);
  EXPECT_EQ(autoConnect, 0u);
}

// A deletion text for a key with subkeys and for a key right under the
// root, applied to a store that takes no write: the key with subkeys stays
// as the plain delete leaves it, which is no failure; the other delete is
// refused. One box says so, both keys and the text stay, and the exit code
// says so. Once the store takes writes, the same text deletes the key.
TEST(BrevaneProgram, DelOnAStoreThatTakesNoWriteSaysSoOnceAndKeepsTheKeys) {
  for (const RefusingDisk& disk : {kFullDisk, kReadOnlyDisk}) {
    SCOPED_TRACE(disk.name);
    const OwnStore store;
    platform::RegKey key;
    ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, "Software\\Hollis\\HqSvr"), platform::kRegSuccess);
    ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, "HollisOld"), platform::kRegSuccess);
    const fs::path file = ProgramDir() / "REG.INI";
    WriteFile(file, "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Hollis]\r\n[HKEY_CURRENT_USER\\HollisOld]\r\n");

    const std::optional<std::string> run = RunOnDisk(disk, kOnStoreDisk, store.Folder(), {"DEL", file.string()});
    if (!run) GTEST_SKIP() << "no " << disk.name << " disk of our own";
    platform::CloseRegistryStore();  // the disk's files were copied over the store
    EXPECT_NE(run->find("exit 1"), std::string::npos) << *run;
    EXPECT_EQ(Occurrences(*run, "Write key error!"), 1u) << *run;
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(key.Open(platform::RegRoot::CurrentUser, "HollisOld"), platform::kRegSuccess);
    EXPECT_EQ(key.Open(platform::RegRoot::CurrentUser, "Software\\Hollis\\HqSvr"), platform::kRegSuccess);

    EXPECT_EQ(platform::RunProgram(BREVANE_PROGRAM, {"DEL", file.string()}), 0);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(key.Open(platform::RegRoot::CurrentUser, "HollisOld"), platform::kRegNotFound);
    EXPECT_EQ(key.Open(platform::RegRoot::CurrentUser, "Software\\Hollis\\HqSvr"), platform::kRegSuccess);
  }
}

// The commands that delete files, on a program folder mounted read-only:
// one box names the first file that stays, the files stay and the exit
// code says so.
TEST(BrevaneProgram, DeletingOnAFolderThatCannotBeWrittenSaysSoOnce) {
  const struct {
    const char* command;
    const char* stays;
  } cases[] = {
      {"DEL_DIR", "data/00/day/600000.day"},
      {"MOVEFILE", "movefile.exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string program = hollis::test::MakeTempDir("program");
    WriteFile(fs::path(program) / "data" / "00" / "day" / "600000.day", "bars");
    WriteFile(fs::path(program) / "info" / "bull" / "notice.txt", "notice");
    WriteFile(fs::path(program) / "movefile.exe", "helper");

    const std::optional<std::string> run = RunOnDisk(kReadOnlyDisk, "HOLLIS_PROGRAM_DIR=\"$d\"", program, {c.command});
    if (!run) GTEST_SKIP() << "no read-only mount of our own";
    EXPECT_NE(run->find("exit 1"), std::string::npos) << *run;
    EXPECT_EQ(Occurrences(*run, "无法删除文件:"), 1u) << *run;
    EXPECT_NE(run->find("/" + std::string(c.stays) + "!"), std::string::npos) << *run;
    EXPECT_TRUE(fs::exists(fs::path(program) / c.stays));
    EXPECT_TRUE(fs::exists(fs::path(program) / "info" / "bull" / "notice.txt"));
  }
}

// An upgrade whose temppath cannot be emptied, in a program folder with
// room: temppath mounted read-only, or one of its files a mount point,
// which cannot be deleted. A file that stayed in temppath would be put in
// place again by the next COPYTEMP, over whatever the user changed since,
// so nothing is replaced: one box names what kept the upgrade from
// completing, the exit code says so, temppath keeps the whole upgrade, and
// the next COPYTEMP on the same disk leaves the user's change alone.
TEST(BrevaneProgram, CopyTempWhoseTempFolderCannotBeEmptiedNeverReplacesTheUsersFiles) {
  const struct {
    const char* what;
    const char* mount;  // $0 the program folder
    const char* named;  // what the box names
  } cases[] = {
      {"read-only", "mount --bind \"$0/temppath\" \"$0/temppath\" && mount -o remount,ro,bind \"$0/temppath\"",
       "temppath"},
      {"file held", "mount --bind \"$0/temppath/small.dll\" \"$0/temppath/small.dll\"", "small.dll"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path program = hollis::test::MakeTempDir("program");
    for (const char* name : {"first.dll", "small.dll"}) {
      WriteFile(program / name, "old");
      WriteFile(program / "temppath" / name, "new");
    }
    const auto run = [&] {
      return platform::RunProgramForOutput(
          "unshare", {"-Urm", "sh", "-c",
                      std::string(c.mount) + " || exit 1; HOLLIS_PROGRAM_DIR=\"$0\" QT_QPA_PLATFORM=offscreen "
                                             "HOLLIS_TRACE=1 \"$1\" COPYTEMP 2>&1 >/dev/null; echo \"exit $?\"",
                      program.string(), BREVANE_PROGRAM});
    };
    const std::optional<std::string> first = run();
    if (!first || first->find("exit") == std::string::npos) GTEST_SKIP() << "no mount namespace of our own";
    EXPECT_NE(first->find("exit 1"), std::string::npos) << *first;
    EXPECT_EQ(Occurrences(*first, "自动升级未完成。"), 1u) << *first;
    EXPECT_NE(first->find("无法更新文件 " + std::string(c.named) + "，自动升级未完成。"), std::string::npos) << *first;
    EXPECT_EQ(first->find("自动升级成功完成。"), std::string::npos) << *first;
    for (const char* name : {"first.dll", "small.dll"}) {
      EXPECT_EQ(ReadFile(program / name), "old") << name;
      EXPECT_EQ(ReadFile(program / "temppath" / name), "new") << name;
    }

    WriteFile(program / "small.dll", "the user's");
    const std::optional<std::string> second = run();
    ASSERT_TRUE(second);
    EXPECT_NE(second->find("exit 1"), std::string::npos) << *second;
    EXPECT_EQ(ReadFile(program / "small.dll"), "the user's");
    EXPECT_EQ(ReadFile(program / "first.dll"), "old");
  }
}

// A registry text in a folder mounted read-only, imported and deleted
// (run in that folder, the text named as it lies there): its keys are
// written or deleted as it says, and only the text itself stays. One box
// names it, the keys stay as the text left them, and the exit code says so.
TEST(BrevaneProgram, ARegistryTextThatCannotBeDeletedAfterwardsSaysSoOnce) {
  const std::string key = "Software\\Hollis\\HqSvr";
  const struct {
    const char* command;
    const char* text;
    bool keyStays;
  } cases[] = {
      {"WRITE", "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Hollis\\HqSvr]\r\n\"AutoConnect\"=dword:00000001\r\n",
       true},
      {"DEL", "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Hollis\\HqSvr]\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const OwnStore store;
    platform::RegKey open;
    ASSERT_EQ(open.Create(platform::RegRoot::CurrentUser, key), platform::kRegSuccess);
    ASSERT_EQ(open.SetDWORDValue("AutoConnect", 0), platform::kRegSuccess);
    const std::string texts = hollis::test::MakeTempDir("texts");
    WriteFile(fs::path(texts) / "REG.INI", c.text);

    const std::optional<std::string> run = RunOnDisk(kReadOnlyDisk, "cd \"$d\" &&", texts, {c.command, "REG.INI"});
    if (!run) GTEST_SKIP() << "no read-only mount of our own";
    EXPECT_NE(run->find("exit 1"), std::string::npos) << *run;
    EXPECT_EQ(Occurrences(*run, "无法删除文件:"), 1u) << *run;
    EXPECT_EQ(Occurrences(*run, "无法删除文件:REG.INI!"), 1u) << *run;
    EXPECT_TRUE(fs::exists(fs::path(texts) / "REG.INI"));
    uint32_t autoConnect = 0;
    if (c.keyStays) {
      ASSERT_EQ(open.Open(platform::RegRoot::CurrentUser, key), platform::kRegSuccess);
      ASSERT_EQ(open.QueryDWORDValue("AutoConnect", autoConnect), platform::kRegSuccess);
      EXPECT_EQ(autoConnect, 1u);
    } else {
      EXPECT_EQ(open.Open(platform::RegRoot::CurrentUser, key), platform::kRegNotFound);
    }
  }
}

}  // namespace
