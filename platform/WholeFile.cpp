#include "platform/WholeFile.h"

#include "platform/ProgramFolder.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool ReadWholeFile(const std::string& givenPath, std::vector<uint8_t>& out) {
  // Not blocking: a pipe of that name must not hold the caller up; only a
  // regular file is read (a folder opens too, but has no usable size). The
  // path as given is tried first: it is the resolved one whenever it exists,
  // and reading many files should not cost a look-up each.
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(givenPath.c_str(), kFlags);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) fd = ::open(platform::ResolvePath(givenPath).c_str(), kFlags);
  if (fd < 0) return false;
  struct stat status;
  bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0;
  if (ok) {
    out.resize(static_cast<size_t>(status.st_size));
    size_t done = 0;
    while (ok && done < out.size()) {
      const ssize_t got = ::read(fd, out.data() + done, out.size() - done);
      if (got < 0 && errno == EINTR) continue;
      // A file cut short while it is read counts as unreadable.
      ok = got > 0;
      if (ok) done += static_cast<size_t>(got);
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace platform
