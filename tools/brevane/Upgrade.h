// The upgrade finisher's file work: moving staged upgrade files into the
// program folder, wiping the local market data, removing the updater's
// helper.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brevane {

// Folder of the program folder in which the firm's updater stages files.
inline constexpr std::string_view kTempFolder = "temppath";
inline constexpr std::string_view kMoveFileHelper = "movefile.exe";
inline constexpr std::string_view kUpgradeDoneText = "自动升级成功完成。";
inline constexpr std::string_view kUpgradeTitle = "软件自动升级";

struct UpgradeTiming {
  std::chrono::milliseconds firstWait{500};   // before the event is set
  std::chrono::milliseconds settle{2000};     // for the clients to end
  std::chrono::milliseconds retryDelay{2000}; // between two tries of a file
  int tries = 6;
};

// What MoveTempFiles did: every file put in place, or none of them, in
// which case `failedFile` names the one that could not be and every file
// stays in the folder for another try.
struct TempFilesMoved {
  bool done = true;
  std::string failedFile;
};

// Moves every regular file of `folderName` (in the program folder) whose
// name is longer than three characters into the program folder, all of
// them or none (see FileSetReplacement), then removes the folder, which
// stays while it holds anything. Existing files and folders are found
// whatever the case of their names. A file is tried `timing.tries` times;
// folders and other entries are not moved. A folder that leads out of the
// program folder through a link is left alone; a file whose place there
// leads out of it (platform::UpdateCopyRefusal) is one that cannot be put
// in place. The files leave the folder once all are staged and before any
// is put in place, so an upgrade is applied once: a folder that takes no
// write (then `failedFile` is the folder's name) or a file that cannot be
// deleted from it applies nothing, and the files taken are put back.
[[nodiscard]] TempFilesMoved MoveTempFiles(const std::string& programDir, std::string_view folderName,
                                           const UpgradeTiming& timing = {});

// What finishing an upgrade needs from outside: the message boxes of a
// finished and of a failed upgrade, and starting a program.
struct UpgradeHooks {
  std::function<void(const std::string& text, const std::string& title)> message;
  std::function<void(const std::string& text, const std::string& title)> failure;
  std::function<void(const std::vector<std::string>& command)> start;
};

// Finishes an upgrade: sets the program folder's event (every trading
// client of the folder ends on it), gives the clients time to end, moves
// the staged files into place, shows the success box and then starts
// `start` (a program and its arguments) when it is not empty. The event's
// name is removed afterwards, so clients started later are not ended.
// When the files cannot all be put in place the program folder keeps the
// old program whole: the failure box names the file, nothing is started
// (it would expect the new files) and the result is false.
[[nodiscard]] bool FinishUpgrade(const std::string& programDir, const std::vector<std::string>& start,
                   const UpgradeHooks& hooks, const UpgradeTiming& timing = {});

// The local data folders, relative to the program folder, subfolders
// before their parents, in the order they are wiped.
std::vector<std::string> DataFolders();

// What a deletion left: nothing, or `stayed` names (by its full path) the
// first file or folder that should have gone and could not be deleted.
struct FilesDeleted {
  bool done = true;
  std::string stayed;
};

// The message of a deletion that left `path` in place.
std::string UndeletedText(const std::string& path);

// Deletes the files whose names are longer than three characters in
// `folder` (relative to the program folder) and removes the folder, which
// stays while it holds anything else (short names, subfolders): that is
// not a failure. Only a real folder below the program folder is touched:
// one that leads elsewhere through a link is passed over, like one that
// does not exist.
[[nodiscard]] FilesDeleted DeleteDataFolder(const std::string& programDir, const std::string& folder);

// Wipes every data folder, going on past a file that stays.
[[nodiscard]] FilesDeleted WipeDataFolders(const std::string& programDir);

// Deletes the updater's helper "movefile.exe" from the program folder.
[[nodiscard]] FilesDeleted DeleteMoveFileHelper(const std::string& programDir);

}  // namespace brevane
