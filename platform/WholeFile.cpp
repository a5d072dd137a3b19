#include "platform/WholeFile.h"

#include "platform/ProgramFolder.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool ReadWholeFile(const std::string& givenPath, std::vector<uint8_t>& out) {
  const std::string path = platform::ResolvePath(givenPath);
  // Not blocking: a pipe of that name must not hold the caller up; only a
  // regular file is read (a folder opens too, but has no usable size).
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
