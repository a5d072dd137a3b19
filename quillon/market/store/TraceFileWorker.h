// The worker thread that zero-fills a market's trace.dat after a new
// market initialisation. The tick file is the largest of the slot files
// (39016 bytes a stock), so it is written off the user-interface thread.
//
// The worker is given everything it needs when it starts (the path and the
// counts, taken from the market on the user-interface thread) and touches
// nothing else: no market directory, only its owner's wake-up signal. It writes a temporary file
// and renames it over trace.dat at the end, so until then the old file
// stays whole and usable, and a crash or a full disk leaves it as it was.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TraceFileJob {
  std::string path;  // trace.dat of the market
  int classCount = 0;
  int stockCount = 0;
  // Pause between creating the file and writing the slots, so that the
  // market initialisation that started the worker finishes first.
  std::chrono::milliseconds pause{3000};
};

// The worker's body: creates the file anew; when the market has at least
// one class, waits for the pause and writes one zero slot per stock. True
// when the new file replaced the old one.
[[nodiscard]] bool PreallocateTraceFile(const TraceFileJob& job);
// The same, waiting out the pause through `wait` (which may return early).
[[nodiscard]] bool PreallocateTraceFile(const TraceFileJob& job, const std::function<void(std::chrono::milliseconds)>& wait);

// The running workers of the program. Only the user-interface thread
// starts and joins them; a worker never touches this object. The owner
// keeps it until exit, and its end joins every worker, so that none
// outlives the objects of the program.
class CTraceFileWorker {
 public:
  CTraceFileWorker() = default;
  ~CTraceFileWorker() { WaitForAll(); }
  CTraceFileWorker(const CTraceFileWorker&) = delete;
  CTraceFileWorker& operator=(const CTraceFileWorker&) = delete;

  // Starts PreallocateTraceFile on a worker thread of its own and returns
  // at once.
  void Start(TraceFileJob job);
  // Waits until every worker started so far has ended. A worker still in
  // its pause writes at once: whoever waits (the program's exit) is done
  // with the market initialisation.
  void WaitForAll();

 private:
  void Pause(std::chrono::milliseconds pause);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool hurry_ = false;  // guarded by mutex_
};
