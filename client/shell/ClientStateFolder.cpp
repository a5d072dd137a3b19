/*
 * Creates the client folder beside the registry file and returns its path only once the folder
 * passes the checks.
 */
#include "client/shell/ClientStateFolder.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/PrivateFolder.h"
#include "platform/Registry.h"

namespace shell {

std::optional<std::string> ClientStateFolder() {
  const std::string folder =
      std::filesystem::path(platform::RegistryFilePath()).parent_path().string() + "/client";
  if (!platform::CreatePrivateFolders(folder)) return std::nullopt;
  // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
  // test.
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
      (info.st_mode & 077) != 0) {
    return std::nullopt;
  }
  return folder;
}

}  // namespace shell
