#include "tools/brevane/Upgrade.h"

#include "platform/FileCopy.h"
#include "platform/NamedEvent.h"
#include "platform/ProgramFolder.h"
#include "platform/Trace.h"
#include "tools/brevane/FileSetReplacement.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <thread>

namespace brevane {
namespace {

namespace fs = std::filesystem;

fs::path Resolve(const fs::path& path) { return platform::ResolvePath(path.string()); }

// Stages one file, with the tries of a file that may be in use.
[[nodiscard]] bool StageFile(FileSetReplacement& files, const fs::path& source, const fs::path& target,
                             const UpgradeTiming& timing) {
  for (int attempt = 1;; ++attempt) {
    if (files.Stage(source, target)) return true;
    if (attempt >= timing.tries) return false;
    std::this_thread::sleep_for(timing.retryDelay);
  }
}

// What a deletion left once `path` could not be deleted: the first one
// that stayed is the one named.
FilesDeleted Stayed(const FilesDeleted& left, const fs::path& path) {
  return left.done ? FilesDeleted{false, path.string()} : left;
}

FilesDeleted Stayed(const FilesDeleted& left, const fs::path& path, const std::error_code& error) {
  platform::Trace("cannot delete %s: %s", path.c_str(), error.message().c_str());
  return Stayed(left, path);
}

// Puts the first `count` files taken from the staging folder back from
// their staged copies, for another run to put in place.
void PutBack(const FileSetReplacement& files, const std::vector<fs::path>& sources,
             const std::vector<fs::path>& targets, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const std::string staged = files.StagedCopy(targets[i].string());
    if (staged.empty() || !platform::CopyFileReplacing(staged, sources[i].string())) {
      platform::Trace("upgrade: %s could not be put back; that file of the upgrade is lost", sources[i].c_str());
    }
  }
}

std::string UpgradeFailedText(const std::string& file) {
  return "无法更新文件 " + file + "，自动升级未完成。";
}

// Waits on a short-lived timer thread, as the finisher waits before it
// signals the clients.
void WaitOnTimerThread(std::chrono::milliseconds delay) {
  std::promise<void> elapsed;
  std::future<void> done = elapsed.get_future();
  std::thread timer([&elapsed, delay] {
    std::this_thread::sleep_for(delay);
    elapsed.set_value();
  });
  done.wait();
  timer.join();
}

}  // namespace

TempFilesMoved MoveTempFiles(const std::string& programDir, std::string_view folderName,
                             const UpgradeTiming& timing) {
  const fs::path program(programDir);
  const fs::path source = Resolve(program / folderName);
  // A folder that leads elsewhere through a link is not emptied.
  if (!platform::IsBelow(source.string(), programDir)) return {};
  // No staging folder is an upgrade with nothing to put in place; one that
  // cannot be read keeps its files from being put in place.
  std::error_code error;
  std::vector<fs::path> moving;
  for (fs::directory_iterator entries(source, error), end; !error && entries != end; entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    std::error_code looked;
    if (name.size() <= 3 || !entries->is_regular_file(looked) || entries->is_symlink(looked)) continue;
    moving.push_back(entries->path());
  }
  if (error == std::errc::no_such_file_or_directory) return {};
  if (error) {
    platform::Trace("upgrade: %s cannot be read: %s", source.c_str(), error.message().c_str());
    return {false, std::string(folderName)};
  }
  std::sort(moving.begin(), moving.end());

  FileSetReplacement files;
  std::vector<fs::path> targets;
  for (const fs::path& file : moving) {
    const std::string name = file.filename().string();
    const fs::path target = Resolve(program / name);
    if (const char* refusal = platform::UpdateCopyRefusal(programDir, file.string(), target.string())) {
      platform::Trace("upgrade: %s %s; nothing was replaced", name.c_str(), refusal);
      return {false, name};
    }
    if (!StageFile(files, file, target, timing)) {
      platform::Trace("upgrade: %s could not be moved; nothing was replaced", name.c_str());
      return {false, name};
    }
    targets.push_back(target);
  }

  // Applied once: the files leave the folder before any is put in place, so
  // that no later run puts them in place again over what the user changed
  // since. A folder that cannot be emptied keeps the upgrade from being
  // applied at all; the files already taken from it are put back, as they
  // are when the staged files cannot be put in place.
  if (!moving.empty() && !platform::FolderTakesWrites(source.string())) {
    platform::Trace("upgrade: %s cannot be emptied; nothing was replaced", source.c_str());
    return {false, std::string(folderName)};
  }
  size_t taken = 0;
  while (taken < moving.size() && platform::RemoveFile(moving[taken].string())) ++taken;
  if (taken < moving.size()) {
    PutBack(files, moving, targets, taken);
    platform::Trace("upgrade: %s cannot be deleted; nothing was replaced", moving[taken].c_str());
    return {false, moving[taken].filename().string()};
  }
  if (!files.Commit()) {
    PutBack(files, moving, targets, taken);
    const std::string name = fs::path(files.FailedTarget()).filename().string();
    platform::Trace("upgrade: %s could not be put in place; nothing was replaced", name.c_str());
    return {false, name};
  }
  // The folder goes once empty; it stays while it holds what is not moved.
  fs::remove(source, error);
  return {};
}

bool FinishUpgrade(const std::string& programDir, const std::vector<std::string>& start,
                   const UpgradeHooks& hooks, const UpgradeTiming& timing) {
  WaitOnTimerThread(timing.firstWait);
  const std::string eventName = platform::FolderEventName(programDir);
  std::unique_ptr<platform::NamedEvent> event = platform::NamedEvent::OpenOrCreate(eventName);
  if (event) event->Set();
  std::this_thread::sleep_for(timing.settle);

  const TempFilesMoved moved = MoveTempFiles(programDir, kTempFolder, timing);
  if (moved.done) {
    hooks.message(std::string(kUpgradeDoneText), std::string(kUpgradeTitle));
  } else {
    hooks.failure(UpgradeFailedText(moved.failedFile), std::string(kUpgradeTitle));
  }
  if (event) {
    event.reset();
    platform::NamedEvent::Remove(eventName);
  }
  if (!moved.done) return false;
  if (!start.empty()) hooks.start(start);
  return true;
}

std::vector<std::string> DataFolders() {
  std::vector<std::string> folders;
  for (const char* market : {"data/00", "data/01"}) {
    for (const char* sub : {"base", "cq", "imhs", "imrt", "jysxx", "day", "wek", "mon", "min5",
                            "min", "min15", "min30", "min60", "min120"}) {
      folders.push_back(std::string(market) + "/" + sub);
    }
    folders.push_back(market);
  }
  for (const char* market : {"data/sznse", "data/shase", "data/cybse"}) {
    for (const char* sub : {"base", "day", "week", "month", "min5", "min", "tend", "min15",
                            "min30", "min60", "min120"}) {
      folders.push_back(std::string(market) + "/" + sub);
    }
  }
  for (std::string_view folder : std::initializer_list<std::string_view>{
           "data/sznse", "data/shase", "data/cybse", "data/qsinfo", "data", "dat", "FontColor", kTempFolder,
           "info/bull", "info/f10/shinfo", "info/f10/szinfo", "info/f10", "info"}) {
    folders.emplace_back(folder);
  }
  return folders;
}

std::string UndeletedText(const std::string& path) { return "无法删除文件:" + path + "!"; }

FilesDeleted DeleteDataFolder(const std::string& programDir, const std::string& folder) {
  const fs::path path = Resolve(fs::path(programDir) / folder);
  std::error_code error;
  if (fs::is_symlink(path, error) || !fs::is_directory(path, error) ||
      !platform::IsBelow(path.string(), programDir)) {
    return {};
  }
  FilesDeleted left;
  for (fs::directory_iterator entries(path, error), end; !error && entries != end; entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    std::error_code looked;
    if (name.size() <= 3 || entries->is_directory(looked)) continue;
    if (!platform::RemoveFile(entries->path().string())) left = Stayed(left, entries->path());
  }
  if (error) return Stayed(left, path, error);
  // A folder that still holds what is not wiped stays, as it should.
  std::error_code looked;
  if (!fs::remove(path, error) && error && fs::is_empty(path, looked)) left = Stayed(left, path, error);
  return left;
}

FilesDeleted WipeDataFolders(const std::string& programDir) {
  FilesDeleted left;
  for (const std::string& folder : DataFolders()) {
    const FilesDeleted deleted = DeleteDataFolder(programDir, folder);
    if (left.done) left = deleted;
  }
  return left;
}

FilesDeleted DeleteMoveFileHelper(const std::string& programDir) {
  const fs::path helper = Resolve(fs::path(programDir) / kMoveFileHelper);
  if (!platform::RemoveFile(helper.string())) return Stayed({}, helper);
  return {};
}

}  // namespace brevane
