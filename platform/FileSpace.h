// Giving a file its disk space before it is written through a shared
// mapping. A file only sized (ftruncate) has no blocks behind it: on a full
// disk the first store into its mapping ends the process with SIGBUS
// instead of failing. Allocating the blocks first turns that into a
// failure the caller sees.
#pragma once

#include <string_view>

#include <sys/types.h>

namespace platform {

// Makes the first `size` bytes of the open file `fd` (named `path`, for the
// write-failure hook) take disk space, growing the file to `size` when it is
// shorter; bytes already there keep their values. False, with errno set,
// when the disk cannot give the space.
[[nodiscard]] bool AllocateFileSpace(int fd, std::string_view path, off_t size);

}  // namespace platform
