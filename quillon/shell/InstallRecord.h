// The install record: the list of the suite's programs under
// Software\Hollis of the current user (RegCount, then name%d, path%d and
// ver%d for each program, numbered from 1). The trading client keeps its
// own entry in the same list.
#pragma once

#include <string>
#include "platform/RegistryKeys.h"

namespace shell {

inline constexpr const char* kInstallListKey = platform::kHollisKey;
inline constexpr char kInstallName[] = "岚曜版行情";

// Writes this program's path and version into its entry, appending the
// entry when none has its name (compared without regard to ASCII case).
// False when the key cannot be opened (it is not created) or a write fails.
[[nodiscard]] bool RegisterInstallation(const std::string& modulePath, int version);

}  // namespace shell
