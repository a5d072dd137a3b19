#include "quillon/market/store/TraceFileWorker.h"

#include "platform/WholeFile.h"

#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/DataPaths.h"
#include "quillon/market/store/Disk.h"
#include "testing/MarketTestImages.h"
#include "testing/StoreTestContext.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using market_test::SmallMarket;

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  platform::ReadWholeFile(path, bytes);
  return bytes;
}

// The worker runs while the user-interface thread rebuilds the market and
// stores ticks, which the worker holds for its file: it must share nothing
// else with that thread (run under ThreadSanitizer: cmake
// -DHOLLIS_SANITIZE=thread).
TEST(TraceFileWorker, RunsWhileTheMarketChanges) {
  StoreTestContext store(hollis::test::MakeTempDir("program"));
  store.context.tracePause = std::chrono::milliseconds(50);
  const std::string& program = store.context.programFolder;
  MarketDirectory& directory = store.directory;
  const std::vector<uint8_t> image = SmallMarket();
  directory.ApplyMarketInit(image.data(), image.size(), program);
  const std::string tracePath = MarketDataFilePath(program, 0, kTraceFileName);
  fs::create_directories(MarketFolderPath(program, 0));
  std::ofstream(tracePath, std::ios::binary) << std::string(4 * kTraceSlotSize, '\xAA');
  ASSERT_EQ(CDisk(store.context).Save(image.data(), image.size()), 1);

  // An HQ_TRACE reply of one tick for the first stock.
  std::vector<uint8_t> ticks;
  SeriesReplyHead head{};
  head.type = HQ_TRACE;
  head.key = market_test::Key(0, 0, "000001");
  head.count = 1;
  market_test::Put(ticks, head);
  market_test::Put(ticks, TickRecord26{});

  // A market of one stock replaces the four-stock one while the worker runs.
  const std::vector<uint8_t> smaller =
      market_test::MarketInit(0, 200, 20240108, {{0, "指数", kIndexClassKind, {market_test::Item("000001", "指数", 1.f)}}});
  for (int round = 0; round < 200; ++round) {
    directory.Clear();
    directory.ApplyMarketInit(round % 2 ? image.data() : smaller.data(), round % 2 ? image.size() : smaller.size(),
                              program);
    const int16_t slot = static_cast<int16_t>(directory.GetStockIndex(market_test::Key(0, 0, "000001")));
    EXPECT_EQ(slot, 0);
    // Kept or refused as the race with the worker falls: only the file's
    // size is looked at.
    static_cast<void>(CDisk(store.context).Save(ticks.data(), ticks.size()));
  }
  store.traceWorker.WaitForAll();
  // Sized by the market as it was when the worker started; the slots the
  // ticks did not go to are zero.
  const std::vector<uint8_t> file = ReadFile(tracePath);
  ASSERT_EQ(file.size(), 4 * kTraceSlotSize);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + kTraceSlotSize, file.end()), std::vector<uint8_t>(3 * kTraceSlotSize, 0));
}

TEST(TraceFileWorker, ReplacesTheOldFileAndWritesNoSlotsWithoutClasses) {
  const std::string folder = hollis::test::MakeTempDir();
  const std::string path = folder + "/trace.dat";
  std::ofstream(path, std::ios::binary) << "old";
  TraceFileJob job{path, 0, 5, std::chrono::milliseconds(0)};
  ASSERT_TRUE(PreallocateTraceFile(job));
  EXPECT_EQ(fs::file_size(path), 0u);
  job.classCount = 1;
  ASSERT_TRUE(PreallocateTraceFile(job));
  EXPECT_EQ(fs::file_size(path), 5 * kTraceSlotSize);
  EXPECT_FALSE(PreallocateTraceFile({folder + "/no/such/trace.dat", 1, 1, {}}));
}

// A held slot whose write fails once the new file is in place is kept in
// mind until a later image of it is written; the file is made all the
// same, and until the worker is done the slot is neither.
TEST(TraceFileWorker, AHeldSlotWhoseWriteFailsAfterTheRenameIsUnwritten) {
  const std::string path = hollis::test::MakeTempDir() + "/trace.dat";
  const std::vector<uint8_t> image(16, 0x5A);
  bool refuse = true;
  std::vector<uint64_t> written;
  const TraceSlotWriter writer = [&](const std::string& file, uint64_t offset, const std::vector<uint8_t>&) {
    EXPECT_EQ(fs::file_size(file), 2 * kTraceSlotSize) << "written before the file was in place";
    if (refuse) return false;
    written.push_back(offset);
    return true;
  };
  CTraceFileWorker worker;
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "refused" : "written");
    refuse = refused;
    worker.Start({path, 1, 2, std::chrono::hours(1)}, writer);
    ASSERT_TRUE(worker.HoldSlot(path, kTraceSlotSize, image));
    EXPECT_TRUE(worker.IsMaking(path));
    EXPECT_FALSE(worker.IsUnwritten(path, kTraceSlotSize));
    worker.WaitForAll();
    EXPECT_FALSE(worker.IsMaking(path));
    EXPECT_EQ(worker.IsUnwritten(path, kTraceSlotSize), refused);
    EXPECT_FALSE(worker.IsUnwritten(path, 0));
  }
  EXPECT_EQ(written, std::vector<uint64_t>{kTraceSlotSize});
}

// The program's exit does not sit out the pause: a worker still waiting
// writes the file at once when its owner waits for it.
TEST(TraceFileWorker, WaitingForAllCutsThePauseShort) {
  const std::string path = hollis::test::MakeTempDir() + "/trace.dat";
  CTraceFileWorker worker;
  const auto start = std::chrono::steady_clock::now();
  worker.Start({path, 1, 2, std::chrono::hours(1)});
  worker.WaitForAll();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(1));
  EXPECT_EQ(fs::file_size(path), 2 * kTraceSlotSize);
}

}  // namespace
