#include "quillon/market/store/TraceFileWorker.h"

#include "platform/AtomicFile.h"

#include "quillon/market/records/DataFiles.h"

#include <thread>
#include <vector>

namespace {

// The running workers. Only the user-interface thread starts and joins
// them; a worker never touches this list. Joined at exit so that no
// worker outlives the objects of the program.
class TraceWorkers {
 public:
  ~TraceWorkers() { JoinAll(); }

  void Start(TraceFileJob job) {
    m_Threads.emplace_back([job = std::move(job)] { PreallocateTraceFile(job); });
  }

  void JoinAll() {
    for (std::thread& thread : m_Threads) thread.join();
    m_Threads.clear();
  }

 private:
  std::vector<std::thread> m_Threads;
};

TraceWorkers& Workers() {
  static TraceWorkers workers;
  return workers;
}

}  // namespace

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

void StartTraceFileWorker(TraceFileJob job) { Workers().Start(std::move(job)); }

void WaitForTraceFileWorkers() { Workers().JoinAll(); }
