// Expanding packed quote replies, as the reply dispatcher does for every
// subscription answer.
#include "sim/encoder/ReplyEncoder.h"
#include "sim/encoder/SampleReplies.h"
#include "testing/DemoMarket.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A full-key realtime reply of 5,000 stocks.
void BM_ExpandRealtime5000(benchmark::State& state) {
  ReplyEncoder encoder;
  const std::vector<uint8_t> packed = encoder.Pack(BuildSampleQuoteReply(BuildSampleKeys(5000), 30));
  ReplyExpander expander;
  std::vector<uint8_t> out(expander.GetExpandBufferSize(packed));
  for (auto _ : state) benchmark::DoNotOptimize(expander.Expand(packed, out));
  state.SetItemsProcessed(state.iterations() * 5000);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(packed.size()));
}
BENCHMARK(BM_ExpandRealtime5000);

// The demo market's own realtime reply of its 5,000 stocks, with full keys:
// the values of a trading day rather than sample counters.
void BM_ExpandDemoRealtime(benchmark::State& state) {
  DemoMarket demo;
  demo.Advance();
  std::vector<StockKey> keys;
  for (const StockEntry31& stock : demo.GetStocks().GetStocks()) keys.push_back(stock.key);
  ReplyEncoder encoder;
  const std::vector<uint8_t> packed = encoder.Pack(demo.BuildRealtimeReply(keys, 1));
  ReplyExpander expander;
  std::vector<uint8_t> out(expander.GetExpandBufferSize(packed));
  for (auto _ : state) benchmark::DoNotOptimize(expander.Expand(packed, out));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(packed.size()));
}
BENCHMARK(BM_ExpandDemoRealtime);

// The next minute of 256 stocks already in the reference table, by slot.
void BM_ExpandRealtimeBySlot256(benchmark::State& state) {
  const std::vector<StockKey> keys = BuildSampleKeys(256);
  ReplyEncoder encoder;
  ReplyExpander expander;
  expander.Expand(encoder.Pack(BuildSampleQuoteReply(keys, 30)));
  const std::vector<uint8_t> packed = encoder.Pack(BuildSampleQuoteReply(keys, 31));
  std::vector<uint8_t> out(expander.GetExpandBufferSize(packed));
  for (auto _ : state) benchmark::DoNotOptimize(expander.Expand(packed, out));
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_ExpandRealtimeBySlot256);

}  // namespace
