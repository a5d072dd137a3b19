/*
 * Writes a block at a fixed offset with pwrite, which leaves the descriptor's file position alone,
 * and continues after short writes. The byte count decides success, while errno carries the reason
 * for a failure to the trace.
 */
#include "platform/PositionedWrite.h"

#include "platform/Trace.h"
#include "platform/WriteFault.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace platform {
namespace {

// Writes the bytes at the offset, retrying short writes; the count written.
size_t WriteSome(int fd, uint64_t offset, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t put = ::pwrite(fd, data + done, size - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return done;
    if (put == 0) {
      // A return of 0 sets no errno, so a reason is supplied here; retrying instead could loop
      // without progress.
      errno = ENOSPC;
      return done;
    }
    done += static_cast<size_t>(put);
  }
  return done;
}

}  // namespace

bool WriteAtOffset(int fd, std::string_view path, uint64_t offset, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  const bool fault = WriteFaultAt(path);
  // Under a fault 100 bytes become 50, so even a write without errors falls short of size below.
  const size_t wanted = fault ? size / 2 : size;
  if (WriteSome(fd, offset, bytes, wanted) == size) return true;
  if (fault) errno = ENOSPC;
  Trace("cannot write %s at %llu: %s", std::string(path).c_str(), static_cast<unsigned long long>(offset),
        std::strerror(errno));
  return false;
}

}  // namespace platform
