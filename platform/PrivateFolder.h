// Folders that only the current user may enter.
#pragma once

#include <string>

namespace platform {

// Creates `folder` and any missing folders above it with mode 0700 (an
// existing folder keeps its mode). False when a part cannot be created or
// exists as something other than a folder.
[[nodiscard]] bool CreatePrivateFolders(const std::string& folder);

}  // namespace platform
