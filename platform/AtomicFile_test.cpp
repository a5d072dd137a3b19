#include "platform/AtomicFile.h"
#include "platform/FileRewrite.h"
#include "platform/WriteFault.h"

#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

// The test executable is linked with --wrap=rename: every rename of the
// platform code comes here, and fails while g_failRename is set.
namespace {
bool g_failRename = false;
}  // namespace
extern "C" int __real_rename(const char* from, const char* to);
extern "C" int __wrap_rename(const char* from, const char* to) {
  if (g_failRename) {
    errno = EIO;
    return -1;
  }
  return __real_rename(from, to);
}

namespace platform {
namespace {

namespace fs = std::filesystem;

using hollis::test::FolderEntries;
using hollis::test::ReadFile;

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = hollis::test::MakeTempDir();
    path_ = folder_ + "/trace.dat";
    std::ofstream(path_, std::ios::binary) << "old content";
  }
  void ExpectOldFileWhole() {
    EXPECT_EQ(ReadFile(path_), "old content");
    EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"trace.dat"});  // no temporary left
  }

  std::string folder_;
  std::string path_;
};

TEST_F(AtomicFileTest, ReplacesTheFileFoundInAnotherCase) {
  ASSERT_TRUE(WriteFileAtomically(folder_ + "/TRACE.DAT", "new"));
  EXPECT_EQ(ReadFile(path_), "new");
  EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"trace.dat"});
}

TEST_F(AtomicFileTest, AFailedRenameLeavesTheOldFileWhole) {
  g_failRename = true;
  const bool written = WriteFileAtomically(path_, std::string(100000, 'x'));
  g_failRename = false;
  EXPECT_FALSE(written);
  ExpectOldFileWhole();
}

TEST_F(AtomicFileTest, AFullDiskLeavesTheOldFileWhole) {
  // A file-size limit makes writes fail as a full disk does.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  AtomicFile file(path_);
  const bool opened = file.Open();
  const bool zeros = file.WriteZeros(10000);
  const bool more = file.Write("x", 1);
  const bool committed = file.Commit();
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
  EXPECT_TRUE(opened);
  EXPECT_FALSE(zeros);
  EXPECT_FALSE(more);
  EXPECT_FALSE(committed);
  ExpectOldFileWhole();
}

// The tests' write fault fails the writer as a full disk does, for the
// files under its prefix only, and only while it lives.
TEST_F(AtomicFileTest, AWriteFaultFailsTheWritesUnderItsPrefix) {
  const std::string other = hollis::test::MakeTempDir() + "/other.dat";
  {
    const WriteFault fault(folder_);
    EXPECT_FALSE(WriteFileAtomically(path_, "new"));
    EXPECT_FALSE(WriteFileAtomically(path_, ""));
    EXPECT_TRUE(WriteFileAtomically(other, "elsewhere"));
    ExpectOldFileWhole();
  }
  {
    const WriteFault everywhere;
    EXPECT_FALSE(WriteFileAtomically(other, "again"));
  }
  EXPECT_EQ(ReadFile(other), "elsewhere");
  EXPECT_TRUE(WriteFileAtomically(path_, "new"));
  EXPECT_EQ(ReadFile(path_), "new");
}

// Bytes equal to the file's are not written again (a rename would fail
// here); other bytes, even of the same size, are.
TEST_F(AtomicFileTest, ReplacesOnlyAFileWhoseBytesChange) {
  g_failRename = true;
  EXPECT_TRUE(ReplaceFileIfChanged(path_, "old content", 11));
  EXPECT_FALSE(ReplaceFileIfChanged(path_, "new content", 11));
  g_failRename = false;
  ExpectOldFileWhole();
  EXPECT_TRUE(ReplaceFileIfChanged(path_, "new content", 11));
  EXPECT_EQ(ReadFile(path_), "new content");
}

// What a killed replacement leaves goes at the next start, in subfolders
// too; a young one (another process may be writing it) and files that only
// look alike stay.
TEST_F(AtomicFileTest, AbandonedTemporariesAreRemovedWhenOld) {
  const struct {
    const char* name;
    bool old;
    bool removed;
  } cases[] = {
      {".trace.dat.a1B2c3", true, true},    {"sub/.00.day.Zz9yX0", true, true},
      {".trace.dat.a1B2c3x", true, false},  {".trace.dat.a1-2c3", true, false},
      {"trace.dat.a1B2c3", true, false},    {"sub/.young.dat.Q1w2E3", false, false},
  };
  for (const auto& c : cases) {
    const fs::path path = fs::path(folder_) / c.name;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
    if (c.old) fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(5));
  }
  EXPECT_EQ(RemoveAbandonedTemporaries(folder_), 2);
  for (const auto& c : cases) EXPECT_EQ(fs::exists(fs::path(folder_) / c.name), !c.removed) << c.name;
  EXPECT_EQ(ReadFile(path_), "old content");
}

TEST_F(AtomicFileTest, NothingChangesBeforeCommit) {
  {
    AtomicFile file(path_);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("abandoned", 9));
    EXPECT_EQ(ReadFile(path_), "old content");
  }
  ExpectOldFileWhole();
}

}  // namespace
}  // namespace platform
