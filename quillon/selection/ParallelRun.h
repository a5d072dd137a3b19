// Runs one job over many items on worker threads while the calling thread
// goes on: workers take the next few items as they come free, so that a
// core busy with other work holds up no share of the run. The caller looks
// at the progress whenever it likes and may stop the run at once; the
// workers finish the item in hand and end. The threads stay between runs,
// waiting for the next one, so that a short run does not pay for starting
// them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace selection {

class CParallelRun {
 public:
  // What became of an item.
  enum ItemState : uint8_t { kPending = 0, kMiss = 1, kHit = 2 };
  // Runs item `item` on worker `worker` (0 to workers - 1, one thread
  // each); true for a hit.
  using Job = std::function<bool(int64_t item, int worker)>;

  CParallelRun() = default;
  ~CParallelRun();
  CParallelRun(const CParallelRun&) = delete;
  CParallelRun& operator=(const CParallelRun&) = delete;

  // The cores of the machine, at least 1.
  static int CoreCount();

  // Stops a run still going, then starts the job over items 0 to count - 1
  // on `workers` threads, `chunk` items at a time.
  void Start(int64_t count, int workers, int64_t chunk, Job job);
  // Asks the workers to stop after the item in hand and waits for them.
  void Stop();
  // Waits until every item ran or the run was stopped.
  void Wait();

  bool IsRunning() const { return running_.load() > 0; }
  bool WasStopped() const { return stop_.load(); }
  int64_t GetCount() const { return count_; }
  int64_t GetDoneCount() const { return done_.load(); }
  ItemState GetState(int64_t item) const { return static_cast<ItemState>(states_[item].load()); }

 private:
  // A thread's life: it waits for a run, takes part in it when the run
  // asks for that many workers, and waits again.
  void Serve(int worker);
  void Work(int worker);

  Job job_;
  int64_t count_ = 0;
  int64_t chunk_ = 1;
  std::unique_ptr<std::atomic<uint8_t>[]> states_;
  std::atomic<int64_t> next_{0};
  std::atomic<int64_t> done_{0};
  std::atomic<int> running_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable wake_;  // a run starts, or the threads are to end
  std::condition_variable idle_;  // the last worker of a run is done
  uint64_t generation_ = 0;       // counts the runs started
  int active_ = 0;                // workers taking part in the current run
  bool quit_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace selection
