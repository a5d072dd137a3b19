// Expanding packed quote replies, as the reply dispatcher does for every
// subscription answer. Bytes per second count the expanded (plain) output,
// the goal is at least 1 GB/s; BM_CopyPlain* copy the same plain replies
// with memcpy, the floor beside them.
#include "quillon/market/store/KLineFiles.h"
#include "sim/encoder/ReplyEncoder.h"
#include "sim/encoder/SampleReplies.h"
#include "testing/DemoMarket.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The demo market's own realtime reply of its 5,000 stocks, with full keys:
// the values of a trading day rather than sample counters.
std::vector<uint8_t> DemoRealtimeReply() {
  DemoMarket demo;
  demo.Advance();
  std::vector<StockKey> keys;
  for (const StockEntry31& stock : demo.GetStocks().GetStocks()) keys.push_back(stock.key);
  return demo.BuildRealtimeReply(keys, 1);
}

// A K-line reply of 1,000 daily bars of a random walk.
std::vector<uint8_t> KLineReply() {
  std::vector<KLineBar> bars;
  float price = 10;
  uint32_t seed = 3;
  for (int i = 0; i < 1000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const float close = std::max(0.5f, price + (static_cast<int>((seed >> 16) % 41) - 20) * 0.01f);
    bars.push_back({static_cast<uint32_t>(20200101 + i), price, std::max(price, close) + 0.05f,
                    std::min(price, close) - 0.05f, close, 1e5f + static_cast<float>(seed % 100000),
                    1e6f + static_cast<float>(seed % 1000) * 1000});
    price = close;
  }
  StockKey key{0, 1, {'6', '0', '0', '0', '0', '0'}};
  return BuildKLineReply(0, key, 1, 0, bars.data(), bars.size());
}

void Expand(benchmark::State& state, const std::vector<uint8_t>& plain) {
  ReplyEncoder encoder;
  const std::vector<uint8_t> packed = encoder.Pack(plain);
  ReplyExpander expander;
  std::vector<uint8_t> out(expander.GetExpandBufferSize(packed));
  size_t produced = 0;
  for (auto _ : state) benchmark::DoNotOptimize(produced = expander.Expand(packed, out));
  if (produced == 0) state.SkipWithError("the reply does not expand");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(produced));
  state.counters["packed_bytes"] = static_cast<double>(packed.size());
}

void Copy(benchmark::State& state, const std::vector<uint8_t>& plain) {
  std::vector<uint8_t> copy(plain.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), plain.data(), plain.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(plain.size()));
}

// A full-key realtime reply of 5,000 stocks of sample values.
void BM_ExpandRealtime5000(benchmark::State& state) { Expand(state, BuildSampleQuoteReply(BuildSampleKeys(5000), 30)); }
BENCHMARK(BM_ExpandRealtime5000);

void BM_ExpandDemoRealtime(benchmark::State& state) { Expand(state, DemoRealtimeReply()); }
BENCHMARK(BM_ExpandDemoRealtime);
void BM_CopyPlainDemoRealtime(benchmark::State& state) { Copy(state, DemoRealtimeReply()); }
BENCHMARK(BM_CopyPlainDemoRealtime);

void BM_ExpandKLine1000(benchmark::State& state) { Expand(state, KLineReply()); }
BENCHMARK(BM_ExpandKLine1000);
void BM_CopyPlainKLine1000(benchmark::State& state) { Copy(state, KLineReply()); }
BENCHMARK(BM_CopyPlainKLine1000);

// The next minute of 256 stocks already in the reference table, by slot.
void BM_ExpandRealtimeBySlot256(benchmark::State& state) {
  const std::vector<StockKey> keys = BuildSampleKeys(256);
  ReplyEncoder encoder;
  ReplyExpander expander;
  expander.Expand(encoder.Pack(BuildSampleQuoteReply(keys, 30)));
  const std::vector<uint8_t> packed = encoder.Pack(BuildSampleQuoteReply(keys, 31));
  std::vector<uint8_t> out(expander.GetExpandBufferSize(packed));
  size_t produced = 0;
  for (auto _ : state) benchmark::DoNotOptimize(produced = expander.Expand(packed, out));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(produced));
}
BENCHMARK(BM_ExpandRealtimeBySlot256);

}  // namespace
