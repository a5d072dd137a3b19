/*
 * Swaps a group of files for new versions so that a failed rename leads to the earlier swaps being
 * undone. Stage copies each new file beside its target under a hidden name, which leaves the
 * target itself untouched. Commit then works by renames alone, old file to backup and staged file
 * to target, and deletes the backups once the whole group is in place. The list of entries carries
 * the state between these steps, and whatever is still staged at destruction is deleted.
 */
#include "tools/brevane/FileSetReplacement.h"

#include "platform/FileCopy.h"
#include "platform/ProgramFolder.h"
#include "platform/Trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

namespace brevane {
namespace {

namespace fs = std::filesystem;

// A name beside `target` in its folder, found whatever its case as the
// copier finds it.
std::string Beside(const fs::path& target, const char* suffix) {
  // For "/p/client.bin" and ".new" this gives "/p/.client.bin.new". Staying in the same folder
  // matters because rename cannot cross file systems.
  return platform::ResolvePath((target.parent_path() / ("." + target.filename().string() + suffix)).string());
}

[[nodiscard]] bool Rename(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  platform::Trace("cannot rename %s to %s: %s", from.c_str(), to.c_str(), std::strerror(errno));
  return false;
}

// Flushes a folder so that the renames in it survive a crash.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || fsync(fd) != 0) platform::Trace("cannot flush %s: %s", folder.c_str(), std::strerror(errno));
  if (fd >= 0) ::close(fd);
}

}  // namespace

FileSetReplacement::~FileSetReplacement() { RemoveStaged(); }

bool FileSetReplacement::Stage(const std::string& source, const std::string& target, bool keepTargetMode) {
  Entry entry;
  entry.target = platform::ResolvePath(target);
  entry.staged = Beside(entry.target, ".new");
  entry.backup = Beside(entry.target, ".old");
  std::error_code error;
  const fs::file_status old = fs::status(entry.target, error);
  // A target that does not exist yet passes this test and is staged as a new file.
  if (fs::is_directory(old)) {
    platform::Trace("cannot replace %s: it is a folder", entry.target.c_str());
    return false;
  }
  if (!platform::CopyFileReplacing(source, entry.staged)) return false;
  if (keepTargetMode && fs::is_regular_file(old)) {
    fs::permissions(entry.staged, old.permissions(), error);
    if (error) {
      platform::Trace("cannot set the mode of %s: %s", entry.staged.c_str(), error.message().c_str());
      fs::remove(entry.staged, error);
      return false;
    }
  }
  // Staging a target again has already overwritten its one staged file. A second entry would make
  // Commit back up the new file over the old one and then find nothing staged.
  for (const Entry& staged : entries_) {
    if (staged.target == entry.target) return true;
  }
  entries_.push_back(std::move(entry));
  return true;
}

bool FileSetReplacement::Commit() {
  failed_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    std::error_code error;
    // The link itself is examined, so a dangling symlink also counts as old and is backed up.
    entry.hadOld = fs::exists(fs::symlink_status(entry.target, error));
    const bool oldKept = !entry.hadOld || Rename(entry.target, entry.backup);
    if (oldKept && Rename(entry.staged, entry.target)) continue;
    // Restore(i) covers only the entries before i, so the failing entry gets its old file back
    // here.
    if (entry.hadOld && oldKept && !Rename(entry.backup, entry.target)) {
      platform::Trace("the old %s stays as %s", entry.target.c_str(), entry.backup.c_str());
    }
    failed_ = entry.target;
    Restore(i);
    return false;
  }
  // Renames are flushed before backups go, since a crash could otherwise lose both versions. The
  // set flushes a shared folder once.
  std::set<std::string> folders;
  for (const Entry& entry : entries_) folders.insert(fs::path(entry.target).parent_path().string());
  for (const std::string& folder : folders) SyncFolder(folder);
  // Every new file is in place: the old ones are no longer needed.
  for (const Entry& entry : entries_) {
    if (entry.hadOld && std::remove(entry.backup.c_str()) != 0) {
      platform::Trace("cannot remove %s: %s", entry.backup.c_str(), std::strerror(errno));
    }
  }
  entries_.clear();
  return true;
}

// Undoes entries count-1 down to 0; a count of 2 handles 1, then 0. The entries stay listed, so
// StagedCopy still finds them.
void FileSetReplacement::Restore(size_t count) {
  while (count-- > 0) {
    const Entry& entry = entries_[count];
    // The new file goes back to its staging name, so that a caller can
    // still take it from there; where that fails it is only taken away.
    const bool setAside = Rename(entry.target, entry.staged);
    if (entry.hadOld) {
      if (!Rename(entry.backup, entry.target)) {
        platform::Trace("the old %s stays as %s", entry.target.c_str(), entry.backup.c_str());
      }
    } else if (!setAside && std::remove(entry.target.c_str()) != 0) {
      platform::Trace("cannot remove %s: %s", entry.target.c_str(), std::strerror(errno));
    }
  }
}

std::string FileSetReplacement::StagedCopy(const std::string& target) const {
  const std::string resolved = platform::ResolvePath(target);
  for (const Entry& entry : entries_) {
    if (entry.target == resolved) return entry.staged;
  }
  return {};
}

void FileSetReplacement::RemoveStaged() {
  std::error_code error;
  for (const Entry& entry : entries_) fs::remove(entry.staged, error);
  entries_.clear();
}

}  // namespace brevane
