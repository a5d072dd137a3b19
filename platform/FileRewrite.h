// Rewriting whole files with care beyond the atomic writer's
// (platform/AtomicFile.h): no rewrite when the bytes are already there, and
// the removal of the writer's temporary files that a kill left behind.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// Replaces the file as WriteFileAtomically does, but a file that already
// holds exactly these bytes is left as it is: a peer that sends the same
// list again costs a read, not a flushed rewrite.
[[nodiscard]] bool ReplaceFileIfChanged(std::string_view path, const void* data, size_t size);

// Removes, in the folder and every folder below it, the temporary files
// that the atomic writer left behind when its process was killed before
// the rename (".<name>.XXXXXX"), once they are older than a minute: a
// younger one may belong to a replacement still under way in another
// process. Returns how many went.
int RemoveAbandonedTemporaries(std::string_view folder);

}  // namespace platform
