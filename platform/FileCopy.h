// Copying a file over another without a moment in which the target is
// half written.
#pragma once

#include <string>

namespace platform {

// Replaces `to` with a copy of the regular file `from`. The bytes go to a
// temporary file beside the target, which is then renamed over it: a
// failed copy leaves the old target as it was, and a read-only target is
// replaced like any other. The copy gets the permission bits of `from`.
[[nodiscard]] bool CopyFileReplacing(const std::string& from, const std::string& to);

}  // namespace platform
