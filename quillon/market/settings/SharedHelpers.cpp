/*
 * Supplies small file and text helpers: folder creation below the program folder, clearing of a
 * folder below the current directory, and copying of a fixed-width field into a terminated string.
 */
#include "quillon/market/settings/SharedHelpers.h"

#include "platform/ProgramFolder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string GetProgramFolder() { return platform::ProgramFolder(); }

bool MakeFolderPath(const std::string& relativePath) {
  std::string path = GetProgramFolder();
  std::size_t start = 0;
  while (start < relativePath.size()) {
    std::size_t end = relativePath.find_first_of("\\/", start);
    if (end == std::string::npos) end = relativePath.size();
    // Empty pieces are skipped, so leading, trailing and doubled separators vanish:
    // "\config\fontcolor\" appends "/config/fontcolor".
    if (end > start) path += "/" + relativePath.substr(start, end - start);
    start = end + 1;
  }
  return platform::CreateFolders(path);
}

bool DeleteDataFolder(const std::string& name) {
  std::error_code error;
  const fs::path folder = fs::current_path(error) / name;
  if (error || !fs::is_directory(folder, error)) return true;
  bool deleted = true;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    // Skipped entries do not turn the result false, but they keep the folder in place.
    if (!entry.is_regular_file(error) || entry.path().filename().string().size() <= 3) continue;
    if (!platform::RemoveFile(entry.path().string())) deleted = false;
  }
  // The folder stays while anything is left in it, as it should.
  fs::remove(folder, error);
  return deleted;
}

void CopyFixedString(char* buffer, const char* field, std::size_t n) {
  std::size_t i = 0;
  for (; i < n && field[i] != '\0'; ++i) buffer[i] = field[i];
  buffer[i] = '\0';
}
