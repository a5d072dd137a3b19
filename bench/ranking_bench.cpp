// The quote server's comprehensive ranking over a whole market: the nine
// top lists of 10 and of 100 rows from 5,000 stocks in one pass, beside a
// full sort of one list for scale.
#include "sim/HqRanking.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// 5,000 stocks with spread values, a few suspended, from a fixed sequence.
std::vector<hqsim::RankQuote> MarketQuotes() {
  std::vector<hqsim::RankQuote> quotes(5000);
  std::uint32_t seed = 20091218;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (size_t i = 0; i < quotes.size(); ++i) {
    hqsim::RankQuote& q = quotes[i];
    q.prevClose = 5 + 50 * next();
    if (i % 97 == 0) continue;  // suspended: no trade
    q.last = q.prevClose * (0.9f + 0.2f * next());
    q.high = std::max(q.last, q.prevClose) * (1 + 0.02f * next());
    q.low = std::min(q.last, q.prevClose) * (1 - 0.02f * next());
    q.price5Ago = q.last * (0.98f + 0.04f * next());
    q.volume = 1e5f * next();
    q.volumeBase = 1e5f * next() + 1;
    q.amount = q.volume * q.last;
    q.bidVolume = 1e4f * next();
    q.askVolume = 1e4f * next();
  }
  return quotes;
}

void BM_RankNineLists5000(benchmark::State& state) {
  const std::vector<hqsim::RankQuote> quotes = MarketQuotes();
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(hqsim::RankStocks(quotes, rows));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(quotes.size()));
}
BENCHMARK(BM_RankNineLists5000)->Arg(10)->Arg(100);

// One list by a full sort of every stock's change, the way not taken.
void BM_FullSortOneList5000(benchmark::State& state) {
  const std::vector<hqsim::RankQuote> quotes = MarketQuotes();
  std::vector<float> changes(quotes.size());
  for (auto _ : state) {
    for (size_t i = 0; i < quotes.size(); ++i)
      changes[i] = quotes[i].prevClose > 0 ? (quotes[i].last - quotes[i].prevClose) / quotes[i].prevClose : 0;
    std::sort(changes.begin(), changes.end());
    benchmark::DoNotOptimize(changes.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(quotes.size()));
}
BENCHMARK(BM_FullSortOneList5000);

}  // namespace
