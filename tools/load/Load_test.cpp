// The built loader in a program folder of its own.
#include "platform/NamedEvent.h"
#include "platform/Process.h"
#include "tools/load/testdata/StandIn.h"

#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

using hollis::test::FolderEntries;
using hollis::test::ReadFile;
using hollis::test::WriteFile;

class LoadProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program = std::getenv("HOLLIS_PROGRAM_DIR");
    fs::copy_file(STANDIN_QUILLON, program / "Quillon");
    started = platform::NamedEvent::OpenOrCreate(StandInStartedEvent(program));
    ASSERT_TRUE(started);
  }
  void TearDown() override { platform::NamedEvent::Remove(StandInStartedEvent(program)); }

  // Runs the loader and waits until it has started the analysis program.
  std::string RunLoader() {
    EXPECT_EQ(platform::RunProgram(LOAD_PROGRAM, {}), 0);
    EXPECT_TRUE(started->Wait(20000));
    return ReadFile(program / kStandInArgsFile);
  }

  fs::path program;
  std::unique_ptr<platform::NamedEvent> started;
};

TEST_F(LoadProgramTest, AppliesTheUpdateThenStartsTheAnalysisProgram) {
  // The update folder and its files spelled in other letter cases.
  WriteFile(program / "UP" / "OK.DAT", "");
  WriteFile(program / "UP" / "VERSION.INI",
        "[UpFile]\r\nformu.dat=config\r\nQuillon.dat=\r\n../evil=\r\nevil=..\r\n");
  WriteFile(program / "UP" / "formu.dat", "formulas");
  WriteFile(program / "UP" / "Quillon.dat", "new");
  WriteFile(program / "UP" / "evil", "evil");
  WriteFile(program / "evil", "evil");

  EXPECT_EQ(RunLoader(), "-n\n");
  EXPECT_EQ(ReadFile(program / "config" / "formu.dat"), "formulas");
  EXPECT_EQ(ReadFile(program / "Quillon.dat"), "new");
  EXPECT_EQ(ReadFile(program / "version.ini").substr(0, 8), "[UpFile]");
  EXPECT_FALSE(fs::exists(program / "UP" / "OK.DAT"));
  EXPECT_FALSE(fs::exists(program / "UP" / "VERSION.INI"));
  // The names that lead out of the program folder were refused.
  EXPECT_FALSE(fs::exists(program.parent_path() / "evil"));
  EXPECT_TRUE(fs::exists(program / "UP" / "evil"));
}

TEST_F(LoadProgramTest, StartsTheAnalysisProgramWithoutAnUpdate) {
  WriteFile(program / "Up" / "version.ini", "[UpFile]\r\nformu.dat=config\r\n");
  WriteFile(program / "Up" / "formu.dat", "formulas");
  EXPECT_EQ(RunLoader(), "-n\n");
  EXPECT_FALSE(fs::exists(program / "config"));
  EXPECT_TRUE(fs::exists(program / "Up" / "version.ini"));
}

// Links placed as the update folder or as a destination folder lead the
// loader nowhere else, and pipes are not opened, so nothing outside the
// program folder changes and the analysis program still starts.
TEST_F(LoadProgramTest, LinkedConfigAndPipesLeaveTheLoaderHarmless) {
  const fs::path outside = hollis::test::MakeTempDir("outside");
  fs::create_directory_symlink(outside, program / "config");
  WriteFile(program / "Up" / "ok.dat", "");
  WriteFile(program / "Up" / "version.ini",
            "[UpFile]\r\nformu.dat=config\r\npipe=\r\nQuillon.dat=\r\n");
  WriteFile(program / "Up" / "formu.dat", "formulas");
  WriteFile(program / "Up" / "Quillon.dat", "new");
  ASSERT_EQ(mkfifo((program / "Up" / "pipe").c_str(), 0600), 0);

  EXPECT_EQ(RunLoader(), "-n\n");
  EXPECT_TRUE(FolderEntries(outside).empty());
  EXPECT_EQ(ReadFile(program / "Up" / "formu.dat"), "formulas");
  EXPECT_TRUE(fs::is_fifo(program / "Up" / "pipe"));
  EXPECT_EQ(ReadFile(program / "Quillon.dat"), "new");
}

TEST_F(LoadProgramTest, LinkedUpdateFolderLeavesTheLoaderHarmless) {
  const fs::path outside = hollis::test::MakeTempDir("outside");
  fs::create_directory_symlink(outside, program / "Up");
  WriteFile(outside / "ok.dat", "");
  WriteFile(outside / "version.ini", "[UpFile]\r\nformu.dat=\r\n");
  WriteFile(outside / "formu.dat", "formulas");

  EXPECT_EQ(RunLoader(), "-n\n");
  EXPECT_EQ(FolderEntries(outside), (std::vector<std::string>{"formu.dat", "ok.dat", "version.ini"}));
  EXPECT_FALSE(fs::exists(program / "formu.dat"));
}

TEST_F(LoadProgramTest, PipeAsTheUpdateListLeavesTheLoaderHarmless) {
  WriteFile(program / "Up" / "ok.dat", "");
  ASSERT_EQ(mkfifo((program / "Up" / "version.ini").c_str(), 0600), 0);
  EXPECT_EQ(RunLoader(), "-n\n");
  EXPECT_TRUE(fs::is_fifo(program / "Up" / "version.ini"));
  EXPECT_FALSE(fs::exists(program / "version.ini"));
}

}  // namespace
