/*
 * Deals a run's items out to a pool of threads through one shared index. Start resets the counters
 * and wakes the pool by raising generation_, Serve lets the first active_ threads into Work, and
 * the last one out of Work releases Wait. Start first waits for the workers to leave, since job_
 * and the counters are rewritten without the lock.
 */
#include "quillon/selection/ParallelRun.h"

#include <algorithm>

namespace selection {

int CParallelRun::CoreCount() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

CParallelRun::~CParallelRun() {
  Stop();
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void CParallelRun::Start(int64_t count, int workers, int64_t chunk, Job job) {
  Stop();
  job_ = std::move(job);
  count_ = std::max<int64_t>(count, 0);
  chunk_ = std::max<int64_t>(chunk, 1);
  states_ = std::make_unique<std::atomic<uint8_t>[]>(static_cast<size_t>(count_));
  for (int64_t i = 0; i < count_; ++i) states_[i].store(kPending, std::memory_order_relaxed);
  next_ = 0;
  done_ = 0;
  stop_ = false;
  workers = std::max(1, workers);
  {
    std::lock_guard lock(mutex_);
    while (static_cast<int>(threads_.size()) < workers)
      threads_.emplace_back(&CParallelRun::Serve, this, static_cast<int>(threads_.size()));
    // Set under the lock before generation_ rises, so a woken worker cannot count itself out
    // before it was counted in.
    running_ = workers;
    active_ = workers;
    ++generation_;
  }
  wake_.notify_all();
}

void CParallelRun::Serve(int worker) {
  uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
      if (quit_) return;
      seen = generation_;
      if (worker >= active_) continue;
    }
    Work(worker);
  }
}

void CParallelRun::Work(int worker) {
  // With 37 items in chunks of 5 the last chunk begins at 35 and is cut to 2 items; the next take
  // gives 40 and ends the worker.
  for (int64_t begin; !stop_.load(std::memory_order_relaxed) && (begin = next_.fetch_add(chunk_)) < count_;) {
    const int64_t end = std::min(begin + chunk_, count_);
    // The count of items done is shared by every worker: it is counted up
    // once a chunk, not once an item.
    int64_t item = begin;
    for (; item < end && !stop_.load(std::memory_order_relaxed); ++item)
      states_[item].store(job_(item, worker) ? kHit : kMiss, std::memory_order_release);
    done_.fetch_add(item - begin, std::memory_order_release);
  }
  if (running_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    // Without the lock, the notice could fall between Wait's test and its sleep and be lost.
    std::lock_guard lock(mutex_);
    idle_.notify_all();
  }
}

void CParallelRun::Stop() {
  stop_ = true;
  Wait();
}

void CParallelRun::Wait() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return running_.load() == 0; });
}

}  // namespace selection
