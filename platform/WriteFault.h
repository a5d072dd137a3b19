// A way for tests to take the disk away: while a WriteFault lives, the
// writes of this process to the files it names fail as on a full disk
// (ENOSPC), in the atomic file writer (and so in every file written
// through it: profiles, copies, whole-file saves), in writes in place
// (PositionedWrite.h, which lets half of the bytes land first, as a disk
// that fills during the write does), in giving a file its space before
// it is mapped (FileSpace.h), in removing a file (RemoveFile, which
// fails as on a read-only disk) and in the registry store; a folder it
// covers is one that takes no write (FolderTakesWrites). The
// programs never make one; their writers only ask WriteFaultAt, which
// costs one atomic load while no fault is set.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// True when a write to `path` must fail now.
bool WriteFaultAt(std::string_view path);

// Makes every write to a path that starts with `prefix` fail while the
// object lives; an empty prefix makes every write of the process fail.
// The registry store is the file RegistryFilePath() names: a fault on
// that path (or an empty prefix) makes every registry write, batch or
// single, report kRegIoFailed. Faults may overlap; each ends with its
// object.
class WriteFault {
 public:
  explicit WriteFault(std::string prefix = {});
  ~WriteFault();
  WriteFault(const WriteFault&) = delete;
  WriteFault& operator=(const WriteFault&) = delete;

 private:
  std::string prefix_;
};

}  // namespace platform
