#include "quillon/market/store/TraceFileWorker.h"

#include "platform/AtomicFile.h"

#include "quillon/market/records/DataFiles.h"

#include <thread>

bool PreallocateTraceFile(const TraceFileJob& job) {
  platform::AtomicFile file(job.path);
  if (!file.Open()) return false;
  if (job.classCount > 0) {
    std::this_thread::sleep_for(job.pause);
    for (int i = 0; i < job.stockCount; ++i) {
      if (!file.WriteZeros(kTraceSlotSize)) return false;
    }
  }
  return file.Commit();
}

void CTraceFileWorker::Start(TraceFileJob job) {
  threads_.emplace_back([job = std::move(job)] { PreallocateTraceFile(job); });
}

void CTraceFileWorker::WaitForAll() {
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}
