// A disk that takes no write, for tests of what a program does on one: made
// over a fresh folder in a mount namespace of the test's own, holding a copy
// of another folder's files. Tests run as root, whom file modes do not stop;
// a full or read-only file system stops root too.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Process.h"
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

}  // namespace hollis::test
