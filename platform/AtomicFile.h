// Replacing a whole file so that a crash, a full disk or a failed rename
// leaves either the old file or the new one, never a cut one.
//
// The new content goes to a temporary file in the target's folder (named
// ".<name>.XXXXXX"), which is flushed to disk, given the old file's mode
// (or the mode a new file would get) and renamed over the target; the
// folder is flushed last so that the rename itself survives a crash. The
// target path is looked up through ResolvePath, so an existing file is
// replaced whatever the case of its name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace platform {

// A replacement of one file written piece by piece. Nothing is visible at
// the target until Commit succeeds; an object destroyed before that
// removes its temporary file and leaves the target as it was.
class AtomicFile {
 public:
  explicit AtomicFile(std::string_view path);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file; false when the folder does not take it.
  [[nodiscard]] bool Open();
  // Appends bytes; false (and every later call fails) when a write fails.
  [[nodiscard]] bool Write(const void* data, size_t size);
  [[nodiscard]] bool WriteZeros(size_t size);
  // The permission bits the replacement gets, in place of the old file's.
  void SetMode(mode_t mode) { m_nMode = mode; }
  // Flushes and renames the temporary file over the target.
  [[nodiscard]] bool Commit();

  const std::string& GetPath() const { return m_strPath; }

 private:
  void Discard();

  std::string m_strPath;  // the target, resolved
  std::string m_strTemp;
  int m_nFd = -1;
  bool m_bFailed = false;
  int m_nMode = -1;  // -1: the old file's mode, or a new file's
};

// Replaces the file at path by bytes (see AtomicFile); false when anything
// fails, in which case the old file is untouched.
[[nodiscard]] bool WriteFileAtomically(std::string_view path, std::string_view bytes);
[[nodiscard]] bool WriteFileAtomically(std::string_view path, const void* data, size_t size);

}  // namespace platform
