#include "quillon/market/store/TraceFileWorker.h"

#include "platform/AtomicFile.h"
#include "platform/Trace.h"

#include "quillon/market/records/DataFiles.h"

#include <algorithm>
#include <thread>

bool PreallocateTraceFile(const TraceFileJob& job) {
  return PreallocateTraceFile(job, [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); });
}

bool PreallocateTraceFile(const TraceFileJob& job, const std::function<void(std::chrono::milliseconds)>& wait) {
  platform::AtomicFile file(job.path);
  if (!file.Open()) return false;
  if (job.classCount > 0) {
    wait(job.pause);
    for (int i = 0; i < job.stockCount; ++i) {
      if (!file.WriteZeros(kTraceSlotSize)) return false;
    }
  }
  return file.Commit();
}

void CTraceFileWorker::Start(TraceFileJob job, TraceSlotWriter writeSlot) {
  std::list<HeldSlots>::iterator held;
  {
    // Registered before the thread runs: a trade stored right after the
    // market initialisation is already held.
    std::lock_guard lock(mutex_);
    held = held_.insert(held_.end(), HeldSlots{job.path, {}});
  }
  threads_.emplace_back([this, job = std::move(job), writeSlot = std::move(writeSlot), held] {
    // A cache: the old file stays whole, and a slot answers only for the
    // stock it holds.
    if (!PreallocateTraceFile(job, [this](std::chrono::milliseconds pause) { Pause(pause); })) {
      platform::Trace("data cache: %s was not prepared", job.path.c_str());
    }
    WriteHeldSlots(held, writeSlot);
  });
}

bool CTraceFileWorker::HoldSlot(const std::string& path, uint64_t offset, const std::vector<uint8_t>& image) {
  std::lock_guard lock(mutex_);
  unwritten_.erase({path, offset});
  bool kept = false;
  // Two workers may make the same file (two market initialisations in a
  // row); whichever renames last must have the slot too.
  for (HeldSlots& held : held_) {
    if (held.path != path) continue;
    held.images[offset] = image;
    kept = true;
  }
  return kept;
}

void CTraceFileWorker::WriteHeldSlots(std::list<HeldSlots>::iterator held, const TraceSlotWriter& write) {
  const std::string path = held->path;
  // Slots stay held until the last of them is written, so that a later
  // image of a slot, which the store would write in place itself, never
  // lands before an earlier one.
  for (;;) {
    std::map<uint64_t, std::vector<uint8_t>> images;
    {
      std::lock_guard lock(mutex_);
      if (held->images.empty()) {
        held_.erase(held);
        return;
      }
      images.swap(held->images);
    }
    for (const auto& [offset, image] : images) {
      const bool written = write && write(path, offset, image);
      if (!written) platform::Trace("data cache: a held slot of %s not written", path.c_str());
      std::lock_guard lock(mutex_);
      // A later image of the slot, held meanwhile, is written next and
      // decides in its turn.
      if (written) {
        unwritten_.erase({path, offset});
      } else {
        unwritten_.insert({path, offset});
      }
    }
  }
}

bool CTraceFileWorker::IsMaking(const std::string& path) {
  std::lock_guard lock(mutex_);
  return std::any_of(held_.begin(), held_.end(), [&](const HeldSlots& held) { return held.path == path; });
}

bool CTraceFileWorker::IsUnwritten(const std::string& path, uint64_t offset) {
  std::lock_guard lock(mutex_);
  return unwritten_.count({path, offset}) != 0;
}

void CTraceFileWorker::Pause(std::chrono::milliseconds pause) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, pause, [this] { return hurry_; });
}

void CTraceFileWorker::WaitForAll() {
  {
    std::lock_guard lock(mutex_);
    hurry_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  std::lock_guard lock(mutex_);
  hurry_ = false;
}
