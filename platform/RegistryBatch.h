// Several writes to the settings registry (platform/Registry.h) made one.
#pragma once

namespace platform {

// Makes the registry writes of this process one transaction until Commit:
// other processes see none of them before, and a process that ends before
// it leaves the store as it was. Other processes' writers wait meanwhile,
// so a batch is kept short and never spans a wait for the user. Batches do
// not nest: a second one is not open.
class RegistryBatch {
 public:
  RegistryBatch();
  ~RegistryBatch();  // rolls back unless committed
  RegistryBatch(const RegistryBatch&) = delete;
  RegistryBatch& operator=(const RegistryBatch&) = delete;
  bool IsOpen() const { return open_; }
  // kRegSuccess, or kRegIoFailed when the store would not take the writes
  // (the result codes of platform/Registry.h).
  long Commit();

 private:
  bool open_ = false;
};

}  // namespace platform
