#include "platform/FileCopy.h"

#include "platform/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool CopyFileReplacing(const std::string& from, const std::string& to) {
  // Without O_NONBLOCK, opening a named pipe would wait for a writer; it is
  // refused below like any file that is not regular.
  const int source = open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (source < 0) return false;
  struct stat info {};
  AtomicFile target(to);
  bool ok = fstat(source, &info) == 0 && S_ISREG(info.st_mode) && target.Open();
  char buffer[64 * 1024];
  while (ok) {
    const ssize_t got = read(source, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      ok = errno == EINTR;
      continue;
    }
    ok = target.Write(buffer, static_cast<size_t>(got));
  }
  close(source);
  target.SetMode(info.st_mode & 07777);
  return ok && target.Commit();
}

}  // namespace platform
