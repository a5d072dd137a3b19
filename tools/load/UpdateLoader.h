// Applying a downloaded update: the analysis program fetches and unpacks
// an update into the folder Up of the program folder, lists its files in
// Up/version.ini and then writes the marker Up/ok.dat. The loader copies
// the listed files into place, all or none, before it starts the analysis
// program.
//
//   [UpFile]
//   Quillon=            file name in Up = destination folder relative to
//   formu.dat=config    the program folder (empty: the program folder)
//
// The folder's and the list's names are platform::kUpFolderName and
// platform::kUpdateListFileName.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace load {

inline constexpr std::string_view kMarkerFile = "ok.dat";
inline constexpr std::string_view kListSection = "UpFile";
inline constexpr std::string_view kAnalysisProgram = "Quillon";
// What the loader says on standard error when an update was not applied,
// and when it was but the update folder still holds some of its files.
inline constexpr const char* kNotAppliedText = "自动升级未完成。\n";
inline constexpr const char* kLeftBehindText = "自动升级已完成，但无法删除 Up 中的升级文件。\n";

// One entry of the update list, in list order.
struct UpdateFile {
  std::string name;
  std::string folder;
};

// Reads the entries of section UpFile of a list file; none when it is
// missing.
using UpdateListReader = std::function<std::vector<UpdateFile>(const std::string& listPath)>;

// The entries of section UpFile of the list file, in file order.
std::vector<UpdateFile> ReadUpdateList(const std::string& listPath);

// A name from the list may only name a file of the update folder itself.
bool IsPlainFileName(std::string_view name);

// The destination folder of a list entry as a path below the program
// folder ('/' or '\' between its parts; "" for the program folder), or
// nothing when it is absolute or steps out with "..".
std::optional<std::string> DestinationFolder(std::string_view folder);

struct UpdateOptions {
  int retries = 5;  // after the first failed copy of a file
  std::chrono::milliseconds retryDelay{500};
};

enum class UpdateResult {
  kNone,        // no update was ready
  kApplied,     // every listed file is in place
  kFailed,      // nothing was replaced: a file could not be put in place,
                // or the update folder cannot be changed
  kLeftBehind,  // every listed file is in place and the marker is gone,
                // but a copied file could not be deleted from the update folder
};

// Applies the update waiting in `folderName` of the program folder when its
// marker exists: each listed file (but the loader itself) is copied into
// its destination folder, created with every missing folder above it, and
// the list into the program folder, all of them or none (see
// brevane::FileSetReplacement). The marker is deleted once all are staged,
// before any is put in place, and the copied files once all are, so an
// update is applied once. An update folder that cannot be changed (a
// read-only disk) applies nothing, since its marker could not go. When a
// file cannot be copied (its copy is retried) the old files stay whole and
// the update folder keeps everything, marker included, for the next start.
// Entries that would leave the program folder (by their names
// or through links), that are not regular files (a file the analysis
// program already took, such as the registry text), or whose destination
// is the file itself are passed over. Existing files and folders are found
// whatever the case of their names. An update folder that is a link or not
// a folder holds no update.
[[nodiscard]] UpdateResult ApplyUpdate(const std::string& programDir, std::string_view folderName,
                                       const UpdateListReader& readList, const UpdateOptions& options = {});

}  // namespace load
