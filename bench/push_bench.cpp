// A flood of valid pushes through the main frame's dispatcher over the demo
// market stored in a program folder of its own: the market-stamp push of a
// market that has not changed (as a server repeats it), the same stamp
// after the market was built anew (the full comparison with the stored
// file, the data folders and the markets' menus).
#include "platform/ByteOrder.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/store/Disk.h"
#include "quillon/shell/ReplyDispatcher.h"
#include "testing/DemoMarket.h"
#include "testing/NullDispatcherFrame.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct Frame {
  std::string folder;
  DemoMarket demo;
  MarketDirectory directory;
  hollis::test::NullRequestSink sink;
  hollis::test::NullDispatcherOwner owner;
  shell::CReplyDispatcher dispatcher;
  Bytes stamp;

  Frame() : folder(MakeFolder()), dispatcher(folder, directory, sink, owner, shell::DispatcherParts{}) {
    for (int market : {0, 1}) Dispatch(demo.GetMarketInit(market));
    stamp.assign(18, 0);
    WriteAt(stamp.data(), kPacketTypeOffset, HQ_MARKET_STAMP);
    WriteAt(stamp.data(), 9, GetStoredMarketStamp(folder, 0));
    stamp[13] = 1;
    WriteAt(stamp.data(), 14, GetStoredMarketDate(folder, 0));
  }
  ~Frame() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  void Dispatch(const Bytes& reply) { dispatcher.OnResponse(reply.data(), reply.size(), 0); }

  static std::string MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "push-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }
};

void BM_KnownMarketStamp(benchmark::State& state) {
  Frame frame;
  for (auto _ : state) frame.Dispatch(frame.stamp);
}
BENCHMARK(BM_KnownMarketStamp);

void BM_StampAfterMarketInit(benchmark::State& state) {
  Frame frame;
  const Bytes& init = frame.demo.GetMarketInit(0);
  for (auto _ : state) {
    state.PauseTiming();
    frame.Dispatch(init);
    state.ResumeTiming();
    frame.Dispatch(frame.stamp);
  }
}
BENCHMARK(BM_StampAfterMarketInit);

}  // namespace

BENCHMARK_MAIN();
