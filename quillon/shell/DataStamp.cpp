/*
 * Finds out which build last stamped the program folder, deletes the data files whose layout has
 * changed since, and writes the new stamp. The three functions are meant to run in that order,
 * with the write held back when the wipe returns false. The stamp passes between them as a plain
 * number, compared with the build at which each group of files changed its layout.
 */
#include "quillon/shell/DataStamp.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

namespace shell {

namespace {

constexpr int kKLineLayoutBuild = 20030121;
constexpr int kInfoLayoutBuild = 20030305;
constexpr int kNowLayoutBuild = 20030919;
constexpr const char* kMarketFolders[] = {"data/00", "data/01"};

// Deletes the regular files directly inside the folder; subfolders stay.
// False when a file stays or the folder cannot be listed (a missing folder
// holds nothing to delete).
bool DeleteFilesOf(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path path = platform::ResolvePath(folder);
  std::filesystem::directory_iterator entries(path, error);
  if (error) return error == std::errc::no_such_file_or_directory;
  bool all = true;
  for (const auto& entry : entries) {
    // The removal stands before "&& all", so one file that stays does not keep the later ones from
    // being tried.
    if (entry.is_regular_file(error)) all = platform::RemoveFile(entry.path().string()) && all;
  }
  return all;
}

bool DeleteFilesOfSubfolders(const std::string& programFolder, std::initializer_list<const char*> subfolders) {
  bool all = true;
  for (const char* market : kMarketFolders) {
    for (const char* sub : subfolders) all = DeleteFilesOf(programFolder + "/" + market + "/" + sub) && all;
  }
  return all;
}

}  // namespace

// A missing file gives 1, which lies below each layout build and so wipes everything. The 0 for a
// current or unreadable stamp must be caught by the caller, because WipeOldData would take it for
// the oldest build of all.
int ReadDataStamp(const std::string& programFolder, int build) {
  std::ifstream file(platform::ResolvePath(programFolder + "/" + kDataStampFileName));
  if (!file) return 1;
  std::string word;
  file >> word;
  int stamp = 0;
  if (word.size() > 6) std::from_chars(word.data() + 6, word.data() + word.size(), stamp);
  return stamp < build ? stamp : 0;
}

bool WipeOldData(const std::string& programFolder, int stamp) {
  bool all = true;
  if (stamp < kKLineLayoutBuild) {
    all = DeleteFilesOfSubfolders(programFolder, {"day", "mon", "wek", "min5", "min15", "min30", "min60", "min120"});
  }
  if (stamp < kInfoLayoutBuild) {
    all = DeleteFilesOfSubfolders(programFolder, {"imhs", "imrt", "base", "jysxx"}) && all;
    for (const char* market : kMarketFolders) all = DeleteFilesOf(programFolder + "/" + market) && all;
    all = DeleteFilesOf(programFolder + "/data") && all;
  }
  // Unlike the two tests above, this one includes its own build: stamp 20030919 still loses
  // now.dat, while 20030920 loses nothing.
  if (stamp <= kNowLayoutBuild) {
    for (const char* market : kMarketFolders)
      all = platform::RemoveFile(programFolder + "/" + market + "/now.dat") && all;
  }
  return all;
}

bool WriteDataStamp(const std::string& programFolder, int build) {
  return platform::WriteFileAtomically(platform::ResolvePath(programFolder + "/" + kDataStampFileName),
                                       "BUILD=" + std::to_string(build) + "\n");
}

}  // namespace shell
