// Writing bytes in place inside a file laid out in fixed places (a slot of
// a cache file), where the atomic writer cannot serve: the rest of the
// file must stay as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// Writes all `size` bytes at `offset` of the open file `fd`, whose path is
// `path`; a short write is continued until the file takes no more. False
// when not every byte was written: on a full disk the bytes before the
// failure may already be in the file, so a caller lays out its writes so
// that a cut one is never taken for whole data. While a WriteFault covers
// the path, the first half of the bytes reach the file and the call then
// fails with ENOSPC, as on a disk that fills during the write.
[[nodiscard]] bool WriteAtOffset(int fd, std::string_view path, uint64_t offset, const void* data, size_t size);

}  // namespace platform
