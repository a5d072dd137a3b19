// A disk that takes no write, for tests of what a program does on one: made
// over a fresh folder in a mount namespace of the test's own, holding a copy
// of another folder's files. Tests run as root, whom file modes do not stop;
// a full or read-only file system stops root too.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "platform/Process.h"
#include "platform/Registry.h"
#include "testing/TestSupport.h"

namespace hollis::test {

// In its script $0 is the folder and $1 the folder copied onto the disk.
struct RefusingDisk {
  const char* name;
  const char* mount;
};
// A tmpfs of 512 KiB, filled up after the copy.
inline constexpr RefusingDisk kFullDisk{"full",
                                        "mount -t tmpfs -o size=512k tmpfs \"$0\" && cp -a \"$1/.\" \"$0\" && "
                                        "{ dd if=/dev/zero of=\"$0/fill\" bs=4k 2>/dev/null; true; }"};
// The folder itself, bound over itself read-only after the copy.
inline constexpr RefusingDisk kReadOnlyDisk{"read-only",
                                            "cp -a \"$1/.\" \"$0\" && mount --bind \"$0\" \"$0\" && "
                                            "mount -o remount,ro,bind \"$0\""};

// Runs the test `test` of this test executable again on `disk`, made over a
// fresh folder from the files of `from`, with the environment variable
// `folderVariable` naming that folder. Its exit code (0 when the test
// passed; its output goes to the tests' output), or nullopt where no such
// disk can be made here.
inline std::optional<int> RunTestOnDisk(const RefusingDisk& disk, const std::string& from,
                                        const char* folderVariable, const std::string& test) {
  const std::string folder = MakeTempDir(disk.name);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  setenv(folderVariable, folder.c_str(), 1);
  const std::optional<int> run = platform::RunProgram(
      "unshare", {"-Urm", "sh", "-c", std::string(disk.mount) + " || exit 77; exec \"$2\" \"$3\"", folder, from,
                  self, "--gtest_filter=" + test});
  unsetenv(folderVariable);
  if (run == 77) return std::nullopt;
  return run;
}

// Copies the registry store registry.sqlite of the folder `from` into the
// folder `into`, with those of its side files named in `sides` ("-wal" its
// log, "-shm" the log's index) that lie beside it.
inline void CopyStoreFiles(const std::string& from, const std::string& into, std::initializer_list<const char*> sides) {
  std::filesystem::copy_file(from + "/registry.sqlite", into + "/registry.sqlite");
  for (const char* side : sides) {
    const std::string name = std::string("/registry.sqlite") + side;
    if (std::filesystem::exists(from + name)) std::filesystem::copy_file(from + name, into + name);
  }
}

// The ways a later start meets the user's store on a disk that no longer
// takes writes: a full one and a read-only one, the store's last commits
// folded into its file or lying in its log without the log's index (a
// writer's connection kept them there; the index was not copied). The
// start reads the user's settings on each but the read-only one with the
// log alone: its log cannot be read without an index, which that disk
// cannot hold.
struct StoreDisk {
  const char* name;
  const RefusingDisk* disk;
  bool logAlone;
  // Whether the store on it can be read.
  bool Readable() const { return disk != &kReadOnlyDisk || !logAlone; }
};
inline constexpr StoreDisk kStoreDisks[] = {
    {"full", &kFullDisk, false},
    {"full, log alone", &kFullDisk, true},
    {"read-only", &kReadOnlyDisk, false},
    {"read-only, log alone", &kReadOnlyDisk, true},
};
inline constexpr char kStoreDiskFolder[] = "HOLLIS_TEST_STORE_DISK";
inline constexpr char kStoreDiskName[] = "HOLLIS_TEST_STORE_DISK_NAME";

// In the run of a test on a store disk (below): that disk, with
// HOLLIS_REGISTRY naming the store on it; null in the test's own run.
inline const StoreDisk* OnStoreDisk() {
  const char* folder = std::getenv(kStoreDiskFolder);
  const char* name = std::getenv(kStoreDiskName);
  if (!folder || !name) return nullptr;
  setenv("HOLLIS_REGISTRY", (std::string(folder) + "/registry.sqlite").c_str(), 1);
  for (const StoreDisk& disk : kStoreDisks) {
    if (disk.name == std::string(name)) return &disk;
  }
  ADD_FAILURE() << "no store disk " << name;
  return nullptr;
}

// Runs the current test again on each store disk, in a mount namespace of
// its own that holds that disk, over a store that `writeSettings` wrote;
// skips the test where no such disk can be made. HOLLIS_REGISTRY names the
// same store afterwards as before.
inline void RunThisTestOnStoreDisks(const std::function<void()>& writeSettings) {
  const std::string shared = platform::RegistryFilePath();
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  for (const StoreDisk& disk : kStoreDisks) {
    SCOPED_TRACE(disk.name);
    const std::string written = MakeTempDir("written");
    const std::string copied = MakeTempDir("copied");
    setenv("HOLLIS_REGISTRY", (written + "/registry.sqlite").c_str(), 1);
    writeSettings();
    // This process's connection keeps the commits in the log until it
    // closes, which folds the log into the file.
    if (!disk.logAlone) platform::CloseRegistryStore();
    CopyStoreFiles(written, copied, {"-wal"});
    platform::CloseRegistryStore();
    setenv("HOLLIS_REGISTRY", shared.c_str(), 1);
    setenv(kStoreDiskName, disk.name, 1);
    const std::optional<int> run = RunTestOnDisk(*disk.disk, copied, kStoreDiskFolder,
                                                 std::string(test->test_suite_name()) + "." + test->name());
    unsetenv(kStoreDiskName);
    if (!run) GTEST_SKIP() << "no " << disk.disk->name << " disk of our own";
    EXPECT_EQ(run, 0) << "the run on that disk failed (its output is above)";
  }
}

}  // namespace hollis::test
