#include "tools/load/UpdateLoader.h"

#include "platform/WriteFault.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace load {
namespace {

namespace fs = std::filesystem;

using hollis::test::ReadFile;
using hollis::test::WriteFile;

// `folder` (with '\\' between its parts) and `name` below `base`.
fs::path Resolve(const fs::path& base, std::string folder, const char* name) {
  std::replace(folder.begin(), folder.end(), '\\', '/');
  return base / folder / name;
}

// A program folder with an update folder holding the given files (each
// file's content is its name) and, when `ready`, the marker.
class UpdateLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = hollis::test::MakeTempDir();
    program = root / "program";
    up = program / "Up";
    fs::create_directories(up);
  }

  void Stage(const std::vector<UpdateFile>& files, bool ready = true) {
    list = files;
    for (const UpdateFile& file : files) {
      if (IsPlainFileName(file.name)) WriteFile(up / file.name, file.name);
    }
    WriteFile(up / "version.ini", "[UpFile]\n");
    if (ready) WriteFile(up / "ok.dat", "");
  }

  UpdateResult Apply() {
    const auto reader = [this](const std::string& path) {
      EXPECT_EQ(fs::path(path), up / "version.ini");
      return list;
    };
    return ApplyUpdate(program.string(), "Up", reader, {5, std::chrono::milliseconds(0)});
  }

  fs::path root, program, up;
  std::vector<UpdateFile> list;
};

TEST_F(UpdateLoaderTest, WithoutTheMarkerNothingChanges) {
  Stage({{"Quillon", ""}}, false);
  EXPECT_EQ(Apply(), UpdateResult::kNone);
  EXPECT_TRUE(fs::exists(up / "Quillon"));
  EXPECT_TRUE(fs::exists(up / "version.ini"));
  EXPECT_FALSE(fs::exists(program / "Quillon"));
  EXPECT_FALSE(fs::exists(program / "version.ini"));
}

TEST_F(UpdateLoaderTest, CopiesEachFileToItsFolderOnce) {
  WriteFile(program / "Quillon", "old");
  Stage({{"Quillon", ""},
         {"formu.dat", "config"},
         {"REG.INI", ""},  // imported and deleted by the analysis program
         {"load.exe", ""},  // the loader never replaces itself
         {"LOAD", ""}});
  fs::remove(up / "REG.INI");
  // The program keeps its own permissions; a new file has the update's.
  fs::permissions(program / "Quillon", fs::perms::owner_all);
  fs::permissions(up / "Quillon", fs::perms::owner_read);
  fs::permissions(up / "formu.dat", fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(Apply(), UpdateResult::kApplied);

  EXPECT_EQ(fs::status(program / "Quillon").permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(program / "config" / "formu.dat").permissions(),
            fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(ReadFile(program / "Quillon"), "Quillon");
  EXPECT_EQ(ReadFile(program / "config" / "formu.dat"), "formu.dat");
  EXPECT_FALSE(fs::exists(program / "load.exe"));
  EXPECT_EQ(ReadFile(program / "version.ini"), "[UpFile]\n");
  // Left in Up: what was not copied. Gone: the marker, the list, the rest.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(up)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"LOAD", "load.exe"}));
  EXPECT_EQ(hollis::test::FolderEntries(program),
            (std::vector<std::string>{"Quillon", "Up", "config", "version.ini"}));

  // The marker is gone, so a second start changes nothing.
  WriteFile(up / "Quillon", "newer");
  EXPECT_EQ(Apply(), UpdateResult::kNone);
  EXPECT_EQ(ReadFile(program / "Quillon"), "Quillon");
}

// An update that cannot be applied: one of its files cannot be copied,
// into a destination whose folder cannot be made for a file in its way or
// onto a full disk, or the update folder takes no write, so its marker
// could not be deleted afterwards. The old program stays whole, without
// the new list, and the update folder keeps every file and the marker, so
// the next start applies it once it can, two missing folders deep.
TEST_F(UpdateLoaderTest, AnUpdateThatCannotBeAppliedLeavesTheOldProgramAndTheUpdate) {
  struct Case {
    const char* what;
    const char* folder;  // of formu.dat
    const char* fault;   // the folder that takes no write; none: a file "res" in the way
    std::vector<std::string> programAfter;  // nothing staged is left beside the files
  };
  for (const Case& c :
       {Case{"a file in the way", "res\\skin", nullptr, {"Quillon", "Up", "res", "version.ini"}},
        Case{"full disk", "config", "config", {"Quillon", "Up", "config", "version.ini"}},
        Case{"update folder without writes", "config", "Up", {"Quillon", "Up", "version.ini"}}}) {
    SCOPED_TRACE(c.what);
    fs::remove_all(program);
    fs::create_directories(up);
    WriteFile(program / "Quillon", "old");
    WriteFile(program / "version.ini", "old list");
    Stage({{"Quillon", ""}, {"formu.dat", c.folder}});
    const std::vector<std::string> update = hollis::test::FolderEntries(up);
    std::optional<platform::WriteFault> fault;
    if (c.fault) {
      fault.emplace((program / c.fault).string());
    } else {
      WriteFile(program / "res", "in the way");
    }

    EXPECT_EQ(Apply(), UpdateResult::kFailed);
    EXPECT_EQ(ReadFile(program / "Quillon"), "old");
    EXPECT_EQ(ReadFile(program / "version.ini"), "old list");
    EXPECT_EQ(hollis::test::FolderEntries(up), update);
    EXPECT_EQ(hollis::test::FolderEntries(program), c.programAfter);

    fault.reset();
    fs::remove(program / "res");
    EXPECT_EQ(Apply(), UpdateResult::kApplied);
    EXPECT_EQ(ReadFile(program / "Quillon"), "Quillon");
    EXPECT_EQ(ReadFile(Resolve(program, c.folder, "formu.dat")), "formu.dat");
    EXPECT_EQ(ReadFile(program / "version.ini"), "[UpFile]\n");
    EXPECT_TRUE(hollis::test::FolderEntries(up).empty());
  }
}

TEST_F(UpdateLoaderTest, EntriesThatLeaveTheProgramFolderAreNotCopied) {
  WriteFile(up / "evil", "evil");
  Stage({{"../evil", ""},
         {"evil", ".."},
         {"evil", "../outside"},
         {"evil", "config/../.."},
         {"evil", (root / "abs").string()},
         {"evil", "c:\\windows"}});
  fs::create_directories(root / "outside");
  EXPECT_EQ(Apply(), UpdateResult::kApplied);
  EXPECT_FALSE(fs::exists(root / "evil"));
  EXPECT_FALSE(fs::exists(root / "outside" / "evil"));
  EXPECT_FALSE(fs::exists(root / "abs"));
  EXPECT_EQ(ReadFile(up / "evil"), "evil");
}

// Links placed in the program folder, to a folder or to nothing, lead the
// loader nowhere else, not even when it makes folders below them; a pipe
// is not opened, and a file whose destination is itself stays where it is.
TEST_F(UpdateLoaderTest, LinksPipesAndSelfCopiesAreLeftAlone) {
  fs::create_directories(root / "outside");
  WriteFile(root / "secret", "secret");
  fs::create_directory_symlink(root / "outside", program / "config");
  fs::create_directory_symlink(root / "gone", program / "gone");
  Stage({{"formu.dat", "config"},
         {"deep.dat", "config\\sub\\deeper"},
         {"lost.dat", "gone\\sub"},
         {"self.dat", "Up"},
         {"other.dat", "UP"},
         {"linked.dat", ""},
         {"pipe", ""},
         {"Quillon", ""}});
  fs::remove(up / "linked.dat");
  fs::create_symlink(root / "secret", up / "linked.dat");
  fs::remove(up / "pipe");
  ASSERT_EQ(mkfifo((up / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(Apply(), UpdateResult::kApplied);

  EXPECT_TRUE(hollis::test::FolderEntries(root / "outside").empty());
  EXPECT_FALSE(fs::exists(root / "gone"));
  EXPECT_EQ(ReadFile(root / "secret"), "secret");
  EXPECT_FALSE(fs::exists(program / "linked.dat"));
  EXPECT_FALSE(fs::exists(program / "pipe"));
  EXPECT_EQ(ReadFile(program / "Quillon"), "Quillon");
  EXPECT_EQ(hollis::test::FolderEntries(up),
            (std::vector<std::string>{"deep.dat", "formu.dat", "linked.dat", "lost.dat", "other.dat", "pipe",
                                      "self.dat"}));
  EXPECT_EQ(ReadFile(up / "self.dat"), "self.dat");
  EXPECT_EQ(ReadFile(up / "other.dat"), "other.dat");
}

// An update folder that is a link, to a folder outside or inside the
// program folder, is no update of this program folder: nothing there is
// read, copied or deleted.
TEST_F(UpdateLoaderTest, ALinkedUpdateFolderIsLeftAlone) {
  for (const fs::path& elsewhere : {root / "elsewhere", program / "config"}) {
    fs::remove_all(up);
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, up);
    Stage({{"Quillon", ""}});
    EXPECT_EQ(Apply(), UpdateResult::kNone) << elsewhere;
    EXPECT_EQ(hollis::test::FolderEntries(elsewhere),
              (std::vector<std::string>{"Quillon", "ok.dat", "version.ini"}))
        << elsewhere;
    EXPECT_FALSE(fs::exists(program / "Quillon")) << elsewhere;
    fs::remove(up);
    fs::remove_all(elsewhere);
  }
}

TEST(DestinationFolder, Forms) {
  EXPECT_EQ(DestinationFolder(""), "");
  EXPECT_EQ(DestinationFolder("config"), "config");
  EXPECT_EQ(DestinationFolder("data\\sh\\"), "data/sh");
  EXPECT_EQ(DestinationFolder("data/sh"), "data/sh");
  for (const char* bad : {"..", "a\\..\\..", "/etc", "\\x", "C:\\x", "./a"}) {
    EXPECT_EQ(DestinationFolder(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace load
