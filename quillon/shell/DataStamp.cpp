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
void DeleteFilesOf(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path path = platform::ResolvePath(folder);
  for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
    if (entry.is_regular_file(error)) std::filesystem::remove(entry.path(), error);
  }
}

void DeleteFilesOfSubfolders(const std::string& programFolder, std::initializer_list<const char*> subfolders) {
  for (const char* market : kMarketFolders) {
    for (const char* sub : subfolders) DeleteFilesOf(programFolder + "/" + market + "/" + sub);
  }
}

}  // namespace

int ReadDataStamp(const std::string& programFolder, int build) {
  std::ifstream file(platform::ResolvePath(programFolder + "/" + kDataStampFileName));
  if (!file) return 1;
  std::string word;
  file >> word;
  int stamp = 0;
  if (word.size() > 6) std::from_chars(word.data() + 6, word.data() + word.size(), stamp);
  return stamp < build ? stamp : 0;
}

void WipeOldData(const std::string& programFolder, int stamp) {
  if (stamp < kKLineLayoutBuild) {
    DeleteFilesOfSubfolders(programFolder, {"day", "mon", "wek", "min5", "min15", "min30", "min60", "min120"});
  }
  if (stamp < kInfoLayoutBuild) {
    DeleteFilesOfSubfolders(programFolder, {"imhs", "imrt", "base", "jysxx"});
    for (const char* market : kMarketFolders) DeleteFilesOf(programFolder + "/" + market);
    DeleteFilesOf(programFolder + "/data");
  }
  if (stamp <= kNowLayoutBuild) {
    std::error_code error;
    for (const char* market : kMarketFolders) {
      std::filesystem::remove(platform::ResolvePath(programFolder + "/" + market + "/now.dat"), error);
    }
  }
}

bool WriteDataStamp(const std::string& programFolder, int build) {
  return platform::WriteFileAtomically(platform::ResolvePath(programFolder + "/" + kDataStampFileName),
                                       "BUILD=" + std::to_string(build) + "\n");
}

}  // namespace shell
