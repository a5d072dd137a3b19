// The built loader in a program folder of its own.
#include "platform/NamedEvent.h"
#include "platform/Process.h"
#include "tools/load/UpdateLoader.h"
#include "tools/load/testdata/StandIn.h"

#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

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
  // `maxFileBlocks` (512 bytes each), when given, limits the size of every
  // file it writes, as a full disk does.
  std::string RunLoader(int exitCode = 0, const char* maxFileBlocks = nullptr) {
    if (maxFileBlocks) {
      return Run("sh", {"-c", "trap '' XFSZ; ulimit -f $1; exec \"$0\"", LOAD_PROGRAM, maxFileBlocks}, exitCode);
    }
    return Run(LOAD_PROGRAM, {}, exitCode);
  }

  // Runs the loader through `command`, which ends by starting it, and
  // waits until it has started the analysis program; what that was given.
  std::string Run(const std::string& command, const std::vector<std::string>& args, int exitCode) {
    fs::remove(program / kStandInArgsFile);
    EXPECT_TRUE(started->Reset());
    EXPECT_EQ(platform::RunProgram(command, args), exitCode);
    EXPECT_TRUE(started->Wait(20000));
    return ReadFile(program / kStandInArgsFile);
  }

  fs::path program;
  std::unique_ptr<platform::NamedEvent> started;
};

// The update's files go to their folders, made when missing, however deep.
TEST_F(LoadProgramTest, AppliesTheUpdateThenStartsTheAnalysisProgram) {
  // The update folder and its files spelled in other letter cases.
  WriteFile(program / "UP" / "OK.DAT", "");
  WriteFile(program / "UP" / "VERSION.INI",
            "[UpFile]\r\nformu.dat=config\r\nQuillon.dat=\r\nblue.bmp=skin\\blue\r\n../evil=\r\nevil=..\r\n");
  WriteFile(program / "UP" / "formu.dat", "formulas");
  WriteFile(program / "UP" / "Quillon.dat", "new");
  WriteFile(program / "UP" / "blue.bmp", "skin");
  WriteFile(program / "UP" / "evil", "evil");
  WriteFile(program / "evil", "evil");

  EXPECT_EQ(RunLoader(), "-n\n");
  EXPECT_EQ(ReadFile(program / "config" / "formu.dat"), "formulas");
  EXPECT_EQ(ReadFile(program / "Quillon.dat"), "new");
  EXPECT_EQ(ReadFile(program / "skin" / "blue" / "blue.bmp"), "skin");
  EXPECT_EQ(ReadFile(program / "version.ini").substr(0, 8), "[UpFile]");
  EXPECT_FALSE(fs::exists(program / "UP" / "OK.DAT"));
  EXPECT_FALSE(fs::exists(program / "UP" / "VERSION.INI"));
  // The names that lead out of the program folder were refused.
  EXPECT_FALSE(fs::exists(program.parent_path() / "evil"));
  EXPECT_TRUE(fs::exists(program / "UP" / "evil"));
}

// An update with room for its small file and not for its large one: the
// old program stays whole and is started, the update waits whole in Up and
// the exit code says so; the next start with room applies it.
TEST_F(LoadProgramTest, AnUpdateThatDoesNotFitLeavesTheOldProgramAndStartsIt) {
  WriteFile(program / "Up" / "ok.dat", "");
  WriteFile(program / "Up" / "version.ini", "[UpFile]\r\nsmall.dat=\r\nBIGG.bin=\r\n");
  WriteFile(program / "Up" / "small.dat", "new");
  WriteFile(program / "Up" / "BIGG.bin", std::string(256 * 1024, 'n'));
  WriteFile(program / "small.dat", "old");
  WriteFile(program / "BIGG.bin", "old");
  const std::vector<std::string> update = FolderEntries(program / "Up");

  EXPECT_EQ(RunLoader(1, "128"), "-n\n");
  EXPECT_EQ(ReadFile(program / "small.dat"), "old");
  EXPECT_EQ(ReadFile(program / "BIGG.bin"), "old");
  EXPECT_FALSE(fs::exists(program / "version.ini"));
  EXPECT_EQ(FolderEntries(program / "Up"), update);

  EXPECT_EQ(RunLoader(), "-n\n");
  EXPECT_EQ(ReadFile(program / "small.dat"), "new");
  EXPECT_EQ(ReadFile(program / "BIGG.bin").size(), 256u * 1024);
  EXPECT_TRUE(FolderEntries(program / "Up").empty());
}

// An update folder the loader cannot change, in a mount namespace of the
// test's own: mounted read-only, or with the marker or a copied file as a
// mount point, which cannot be deleted. Where the marker cannot go nothing
// is applied; where a copied file cannot go the update is applied and the
// marker is gone. Either way the trace says so, the exit code is 1, and a
// later start never puts the update's files back over the user's.
TEST_F(LoadProgramTest, AnUpdateFolderThatCannotBeChangedIsNeverAppliedTwice) {
  const fs::path up = program / "Up";
  fs::create_directories(up);
  if (platform::RunProgram("unshare", {"-Urm", "sh", "-c", "mount --bind \"$0\" \"$0\"", up}) != 0) {
    GTEST_SKIP() << "no mount namespace of our own; UpdateLoaderTest covers an update folder that takes "
                    "no write through a WriteFault";
  }
  const struct {
    const char* what;
    const char* mount;  // $0 the update folder
    const char* traced;
    const char* applied;  // what small.dat holds after the run
  } cases[] = {
      {"read-only", "mount --bind \"$0\" \"$0\" && mount -o remount,ro,bind \"$0\"",
       "Up cannot be written; the update was not applied", "old"},
      {"marker held", "mount --bind \"$0/ok.dat\" \"$0/ok.dat\"",
       "ok.dat cannot be deleted: Device or resource busy; the update was not applied", "old"},
      {"copied file held", "mount --bind \"$0/small.dat\" \"$0/small.dat\"",
       "small.dat cannot be deleted: Device or resource busy", "new"},
  };
  const fs::path trace = fs::path(hollis::test::MakeTempDir("trace")) / "trace.txt";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : FolderEntries(program)) {
      if (name != "Quillon") fs::remove_all(program / name);
    }
    WriteFile(up / "ok.dat", "");
    WriteFile(up / "version.ini", "[UpFile]\r\nsmall.dat=\r\n");
    WriteFile(up / "small.dat", "new");
    WriteFile(program / "small.dat", "old");
    const std::vector<std::string> update = FolderEntries(up);

    EXPECT_EQ(Run("unshare",
                  {"-Urm", "sh", "-c",
                   std::string(c.mount) + " && HOLLIS_TRACE=1 exec \"$1\" 2>\"$2\"", up, LOAD_PROGRAM, trace},
                  1),
              "-n\n");
    EXPECT_NE(ReadFile(trace).find(c.traced), std::string::npos) << ReadFile(trace);
    const bool applied = std::string_view(c.applied) == "new";
    EXPECT_NE(ReadFile(trace).find(applied ? load::kLeftBehindText : load::kNotAppliedText), std::string::npos);
    EXPECT_EQ(ReadFile(program / "small.dat"), c.applied);
    if (std::string_view(c.applied) == "old") {
      EXPECT_EQ(FolderEntries(up), update);
      EXPECT_EQ(FolderEntries(program), (std::vector<std::string>{"Quillon", "Up", kStandInArgsFile, "small.dat"}));
    } else {
      EXPECT_EQ(FolderEntries(up), std::vector<std::string>{"small.dat"});
    }

    // The user changes the file; the next start, on the disk as it was,
    // keeps that change.
    WriteFile(program / "small.dat", "the user's");
    EXPECT_EQ(Run("unshare",
                  {"-Urm", "sh", "-c", std::string(c.mount) + " && exec \"$1\" 2>\"$2\"", up, LOAD_PROGRAM, trace},
                  applied ? 0 : 1),
              "-n\n");
    EXPECT_EQ(ReadFile(program / "small.dat"), "the user's");
    // Said without traces too, while the update still waits.
    EXPECT_EQ(ReadFile(trace), applied ? "" : load::kNotAppliedText);
  }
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
