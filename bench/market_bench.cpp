// The market model's hot paths over the demo market, the size of the real
// one (5,000 stocks): applying quote pushes and finding stocks.
#include "testing/DemoMarket.h"
#include "quillon/market/model/MarketDirectory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

struct Loaded {
  DemoMarket demo;
  MarketDirectory directory;
  std::vector<StockKey> keys;

  Loaded() {
    for (int id = 0; id < 2; ++id) {
      const std::vector<uint8_t>& image = demo.GetMarketInit(id);
      directory.ApplyMarketInit(image.data(), image.size(), "/nonexistent");
    }
    for (const StockEntry31& stock : demo.GetStocks().GetStocks()) keys.push_back(stock.key);
    demo.Advance();
  }
};

// Building both markets, as every test and the quote peer do.
void BM_BuildDemoMarket(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(DemoMarket().GetStocks().GetCount());
}
BENCHMARK(BM_BuildDemoMarket)->Unit(benchmark::kMillisecond);

// One trading minute of every stock.
void BM_AdvanceDemoMarket(benchmark::State& state) {
  DemoMarket demo;
  for (auto _ : state) demo.Advance();
  state.SetItemsProcessed(state.iterations() * demo.GetStocks().GetCount());
}
BENCHMARK(BM_AdvanceDemoMarket)->Unit(benchmark::kMicrosecond);

// Copying the bytes of a realtime reply: the floor under applying it.
void CopyReply(const std::vector<uint8_t>& reply, std::vector<uint8_t>& copy) {
  std::memcpy(copy.data(), reply.data(), reply.size());
  benchmark::ClobberMemory();
}

// The keys of a push: every stock of both markets for 0, else the first n.
std::vector<StockKey> PushKeys(const Loaded& loaded, int64_t n) {
  if (n <= 0 || static_cast<size_t>(n) >= loaded.keys.size()) return loaded.keys;
  return {loaded.keys.begin(), loaded.keys.begin() + n};
}

// A realtime reply of every stock of both markets (or of the first 256),
// plain, beside a plain copy of the same bytes.
void BM_CopyRealtimeReply(benchmark::State& state) {
  Loaded loaded;
  const std::vector<StockKey> keys = PushKeys(loaded, state.range(0));
  const std::vector<uint8_t> reply = loaded.demo.BuildRealtimeReply(keys, 1);
  std::vector<uint8_t> copy(reply.size());
  for (auto _ : state) CopyReply(reply, copy);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_CopyRealtimeReply)->Arg(0)->Arg(256)->Unit(benchmark::kMicrosecond);

// Applying that reply to the model. The counter copies_per_apply is the
// time of one apply in copies of the same bytes (the goal is at most 3),
// timed in the same run; copy_us is the time of one copy.
void BM_ApplyRealtimeReply(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Loaded loaded;
  const std::vector<StockKey> keys = PushKeys(loaded, state.range(0));
  const std::vector<uint8_t> reply = loaded.demo.BuildRealtimeReply(keys, 1);
  std::vector<uint8_t> copy(reply.size());
  const int copies = static_cast<int>(std::max<size_t>(2000, 200'000'000 / reply.size()));
  const Clock::time_point copyStart = Clock::now();
  for (int i = 0; i < copies; ++i) CopyReply(reply, copy);
  const std::chrono::duration<double> copyTime = (Clock::now() - copyStart) / copies;

  const Clock::time_point start = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(loaded.directory.ApplyQuoteReply(reply.data(), reply.size()));
  const std::chrono::duration<double> applyTime = (Clock::now() - start) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
  state.counters["stocks"] = static_cast<double>(keys.size());
  state.counters["copy_us"] = copyTime.count() * 1e6;
  state.counters["copies_per_apply"] = applyTime / copyTime;
}
BENCHMARK(BM_ApplyRealtimeReply)->Arg(0)->Arg(256)->Unit(benchmark::kMicrosecond);

// What a quote list does for each row it paints.
void BM_QuoteByKey(benchmark::State& state) {
  Loaded loaded;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(loaded.directory.GetQuote(loaded.keys[i]));
    i = (i + 1) % loaded.keys.size();
  }
}
BENCHMARK(BM_QuoteByKey);

void BM_FindStockByCode(benchmark::State& state) {
  Loaded loaded;
  StockEntry31 entry;
  size_t i = 0;
  for (auto _ : state) {
    const StockKey& key = loaded.keys[i];
    benchmark::DoNotOptimize(loaded.directory.FindStockByCode(entry, std::string_view(key.code, 6), key.market));
    i = (i + 1) % loaded.keys.size();
  }
}
BENCHMARK(BM_FindStockByCode);

}  // namespace
