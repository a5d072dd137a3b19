// The run object's threads serve run after run: each run covers every
// item once with the workers it asks for, and a stop ends a run early.
#include "quillon/selection/ParallelRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using selection::CParallelRun;

TEST(ParallelRun, RunsEveryItemOnceRunAfterRun) {
  CParallelRun run;
  const struct {
    int64_t count;
    int workers;
    int64_t chunk;
  } runs[] = {{1000, 4, 8}, {0, 3, 1}, {37, 1, 5}, {500, 8, 3}, {5, 2, 16}};
  for (const auto& r : runs) {
    std::vector<std::atomic<int>> seen(static_cast<size_t>(r.count));
    std::atomic<int> badWorker{0};
    run.Start(r.count, r.workers, r.chunk, [&](int64_t item, int worker) {
      if (worker < 0 || worker >= r.workers) ++badWorker;
      ++seen[static_cast<size_t>(item)];
      return item % 3 == 0;
    });
    run.Wait();
    EXPECT_FALSE(run.IsRunning());
    EXPECT_FALSE(run.WasStopped());
    EXPECT_EQ(run.GetDoneCount(), r.count) << r.count << " items on " << r.workers;
    EXPECT_EQ(badWorker.load(), 0);
    for (int64_t i = 0; i < r.count; ++i) {
      EXPECT_EQ(seen[static_cast<size_t>(i)].load(), 1) << "item " << i;
      EXPECT_EQ(run.GetState(i), i % 3 == 0 ? CParallelRun::kHit : CParallelRun::kMiss);
    }
  }
}

TEST(ParallelRun, StopEndsTheRunAfterTheItemsInHand) {
  CParallelRun run;
  std::atomic<int64_t> started{0};
  // Each item in hand lasts until the stop is asked for.
  run.Start(1000, 2, 1, [&](int64_t, int) {
    ++started;
    while (!run.WasStopped()) std::this_thread::yield();
    return false;
  });
  while (started.load() < 2) std::this_thread::yield();
  run.Stop();
  EXPECT_FALSE(run.IsRunning());
  EXPECT_EQ(run.GetDoneCount(), 2);
  EXPECT_EQ(started.load(), 2);
}

}  // namespace
