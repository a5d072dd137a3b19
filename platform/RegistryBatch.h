// Several writes to the settings registry (platform/Registry.h) made one,
// and several reads that see one state of it.
#pragma once

#include <cstdint>

namespace platform {

// Makes the registry writes of this process one transaction until Commit:
// other processes see none of them before, and a process that ends before
// it leaves the store as it was. Other processes' writers wait meanwhile,
// so a batch is kept short and never spans a wait for the user. Batches do
// not nest: a second one, or one inside a snapshot, is not open. When an
// operation inside the batch fails, the later ones fail at once and Commit
// rolls all of them back.
class RegistryBatch {
 public:
  RegistryBatch();
  ~RegistryBatch();  // rolls back unless committed
  RegistryBatch(const RegistryBatch&) = delete;
  RegistryBatch& operator=(const RegistryBatch&) = delete;
  bool IsOpen() const { return open_; }
  // kRegSuccess, or kRegIoFailed when the store would not take the writes
  // (the result codes of platform/Registry.h).
  [[nodiscard]] long Commit();

 private:
  bool open_ = false;
};

// Runs `writes`, a callable that returns true when all its writes
// succeeded, inside one batch: true when they reached the store together,
// false when none of them did.
template <typename Writes>
[[nodiscard]] bool WriteAsOne(Writes&& writes) {
  RegistryBatch batch;
  return batch.IsOpen() && writes() && batch.Commit() == 0;  // 0: kRegSuccess
}

// Makes the registry reads of this process see one state of the store until
// it ends: a list read value by value is never half of one save and half of
// the next one another process commits meanwhile. It never waits for
// writers. Inside a batch or another snapshot it adds nothing (the reads
// already see one state). A write made inside it (a value a read rewrites)
// is kept when it ends; it holds other processes' writers off from then on,
// so a snapshot is kept as short as a batch.
class RegistrySnapshot {
 public:
  RegistrySnapshot();
  ~RegistrySnapshot();
  RegistrySnapshot(const RegistrySnapshot&) = delete;
  RegistrySnapshot& operator=(const RegistrySnapshot&) = delete;
  // True once a registry read of this process since the snapshot began
  // found the store unreadable: what was read is then not what is stored,
  // and a list read so is not saved back.
  bool Failed() const;

 private:
  uint64_t failures_ = 0;
  bool open_ = false;
};

}  // namespace platform
