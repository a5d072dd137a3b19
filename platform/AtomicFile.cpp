/*
 * Builds the new content behind a descriptor from mkstemp and publishes it with one rename.
 * Callers run Open, then Write or WriteZeros as often as needed, then Commit; the descriptor, the
 * temporary name and the failure flag carry the state between these steps. The first failed write
 * sets the flag, and from then on writes and Commit refuse until Open starts afresh. Discard is
 * the shared cleanup, run by the destructor, by Open and by a Commit that fails.
 */
#include "platform/AtomicFile.h"

#include "platform/ProgramFolder.h"
#include "platform/Trace.h"
#include "platform/WriteFault.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace platform {
namespace {

mode_t NewFileMode() {
  // The mode open() would give a new file: 0666 less the umask, read from
  // /proc because umask() can only be read by changing it.
  mode_t mask = 022;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) {
      // The number after the six characters of "Umask:" is octal: 0022 gives the mask 022 and so
      // the mode 0644.
      mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
      break;
    }
  }
  return 0666 & ~mask;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write() may take only part of the data, so the loop goes on from the first byte not yet
    // taken.
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/a" the slash is at 0 and the folder is "/", not an empty string.
  return path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

AtomicFile::AtomicFile(std::string_view path) : m_strPath(ResolvePath(path)) {}

AtomicFile::~AtomicFile() { Discard(); }

// Resets both members, so a second call does nothing.
void AtomicFile::Discard() {
  if (m_nFd >= 0) ::close(m_nFd);
  m_nFd = -1;
  if (!m_strTemp.empty()) ::unlink(m_strTemp.c_str());
  m_strTemp.clear();
}

bool AtomicFile::Open() {
  Discard();
  m_bFailed = false;
  const size_t slash = m_strPath.rfind('/');
  const std::string name = slash == std::string::npos ? m_strPath : m_strPath.substr(slash + 1);
  // The temporary shares the target's folder because rename() cannot move a file between file
  // systems.
  std::string temp = FolderOf(m_strPath) + "/." + name + ".XXXXXX";
  m_nFd = mkstemp(temp.data());
  if (m_nFd < 0) {
    Trace("cannot write %s: %s", m_strPath.c_str(), std::strerror(errno));
    m_bFailed = true;
    return false;
  }
  // Stored only once mkstemp has made the file, so that Discard never unlinks a name that was not
  // created.
  m_strTemp = std::move(temp);
  return true;
}

bool AtomicFile::Write(const void* data, size_t size) {
  if (m_nFd < 0 || m_bFailed) return false;
  const bool fault = WriteFaultAt(m_strPath);
  // Gives the trace below the reason a full disk would give.
  if (fault) errno = ENOSPC;
  if (fault || !WriteAll(m_nFd, static_cast<const char*>(data), size)) {
    Trace("cannot write %s: %s", m_strPath.c_str(), std::strerror(errno));
    m_bFailed = true;
  }
  return !m_bFailed;
}

bool AtomicFile::WriteZeros(size_t size) {
  static const char kZeros[65536] = {};
  while (size > 0) {
    const size_t part = std::min(size, sizeof(kZeros));
    if (!Write(kZeros, part)) return false;
    size -= part;
  }
  // Reached at once for size 0, which therefore still reports an unopened or failed file.
  return m_nFd >= 0 && !m_bFailed;
}

bool AtomicFile::Commit() {
  if (m_nFd < 0 || m_bFailed || WriteFaultAt(m_strPath)) {
    if (m_nFd >= 0 && !m_bFailed) Trace("cannot write %s: %s", m_strPath.c_str(), std::strerror(ENOSPC));
    Discard();
    return false;
  }
  struct stat old;
  const mode_t mode = m_nMode >= 0                              ? static_cast<mode_t>(m_nMode)
                      : stat(m_strPath.c_str(), &old) == 0 ? (old.st_mode & 07777)
                                                            : NewFileMode();
  // mkstemp made the file with mode 0600, hence the fchmod. The data must reach the disk before
  // the rename, or a crash could leave the new name on incomplete content.
  bool ok = fchmod(m_nFd, mode) == 0 && fsync(m_nFd) == 0;
  ok = (::close(m_nFd) == 0) && ok;
  m_nFd = -1;
  ok = ok && std::rename(m_strTemp.c_str(), m_strPath.c_str()) == 0;
  if (!ok) {
    Trace("cannot write %s: %s", m_strPath.c_str(), std::strerror(errno));
    Discard();
    return false;
  }
  // The temporary name no longer exists after the rename; clearing it keeps the destructor from
  // unlinking it.
  m_strTemp.clear();
  // Flush the folder too, so that the rename itself survives a crash.
  const int dirFd = ::open(FolderOf(m_strPath).c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

bool WriteFileAtomically(std::string_view path, const void* data, size_t size) {
  AtomicFile file(path);
  return file.Open() && file.Write(data, size) && file.Commit();
}

bool WriteFileAtomically(std::string_view path, std::string_view bytes) {
  return WriteFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace platform
