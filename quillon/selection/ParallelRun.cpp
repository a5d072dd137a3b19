#include "quillon/selection/ParallelRun.h"

#include <algorithm>

namespace selection {

int CParallelRun::CoreCount() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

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
  running_ = workers;
  for (int w = 0; w < workers; ++w) threads_.emplace_back(&CParallelRun::Work, this, w);
}

void CParallelRun::Work(int worker) {
  for (int64_t begin; !stop_.load(std::memory_order_relaxed) && (begin = next_.fetch_add(chunk_)) < count_;) {
    const int64_t end = std::min(begin + chunk_, count_);
    // The count of items done is shared by every worker: it is counted up
    // once a chunk, not once an item.
    int64_t item = begin;
    for (; item < end && !stop_.load(std::memory_order_relaxed); ++item)
      states_[item].store(job_(item, worker) ? kHit : kMiss, std::memory_order_release);
    done_.fetch_add(item - begin, std::memory_order_release);
  }
  running_.fetch_sub(1, std::memory_order_acq_rel);
}

void CParallelRun::Join() {
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void CParallelRun::Stop() {
  stop_ = true;
  Join();
}

void CParallelRun::Wait() { Join(); }

}  // namespace selection
