// Replacing a set of files as one: the folders they lie in end up holding
// either every old file or every new one, never some of each.
//
// Each new file is first copied beside its target under a staging name
// (".<name>.new" in the target's folder). Only when every copy is there
// are they renamed over their targets, each old file kept beside its
// target as ".<name>.old" until the last rename is done. A rename within a
// folder needs no room on the disk, so a full disk stops the replacement
// while it stages, before any target changed; a rename that fails puts
// back the old files that the renames before it replaced. What stays
// possible is a crash or power loss in the middle of the renames: some
// targets are then new and the old ones wait beside them as ".<name>.old".
#pragma once

#include <string>
#include <vector>

namespace brevane {

class FileSetReplacement {
 public:
  FileSetReplacement() = default;
  // Removes the staged copies that were not put in place.
  ~FileSetReplacement();
  FileSetReplacement(const FileSetReplacement&) = delete;
  FileSetReplacement& operator=(const FileSetReplacement&) = delete;

  // Copies the regular file `source` beside `target` (an existing target is
  // found whatever the case of its name). The new file gets the permission
  // bits of the file it replaces when `keepTargetMode` and there is one,
  // else those of `source`. false when the copy cannot be made (a full
  // disk, a target that is a folder): nothing is left of it. Staging a
  // target again replaces its staged copy.
  [[nodiscard]] bool Stage(const std::string& source, const std::string& target,
                           bool keepTargetMode = false);

  // Renames every staged copy over its target, in the order staged. false
  // when one could not be put in place: FailedTarget() names it, every
  // target is as it was (unless a rename back fails too, which leaves that
  // old file as ".<name>.old" and says so in the trace) and the staged
  // copies wait under their staging names again until the object goes.
  [[nodiscard]] bool Commit();

  const std::string& FailedTarget() const { return failed_; }

  // The staged copy of `target` (as given to Stage) while it has not been
  // put in place, or "" when there is none.
  std::string StagedCopy(const std::string& target) const;

 private:
  struct Entry {
    std::string target;  // resolved
    std::string staged;
    std::string backup;
    bool hadOld = false;
  };

  // Puts back the first `count` targets, each new file under its staging
  // name again.
  void Restore(size_t count);
  void RemoveStaged();

  std::vector<Entry> entries_;
  std::string failed_;
};

}  // namespace brevane
