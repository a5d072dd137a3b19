#include "tools/load/UpdateLoader.h"

#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/FolderNames.h"
#include "platform/Profile.h"
#include "platform/ProgramFolder.h"
#include "platform/Trace.h"
#include "platform/WholeFile.h"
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
  if (const char* refusal = platform::UpdateCopyRefusal(programDir.string(), source.string(), target.string())) {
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

  // What was taken from the update folder is deleted from it once the
  // update is applied; a folder that cannot be changed would keep the
  // marker, and the next start would apply the update again over whatever
  // the user changed since. So such an update is not applied at all.
  if (!platform::FolderTakesWrites(updateDir.string())) {
    platform::Trace("update: %s cannot be written; the update was not applied", updateDir.c_str());
    return UpdateResult::kFailed;
  }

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
  if (!platform::UpdateCopyRefusal(programDir, list.string(), listTarget.string())) {
    if (!StageWithRetries(replacement, list, listTarget, false, options)) {
      platform::Trace("update: %s could not be copied; the update was not applied",
                      std::string(platform::kUpdateListFileName).c_str());
      return UpdateResult::kFailed;
    }
    sources.push_back(list);
  }

  // Applied once: the marker goes before any file is replaced, so whatever
  // happens from here on the update is never applied a second time. It is
  // put back when the files cannot be, so the update waits for the next
  // start.
  std::vector<uint8_t> markerBytes;
  platform::ReadWholeFile(marker.string(), markerBytes);
  std::error_code error;
  if (!fs::remove(marker, error)) {
    platform::Trace("update: %s cannot be deleted: %s; the update was not applied", marker.c_str(),
                    error ? error.message().c_str() : "it is gone");
    return UpdateResult::kFailed;
  }
  if (!replacement.Commit()) {
    platform::Trace("update: %s could not be replaced; the update was not applied",
                    replacement.FailedTarget().c_str());
    if (!platform::WriteFileAtomically(marker.string(), markerBytes.data(), markerBytes.size())) {
      platform::Trace("update: %s cannot be written again; a later start leaves the update alone", marker.c_str());
    }
    return UpdateResult::kFailed;
  }
  UpdateResult result = UpdateResult::kApplied;
  for (const fs::path& source : sources) {
    if (fs::remove(source, error) || !error) continue;
    platform::Trace("update: %s cannot be deleted: %s", source.c_str(), error.message().c_str());
    result = UpdateResult::kLeftBehind;
  }
  return result;
}

}  // namespace load
