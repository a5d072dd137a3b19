#include "tools/load/UpdateLoader.h"

#include "platform/Ascii.h"
#include "platform/FolderNames.h"
#include "platform/Profile.h"
#include "platform/ProgramFolder.h"
#include "platform/Trace.h"
#include "tools/brevane/FileSetReplacement.h"

#include <filesystem>
#include <thread>
#include <utility>

namespace load {
namespace {

namespace fs = std::filesystem;

// The loader is installed by the analysis program itself: it cannot
// replace its own running file.
bool IsLoader(std::string_view name) {
  return platform::EqualsIgnoringAsciiCase(name, "LOAD.EXE") || platform::EqualsIgnoringAsciiCase(name, "LOAD");
}

fs::path Resolve(const fs::path& path) { return platform::ResolvePath(path.string()); }

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

// Stages one file, retrying a copy that fails.
[[nodiscard]] bool StageWithRetries(brevane::FileSetReplacement& files, const fs::path& source,
                                    const fs::path& target, bool keepTargetMode, const UpdateOptions& options) {
  for (int attempt = 0;; ++attempt) {
    if (files.Stage(source, target, keepTargetMode)) return true;
    if (attempt == options.retries) return false;
    std::this_thread::sleep_for(options.retryDelay);
  }
}

// Why `source` may not be copied over `target`: nothing when it may. Both
// must lie below the program folder whatever links they pass through, the
// source must be a regular file (a pipe would block the loader), and a file
// is never copied onto itself, which would then delete it.
const char* Refusal(const fs::path& programDir, const fs::path& source, const fs::path& target) {
  std::error_code error;
  if (!fs::is_regular_file(source, error)) return "is not a regular file";
  if (!platform::IsBelow(source.string(), programDir.string()) ||
      !platform::IsBelow(target.string(), programDir.string())) {
    return "leads out of the program folder";
  }
  if (fs::equivalent(source, target, error)) return "is its own destination";
  return nullptr;
}

// Where a list entry goes: its source in the update folder and its target,
// or nothing when it is not copied at all. The missing folders of its
// destination are created, every one of them below the program folder:
// the target was checked with the links of its existing folders resolved,
// and the rest of its path cannot step out. A folder that cannot be made
// fails the copy into it.
std::optional<std::pair<fs::path, fs::path>> Placement(const fs::path& programDir, const fs::path& updateDir,
                                                       const UpdateFile& file) {
  const std::optional<std::string> folder = DestinationFolder(file.folder);
  if (!IsPlainFileName(file.name) || !folder) {
    platform::Trace("update: entry %s=%s leaves the program folder; not copied",
                    file.name.c_str(), file.folder.c_str());
    return std::nullopt;
  }
  const fs::path targetDir = Resolve(folder->empty() ? programDir : programDir / *folder);
  const fs::path source = Resolve(updateDir / file.name);
  const fs::path target = Resolve(targetDir / file.name);
  if (const char* refusal = Refusal(programDir, source, target)) {
    platform::Trace("update: %s %s; not copied", file.name.c_str(), refusal);
    return std::nullopt;
  }
  if (!Exists(targetDir)) platform::CreateFolders(targetDir.string());
  return std::make_pair(source, target);
}

}  // namespace

std::vector<UpdateFile> ReadUpdateList(const std::string& listPath) {
  std::vector<UpdateFile> files;
  for (std::string& name : platform::GetPrivateProfileKeyNames(kListSection, listPath)) {
    std::string folder = platform::GetPrivateProfileString(kListSection, name, "", listPath);
    files.push_back({std::move(name), std::move(folder)});
  }
  return files;
}

bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::string> DestinationFolder(std::string_view folder) {
  return platform::RelativePathBelow(folder);
}

UpdateResult ApplyUpdate(const std::string& programDir, std::string_view folderName,
                         const UpdateListReader& readList, const UpdateOptions& options) {
  const fs::path program(programDir);
  const fs::path updateDir = Resolve(program / folderName);
  // An update folder that is a link (even to another folder of the program
  // folder) holds no update of this program folder: nothing in it is read,
  // moved or deleted.
  if (!platform::IsOwnFolderBelow(updateDir.string(), programDir)) return UpdateResult::kNone;
  const fs::path marker = Resolve(updateDir / kMarkerFile);
  const fs::path list = Resolve(updateDir / platform::kUpdateListFileName);
  const std::vector<UpdateFile> files = readList(list);
  if (!Exists(marker)) return UpdateResult::kNone;

  // Every file is staged beside its place before any is replaced, the list
  // last: it tells the analysis program which version it now is.
  brevane::FileSetReplacement replacement;
  std::vector<fs::path> sources;
  for (const UpdateFile& file : files) {
    if (IsLoader(file.name)) continue;
    const auto placement = Placement(program, updateDir, file);
    if (!placement) continue;
    // A file that replaces another keeps its permissions: the new program
    // is as runnable as the old one, and nothing new becomes runnable.
    if (!StageWithRetries(replacement, placement->first, placement->second, true, options)) {
      platform::Trace("update: %s could not be copied; the update was not applied", file.name.c_str());
      return UpdateResult::kFailed;
    }
    sources.push_back(placement->first);
  }
  const fs::path listTarget = Resolve(program / platform::kUpdateListFileName);
  if (!Refusal(program, list, listTarget)) {
    if (!StageWithRetries(replacement, list, listTarget, false, options)) {
      platform::Trace("update: %s could not be copied; the update was not applied",
                      std::string(platform::kUpdateListFileName).c_str());
      return UpdateResult::kFailed;
    }
    sources.push_back(list);
  }
  if (!replacement.Commit()) {
    platform::Trace("update: %s could not be replaced; the update was not applied",
                    replacement.FailedTarget().c_str());
    return UpdateResult::kFailed;
  }
  // Applied once: the marker goes, and with it what was copied.
  std::error_code error;
  fs::remove(marker, error);
  for (const fs::path& source : sources) fs::remove(source, error);
  return UpdateResult::kApplied;
}

}  // namespace load
