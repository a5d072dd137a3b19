/*
 * Spares a flushed write when a file already holds the wanted bytes, and sweeps out old temporary
 * files by the shape of their names and their age. The two functions share no state.
 */
#include "platform/FileRewrite.h"

#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform {

bool ReplaceFileIfChanged(std::string_view path, const void* data, size_t size) {
  const std::string target = ResolvePath(std::string(path));
  struct stat info;
  // The size is compared first, so a file of another length is never read.
  if (stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode) && static_cast<size_t>(info.st_size) == size) {
    std::ifstream in(target, std::ios::binary);
    std::string held(size, '\0');
    // A failed or short read counts as a difference and falls through to the write.
    if (in.read(held.data(), static_cast<std::streamsize>(size)) && in.gcount() == static_cast<std::streamsize>(size) &&
        std::memcmp(held.data(), data, size) == 0) {
      return true;
    }
  }
  return WriteFileAtomically(path, data, size);
}

namespace {

// ".<name>.XXXXXX" with the six characters mkstemp draws from.
bool IsTemporaryName(const std::string& name) {
  constexpr size_t kSuffix = 7;  // the dot and six characters
  // The shortest match has 9 characters, such as ".a.Xy12Zq": a dot, one character of name and the
  // suffix.
  if (name.size() < 2 + kSuffix || name[0] != '.' || name[name.size() - kSuffix] != '.') return false;
  return std::all_of(name.end() - 6, name.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

}  // namespace

int RemoveAbandonedTemporaries(std::string_view folder) {
  namespace fs = std::filesystem;
  const auto oldest = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  std::error_code error;
  fs::recursive_directory_iterator it(std::string(folder), fs::directory_options::skip_permission_denied, error);
  int removed = 0;
  // An error in opening or advancing the walk ends it, and the count so far is returned.
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    // Kept apart from `error`, so trouble with one entry does not stop the walk.
    std::error_code ignored;
    if (!it->is_regular_file(ignored) || !IsTemporaryName(it->path().filename().string())) continue;
    if (it->last_write_time(ignored) > oldest) continue;
    if (fs::remove(it->path(), ignored)) ++removed;
  }
  return removed;
}

}  // namespace platform
