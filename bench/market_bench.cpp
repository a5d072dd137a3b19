// The market model's hot paths: applying quote pushes and finding stocks.
#include "testing/DemoMarket.h"
#include "quillon/market/model/MarketDirectory.h"

#include <benchmark/benchmark.h>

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

// A push of every stock of both markets.
void BM_ApplyQuoteReply(benchmark::State& state) {
  Loaded loaded;
  const std::vector<uint8_t> reply = loaded.demo.BuildRealtimeReply(loaded.keys, 1);
  for (auto _ : state) benchmark::DoNotOptimize(loaded.directory.ApplyQuoteReply(reply.data(), reply.size()));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(loaded.keys.size()));
}
BENCHMARK(BM_ApplyQuoteReply);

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
