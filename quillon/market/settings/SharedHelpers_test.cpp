/*
 * Checks the folder helpers on real folders below the program folder and the other helpers on
 * small literals. The two deletion tests switch the current directory for their calls, because
 * DeleteDataFolder looks names up there, and switch it back before checking what is left on disk.
 */
#include "quillon/market/settings/SharedHelpers.h"

#include <gtest/gtest.h>

#include "platform/WriteFault.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(SharedHelpers, MakeFolderPathCreatesEachMissingFolderOnce) {
  const fs::path root = GetProgramFolder();
  EXPECT_TRUE(MakeFolderPath("\\config\\fontcolor\\"));
  EXPECT_TRUE(fs::is_directory(root / "config" / "fontcolor"));
  // The file shows that a second call on an existing folder succeeds and leaves its content alone.
  std::ofstream(root / "config" / "keep.ini") << "x";
  EXPECT_TRUE(MakeFolderPath("\\config\\"));
  EXPECT_TRUE(fs::exists(root / "config" / "keep.ini"));
  // A plain file stands where a folder is needed, so nothing can be created below it.
  std::ofstream(root / "file") << "x";
  EXPECT_FALSE(MakeFolderPath("file/below"));
}

TEST(SharedHelpers, DeleteDataFolderLeavesTheFolderWhenShortNamesRemain) {
  const fs::path previous = fs::current_path();
  const fs::path base = fs::path(GetProgramFolder()) / "cwd";
  fs::create_directories(base / "old" );
  fs::create_directories(base / "gone");
  fs::current_path(base);
  std::ofstream(base / "old" / "quote.dat") << "x";
  // This name has exactly 3 characters, the longest that is skipped, so the file survives and
  // holds its folder in place.
  std::ofstream(base / "old" / "a.b") << "x";
  std::ofstream(base / "gone" / "minute.dat") << "x";
  EXPECT_TRUE(DeleteDataFolder("old"));
  EXPECT_TRUE(DeleteDataFolder("gone"));
  EXPECT_TRUE(DeleteDataFolder("absent"));
  fs::current_path(previous);
  EXPECT_FALSE(fs::exists(base / "old" / "quote.dat"));
  EXPECT_TRUE(fs::exists(base / "old" / "a.b"));
  EXPECT_FALSE(fs::exists(base / "gone"));
}

// A file the disk keeps fails the deletion and stays with its folder; the
// other files still go.
TEST(SharedHelpers, DeleteDataFolderSaysWhenAFileStays) {
  const fs::path previous = fs::current_path();
  const fs::path base = fs::path(GetProgramFolder()) / "kept";
  fs::create_directories(base / "day");
  fs::current_path(base);
  std::ofstream(base / "day" / "600000.day") << "x";
  std::ofstream(base / "day" / "600001.day") << "x";
  bool deleted = true;
  {
    // The fault covers one of the two files and ends with this block, so the test can tell that
    // the other file was still deleted.
    const platform::WriteFault kept((base / "day" / "600000.day").string());
    deleted = DeleteDataFolder("day");
  }
  fs::current_path(previous);
  EXPECT_FALSE(deleted);
  EXPECT_TRUE(fs::exists(base / "day" / "600000.day"));
  EXPECT_FALSE(fs::exists(base / "day" / "600001.day"));
}

TEST(SharedHelpers, FixedFieldsAndPriceDecimals) {
  // Eight characters without a terminator: the copy has to stop at n, and the ninth byte of the
  // buffer takes the NUL.
  const char name[8] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
  char buffer[9];
  CopyFixedString(buffer, name, 8);
  EXPECT_STREQ(buffer, "ABCDEFGH");
  CopyFixedString(buffer, "AB\0CD", 8);
  EXPECT_STREQ(buffer, "AB");
  EXPECT_EQ(GetPriceDecimals(0x20), 2);
  EXPECT_EQ(GetPriceDecimals(0x22), 3);
}

TEST(SharedHelpers, NonZeroRangeIgnoresZeros) {
  const float values[] = {0, 5, 0, -2, 9, 0};
  float lowest = 100;
  // Only positions 1 to 3 are scanned (5, 0, -2). The 9 at position 4 lies outside the half-open
  // range, so the highest stays 5.
  EXPECT_EQ(GetNonZeroRange(values, 1, 4, 0.0f, lowest), 5.0f);
  EXPECT_EQ(lowest, -2.0f);
  const float zeros[] = {0, 0, 0};
  lowest = 7;
  EXPECT_EQ(GetNonZeroRange(zeros, 0, 3, 3.0f, lowest), 3.0f);
  EXPECT_EQ(lowest, 7.0f);
}
