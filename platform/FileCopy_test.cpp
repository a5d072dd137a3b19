/*
 * Checks copying on real files in a fresh folder per test, looking at the target's bytes and at
 * the number of folder entries, which would show a temporary file left behind.
 */
#include "platform/FileCopy.h"

#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

using hollis::test::ReadFile;
using hollis::test::WriteFile;

TEST(CopyFileReplacing, ReplacesEvenAReadOnlyTargetAndKeepsTheSourceMode) {
  const std::string dir = hollis::test::MakeTempDir();
  // The explicit length 9 keeps the NUL and what follows it; a plain literal would end after
  // "new".
  WriteFile(dir + "/new", std::string("new\0bytes", 9));
  fs::permissions(dir + "/new", fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::owner_exec);
  WriteFile(dir + "/old", "old");
  fs::permissions(dir + "/old", fs::perms::owner_read);

  ASSERT_TRUE(CopyFileReplacing(dir + "/new", dir + "/old"));
  EXPECT_EQ(ReadFile(dir + "/old"), std::string("new\0bytes", 9));
  EXPECT_TRUE((fs::status(dir + "/old").permissions() & fs::perms::owner_exec) !=
              fs::perms::none);
  // Only "new" and "old" may remain.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST(CopyFileReplacing, FailureLeavesTheTargetAndNoTemporaryFile) {
  const std::string dir = hollis::test::MakeTempDir();
  WriteFile(dir + "/old", "old");
  fs::create_directory(dir + "/folder");
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);  // nobody writes it: not waited on
  EXPECT_FALSE(CopyFileReplacing(dir + "/missing", dir + "/old"));
  EXPECT_FALSE(CopyFileReplacing(dir + "/folder", dir + "/old"));
  EXPECT_FALSE(CopyFileReplacing(dir + "/pipe", dir + "/old"));
  // Here the source is good and the target's folder is missing, so the failure comes from the
  // writing side.
  EXPECT_FALSE(CopyFileReplacing(dir + "/old", dir + "/nofolder/old"));
  EXPECT_EQ(ReadFile(dir + "/old"), "old");
  // The three are "old", "folder" and "pipe"; "nofolder" must not have been created either.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

}  // namespace
}  // namespace platform
