#include "platform/ProgramFolder.h"

#include "platform/WriteFault.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

TEST(ProgramFolderTest, ComesFromTheEnvironmentOrTheExecutable) {
  const std::string saved = std::getenv("HOLLIS_PROGRAM_DIR");
  setenv("HOLLIS_PROGRAM_DIR", "/opt/hollis/", 1);
  EXPECT_EQ(ProgramFolder(), "/opt/hollis");
  unsetenv("HOLLIS_PROGRAM_DIR");
  EXPECT_EQ(ProgramFolder(), fs::read_symlink("/proc/self/exe").parent_path().string());
  setenv("HOLLIS_PROGRAM_DIR", saved.c_str(), 1);
  EXPECT_EQ(ProgramFolder(), saved);
}

TEST(ProgramFolderTest, ResolvesEachComponentWithoutRegardToCase) {
  const std::string root = hollis::test::MakeTempDir();
  fs::create_directories(root + "/Data/SH");
  fs::create_directories(root + "/Up");
  fs::create_directories(root + "/cfg");
  fs::create_directories(root + "/CFG");
  Touch(root + "/Data/SH/Day.dat");
  Touch(root + "/服务器.dat");

  struct Case {
    std::string given;
    std::string expected;
  };
  const Case cases[] = {
      {"/Data/SH/Day.dat", "/Data/SH/Day.dat"},      // exact
      {"/data/sh/DAY.DAT", "/Data/SH/Day.dat"},
      {"/UP/version.ini", "/Up/version.ini"},        // new file in an existing folder
      {"/data/new/sub/x.dat", "/Data/new/sub/x.dat"},// missing folders kept as given
      {"/CFG/a.ini", "/CFG/a.ini"},                  // an exact match wins
      {"/Cfg/a.ini", "/CFG/a.ini"},                  // of two matches, the smaller name
      {"/服务器.DAT", "/服务器.dat"},
      {"//data//SH/", "/Data/SH/"},
  };
  PathResolver resolver;  // the same answers, each folder read once
  for (const Case& c : cases) {
    EXPECT_EQ(ResolvePath(root + c.given), root + c.expected) << c.given;
    EXPECT_EQ(resolver.Resolve(root + c.given), root + c.expected) << c.given;
  }

  ASSERT_EQ(chdir(root.c_str()), 0);
  EXPECT_EQ(ResolvePath("data/sh/day.dat"), "Data/SH/Day.dat");
  EXPECT_EQ(ResolvePath("./up/../DATA"), "./Up/../Data");
  EXPECT_EQ(ResolvePath(""), "");
}

// A link inside the program folder may lead anywhere: a path is below the
// folder only where it really ends up, links and all.
TEST(ProgramFolderTest, IsBelowFollowsEveryLink) {
  const std::string root = hollis::test::MakeTempDir();
  const std::string program = root + "/program";
  fs::create_directories(program + "/config");
  fs::create_directories(root + "/outside");
  Touch(program + "/config/a.ini");
  fs::create_directory_symlink(root + "/outside", program + "/out");
  fs::create_directory_symlink(program + "/config", program + "/in");
  fs::create_directory_symlink(root + "/missing", program + "/dangling");
  fs::create_symlink(root + "/outside/x", program + "/config/x");
  fs::create_directory_symlink(program, root + "/alias");

  struct Case {
    std::string path;
    bool below;
  } cases[] = {
      {program + "/config", true},
      {program + "/config/a.ini", true},
      {program + "/config/new/deeper.dat", true},  // not there yet
      {program + "/in/a.ini", true},
      {root + "/alias/config", true},
      {program, false},
      {program + "/", false},
      {program + "/.", false},
      {program + "/new/../", false},
      {program + "/out", false},
      {program + "/out/new.dat", false},
      {program + "/config/x", false},
      {program + "/dangling", false},
      {program + "/dangling/new.dat", false},
      {program + "/config/../../outside", false},
      {program + "/config/new/../../../outside", false},
      {root + "/outside", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsBelow(c.path, program), c.below) << c.path;
  EXPECT_TRUE(IsBelow(program + "/config", root + "/alias"));
  EXPECT_FALSE(IsBelow(program + "/config", root + "/missing"));
}

TEST(ProgramFolderTest, CreatesAndRemovesFolders) {
  const std::string root = hollis::test::MakeTempDir();
  fs::create_directories(root + "/Data");

  EXPECT_TRUE(CreateFolders(root + "/data/sh/day"));
  EXPECT_TRUE(fs::is_directory(root + "/Data/sh/day"));
  EXPECT_FALSE(fs::exists(root + "/data"));  // no second spelling of Data
  EXPECT_TRUE(CreateFolders(root + "/Data/sh"));  // already there

  Touch(root + "/Data/sh/day/a.dat");
  Touch(root + "/file");
  EXPECT_FALSE(CreateFolders(root + "/file/sub"));

  EXPECT_TRUE(RemoveFolder(root + "/DATA"));
  EXPECT_FALSE(fs::exists(root + "/Data"));
  EXPECT_TRUE(RemoveFolder(root + "/Data"));  // already gone
}

// Paths are taken at their nearest part that exists: a file or folder not
// made yet lies on the file system of the folder it would be made in.
TEST(ProgramFolderTest, TellsPathsOnOneFileSystem) {
  const std::string root = hollis::test::MakeTempDir();
  Touch(root + "/file");
  EXPECT_TRUE(OnOneFileSystem(root + "/file", root));
  EXPECT_TRUE(OnOneFileSystem(root + "/missing/folder/registry.sqlite", root + "/file"));
  EXPECT_FALSE(OnOneFileSystem(root, "/proc/self")) << "the process file system is another";
  EXPECT_FALSE(OnOneFileSystem("/proc/self/missing/file", root));
}

// A removal tells whether the file is gone: one found in another spelling
// goes, a missing one counts as gone, and one the disk keeps (a folder in
// its place, a refusing disk) is reported as left.
TEST(ProgramFolderTest, RemovesAFileAndSaysWhenItStays) {
  const std::string root = hollis::test::MakeTempDir();
  fs::create_directories(root + "/Data/now.dat");
  Touch(root + "/Data/market.dat");
  EXPECT_FALSE(RemoveFile(root + "/Data/now.dat"));
  {
    const WriteFault fault(root + "/Data/market");
    EXPECT_FALSE(RemoveFile(root + "/data/MARKET.DAT"));
  }
  EXPECT_TRUE(fs::exists(root + "/Data/market.dat"));
  EXPECT_TRUE(RemoveFile(root + "/data/MARKET.DAT"));
  EXPECT_FALSE(fs::exists(root + "/Data/market.dat"));
  EXPECT_TRUE(RemoveFile(root + "/Data/market.dat"));  // already gone
  const WriteFault fault(root + "/Data/market");
  EXPECT_TRUE(RemoveFile(root + "/Data/market.dat")) << "a disk that takes no write has nothing to keep";
}

}  // namespace
}  // namespace platform
