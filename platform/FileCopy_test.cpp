#include "platform/FileCopy.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(CopyFileReplacing, ReplacesEvenAReadOnlyTargetAndKeepsTheSourceMode) {
  const std::string dir = hollis::test::MakeTempDir();
  Write(dir + "/new", std::string("new\0bytes", 9));
  fs::permissions(dir + "/new", fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::owner_exec);
  Write(dir + "/old", "old");
  fs::permissions(dir + "/old", fs::perms::owner_read);

  ASSERT_TRUE(CopyFileReplacing(dir + "/new", dir + "/old"));
  EXPECT_EQ(Read(dir + "/old"), std::string("new\0bytes", 9));
  EXPECT_TRUE((fs::status(dir + "/old").permissions() & fs::perms::owner_exec) !=
              fs::perms::none);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST(CopyFileReplacing, FailureLeavesTheTargetAndNoTemporaryFile) {
  const std::string dir = hollis::test::MakeTempDir();
  Write(dir + "/old", "old");
  fs::create_directory(dir + "/folder");
  EXPECT_FALSE(CopyFileReplacing(dir + "/missing", dir + "/old"));
  EXPECT_FALSE(CopyFileReplacing(dir + "/folder", dir + "/old"));
  EXPECT_FALSE(CopyFileReplacing(dir + "/old", dir + "/nofolder/old"));
  EXPECT_EQ(Read(dir + "/old"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace platform
