#include "platform/FileSpace.h"

#include <cerrno>
#include <fcntl.h>

#include "platform/WriteFault.h"

namespace platform {

bool AllocateFileSpace(int fd, std::string_view path, off_t size) {
  if (WriteFaultAt(path)) {
    errno = ENOSPC;
    return false;
  }
  // posix_fallocate returns its error instead of setting errno; where the
  // file system has no fallocate, the C library writes the missing blocks.
  const int error = posix_fallocate(fd, 0, size);
  if (error == 0) return true;
  errno = error;
  return false;
}

}  // namespace platform
