#include "platform/PrivateFolder.h"

#include <cerrno>
#include <sys/stat.h>

namespace platform {

bool CreatePrivateFolders(const std::string& folder) {
  if (folder.empty()) return false;
  // Walk the path one component at a time so that every missing folder on
  // the way is created private, not only the last one.
  for (size_t end = 1; end <= folder.size(); ++end) {
    if (end < folder.size() && folder[end] != '/') continue;
    const std::string part = folder.substr(0, end);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace platform
