#include "quillon/market/store/TraceFileWorker.h"

#include "platform/AtomicFile.h"
#include "platform/Trace.h"

#include "quillon/market/records/DataFiles.h"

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

void CTraceFileWorker::Start(TraceFileJob job) {
  threads_.emplace_back([this, job = std::move(job)] {
    // A cache: the old file stays whole, and a slot answers only for the
    // stock it holds.
    if (!PreallocateTraceFile(job, [this](std::chrono::milliseconds pause) { Pause(pause); })) {
      platform::Trace("data cache: %s was not prepared", job.path.c_str());
    }
  });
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
