#include "tools/brevane/Upgrade.h"

#include "platform/NamedEvent.h"
#include "platform/WriteFault.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

namespace brevane {
namespace {

namespace fs = std::filesystem;

using hollis::test::ReadFile;
using hollis::test::WriteFile;

const UpgradeTiming kNoWait{std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                            std::chrono::milliseconds(0), 2};

TEST(MoveTempFiles, MovesLongNamedFilesAndKeepsTheRest) {
  const fs::path program = hollis::test::MakeTempDir();
  WriteFile(program / "temppath" / "Quillon", "new");
  WriteFile(program / "temppath" / "abc", "short name");
  WriteFile(program / "temppath" / "skins" / "blue.bmp", "folder");
  WriteFile(program / "Quillon", "old");
  fs::permissions(program / "Quillon", fs::perms::owner_read);

  EXPECT_TRUE(MoveTempFiles(program.string(), kTempFolder, kNoWait).done);
  EXPECT_EQ(ReadFile(program / "Quillon"), "new");
  EXPECT_FALSE(fs::exists(program / "temppath" / "Quillon"));
  EXPECT_TRUE(fs::exists(program / "temppath" / "abc"));
  EXPECT_TRUE(fs::exists(program / "temppath" / "skins" / "blue.bmp"));
  EXPECT_FALSE(fs::exists(program / "abc"));

  fs::remove_all(program / "temppath" / "skins");
  fs::remove(program / "temppath" / "abc");
  WriteFile(program / "temppath" / "formu.dat", "f");
  EXPECT_TRUE(MoveTempFiles(program.string(), kTempFolder, kNoWait).done);
  EXPECT_EQ(ReadFile(program / "formu.dat"), "f");
  EXPECT_FALSE(fs::exists(program / "temppath"));
}

// A staging folder that is a link to another folder is not emptied.
TEST(MoveTempFiles, LeavesALinkedFolderAlone) {
  const fs::path root = hollis::test::MakeTempDir();
  const fs::path program = root / "program";
  WriteFile(root / "elsewhere" / "Quillon", "theirs");
  fs::create_directories(program);
  fs::create_directory_symlink(root / "elsewhere", program / "temppath");

  EXPECT_TRUE(MoveTempFiles(program.string(), kTempFolder, kNoWait).done);
  EXPECT_EQ(ReadFile(root / "elsewhere" / "Quillon"), "theirs");
  EXPECT_FALSE(fs::exists(program / "Quillon"));
  EXPECT_TRUE(fs::is_symlink(program / "temppath"));
}

// A staging folder that cannot be read (here a file in its place) puts
// nothing in place: that upgrade is not finished. No staging folder at all
// is an upgrade with nothing to put in place.
TEST(MoveTempFiles, AStagingFolderThatCannotBeReadFinishesNothing) {
  const fs::path program = hollis::test::MakeTempDir();
  WriteFile(program / "temppath", "not a folder");
  const TempFilesMoved moved = MoveTempFiles(program.string(), kTempFolder, kNoWait);
  EXPECT_FALSE(moved.done);
  EXPECT_EQ(moved.failedFile, "temppath");
  fs::remove(program / "temppath");
  EXPECT_TRUE(MoveTempFiles(program.string(), kTempFolder, kNoWait).done);
}

// The names in a folder that the replacement writes beside its targets.
std::vector<std::string> LeftBeside(const fs::path& folder) {
  std::vector<std::string> hidden;
  for (const std::string& name : hollis::test::FolderEntries(folder)) {
    if (name.front() == '.') hidden.push_back(name);
  }
  return hidden;
}

// An upgrade of three files, one of which cannot be put in place: while
// staging (a full disk), after the renames of the two before it, or because
// its place in the program folder is a link that leads out of it; or that
// cannot leave temppath, which takes no write or keeps the last file after
// the two before it were taken. The program folder keeps every old file,
// temppath every new one, nothing outside changes, and a later run that can
// finish puts all three in place.
TEST(MoveTempFiles, AFileThatCannotBePutInPlaceLeavesTheOldProgramWhole) {
  enum class Fault { kFullDisk, kBlockedRename, kLinkOut, kStagingReadOnly, kSourceKept };
  struct Case {
    const char* what;
    Fault fault;
    const char* failing;  // the file that cannot be put in place
    size_t leftBeside;    // old files kept beside their places
  };
  for (const Case& c : {Case{"full disk while staging", Fault::kFullDisk, "BIGG.bin", 0},
                        Case{"rename after two others", Fault::kBlockedRename, "small2.dll", 1},
                        Case{"a place that leads out", Fault::kLinkOut, "small1.dll", 0},
                        Case{"temppath takes no write", Fault::kStagingReadOnly, "temppath", 0},
                        Case{"a file kept in temppath", Fault::kSourceKept, "small2.dll", 0}}) {
    SCOPED_TRACE(c.what);
    const fs::path root = hollis::test::MakeTempDir();
    const fs::path program = root / "program";
    const std::vector<std::string> names = {"BIGG.bin", "small1.dll", "small2.dll"};
    for (const std::string& name : names) {
      WriteFile(program / name, "old " + name);
      WriteFile(program / "temppath" / name, "new " + name);
    }
    const fs::path outside = root / c.failing;
    const fs::path place = program / c.failing;
    // Sorted, the failing rename comes last: the old file cannot be set
    // aside where a folder holds its place.
    const fs::path blocker = program / (std::string(".") + c.failing + ".old");
    std::optional<platform::WriteFault> full;
    switch (c.fault) {
      case Fault::kFullDisk: full.emplace((program / ".BIGG.bin.new").string()); break;
      case Fault::kBlockedRename: WriteFile(blocker / "keep", ""); break;
      case Fault::kLinkOut:
        fs::rename(place, outside);
        fs::create_symlink(outside, place);
        break;
      case Fault::kStagingReadOnly: full.emplace((program / "temppath").string()); break;
      case Fault::kSourceKept: full.emplace((program / "temppath" / "small2.dll").string()); break;
    }

    const TempFilesMoved failed = MoveTempFiles(program.string(), kTempFolder, kNoWait);
    EXPECT_FALSE(failed.done);
    EXPECT_EQ(failed.failedFile, c.failing);
    for (const std::string& name : names) {
      EXPECT_EQ(ReadFile(program / name), "old " + name) << name;
      EXPECT_EQ(ReadFile(program / "temppath" / name), "new " + name) << name;
    }
    EXPECT_EQ(LeftBeside(program).size(), c.leftBeside);

    full.reset();
    fs::remove_all(blocker);
    if (c.fault == Fault::kLinkOut) fs::remove(place);
    EXPECT_TRUE(MoveTempFiles(program.string(), kTempFolder, kNoWait).done);
    for (const std::string& name : names) EXPECT_EQ(ReadFile(program / name), "new " + name) << name;
    EXPECT_FALSE(fs::exists(program / "temppath"));
    EXPECT_TRUE(LeftBeside(program).empty());
    if (c.fault == Fault::kLinkOut) {
      EXPECT_EQ(ReadFile(outside), std::string("old ") + c.failing);
    }
  }
}

TEST(FinishUpgrade, SignalsTheFolderThenMovesShowsAndStarts) {
  const fs::path program = hollis::test::MakeTempDir("Prog Files");
  WriteFile(program / "temppath" / "client", "new client");
  const std::string eventName = platform::FolderEventName(program.string());
  auto client = platform::NamedEvent::OpenOrCreate(eventName);
  ASSERT_TRUE(client);

  std::vector<std::string> shown, started;
  UpgradeHooks hooks;
  hooks.message = [&](const std::string& text, const std::string& title) {
    EXPECT_TRUE(client->IsSet());
    EXPECT_EQ(ReadFile(program / "client"), "new client");
    shown = {text, title};
  };
  hooks.start = [&](const std::vector<std::string>& command) { started = command; };
  EXPECT_TRUE(FinishUpgrade(program.string(), {"Quillon", "-n"}, hooks, kNoWait));

  EXPECT_EQ(shown, (std::vector<std::string>{"自动升级成功完成。", "软件自动升级"}));
  EXPECT_EQ(started, (std::vector<std::string>{"Quillon", "-n"}));
  // A client started after the upgrade gets a fresh event.
  auto later = platform::NamedEvent::OpenOrCreate(eventName);
  ASSERT_TRUE(later);
  EXPECT_FALSE(later->IsSet());
  platform::NamedEvent::Remove(eventName);

  started.clear();
  EXPECT_TRUE(FinishUpgrade(program.string(), {}, hooks, kNoWait));
  EXPECT_TRUE(started.empty());
  platform::NamedEvent::Remove(eventName);
}

TEST(FinishUpgrade, AnUpgradeThatCannotFinishSaysSoAndStartsNothing) {
  const fs::path program = hollis::test::MakeTempDir();
  WriteFile(program / "client", "old client");
  WriteFile(program / "temppath" / "client", "new client");
  std::vector<std::string> done, failed, started;
  UpgradeHooks hooks;
  hooks.message = [&](const std::string& text, const std::string& title) { done = {text, title}; };
  hooks.failure = [&](const std::string& text, const std::string& title) { failed = {text, title}; };
  hooks.start = [&](const std::vector<std::string>& command) { started = command; };
  {
    const platform::WriteFault full(program.string());
    EXPECT_FALSE(FinishUpgrade(program.string(), {"Quillon", "-n"}, hooks, kNoWait));
  }
  EXPECT_TRUE(done.empty());
  EXPECT_EQ(failed, (std::vector<std::string>{"无法更新文件 client，自动升级未完成。", "软件自动升级"}));
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(ReadFile(program / "client"), "old client");
  EXPECT_EQ(ReadFile(program / "temppath" / "client"), "new client");
  // Clients started before the next try are not ended.
  const std::string eventName = platform::FolderEventName(program.string());
  auto later = platform::NamedEvent::OpenOrCreate(eventName);
  ASSERT_TRUE(later);
  EXPECT_FALSE(later->IsSet());
  platform::NamedEvent::Remove(eventName);
}

TEST(DataFolders, SeventySixFoldersEachAfterItsSubfolders) {
  const std::vector<std::string> folders = DataFolders();
  ASSERT_EQ(folders.size(), 76u);
  EXPECT_EQ(folders.front(), "data/00/base");
  EXPECT_EQ(folders[14], "data/00");
  EXPECT_EQ(folders.back(), "info");
  for (size_t i = 0; i < folders.size(); ++i) {
    for (size_t j = i + 1; j < folders.size(); ++j) {
      EXPECT_NE(folders[j].rfind(folders[i] + "/", 0), 0u)
          << folders[j] << " comes after its parent " << folders[i];
    }
  }
}

TEST(WipeDataFolders, RemovesTheDataButNothingOutsideOrUnlisted) {
  const fs::path root = hollis::test::MakeTempDir();
  const fs::path program = root / "program";
  WriteFile(program / "data" / "00" / "day" / "600000.day", "bars");
  WriteFile(program / "data" / "shase" / "base" / "base.dat", "base");
  WriteFile(program / "info" / "f10" / "shinfo" / "600000.txt", "f10");
  WriteFile(program / "data" / "00" / "min" / "abc", "short name");
  WriteFile(program / "config" / "alarm.ini", "kept");
  WriteFile(root / "elsewhere" / "precious.dat", "kept");
  fs::create_directories(program / "data" / "01");
  fs::create_directory_symlink(root / "elsewhere", program / "data" / "01" / "day");

  EXPECT_TRUE(WipeDataFolders(program.string()).done);  // what stays is left on purpose
  EXPECT_FALSE(fs::exists(program / "data" / "00" / "day"));
  EXPECT_FALSE(fs::exists(program / "data" / "shase"));
  EXPECT_FALSE(fs::exists(program / "info"));
  EXPECT_TRUE(fs::exists(program / "data" / "00" / "min" / "abc"));
  EXPECT_TRUE(fs::exists(program / "config" / "alarm.ini"));
  EXPECT_EQ(ReadFile(root / "elsewhere" / "precious.dat"), "kept");
}

// A file the disk will not let go: the deletion goes on past it, names it
// and keeps it.
TEST(DeletingFiles, AFileThatStaysIsNamedAndKept) {
  const fs::path program = hollis::test::MakeTempDir("program");
  const struct {
    const char* what;
    fs::path kept;
    std::function<FilesDeleted()> deletion;
  } cases[] = {
      {"DEL_DIR", program / "data" / "00" / "day" / "600000.day", [&] { return WipeDataFolders(program.string()); }},
      {"MOVEFILE", program / "movefile.exe", [&] { return DeleteMoveFileHelper(program.string()); }},
  };
  WriteFile(program / "info" / "bull" / "notice.txt", "goes");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(c.kept, "kept");
    const platform::WriteFault refused(c.kept.string());
    const FilesDeleted deleted = c.deletion();
    EXPECT_FALSE(deleted.done);
    EXPECT_EQ(deleted.stayed, c.kept.string());
    EXPECT_EQ(ReadFile(c.kept), "kept");
  }
  EXPECT_FALSE(fs::exists(program / "info")) << "the wipe went on past the file that stayed";
}

}  // namespace
}  // namespace brevane
