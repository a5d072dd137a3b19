// The keyboard wizard's filter, run on every key press over the rows of
// the whole market (two a stock, the demo market's 5,000 stocks), and the
// rebuilding of those rows after a market initialisation.
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/shell/KeyRows.h"
#include "testing/DemoMarket.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

struct Loaded {
  DemoMarket demo;
  MarketDirectory directory;

  Loaded() {
    for (int id = 0; id < 2; ++id) {
      const std::vector<uint8_t>& image = demo.GetMarketInit(id);
      directory.ApplyMarketInit(image.data(), image.size(), "/nonexistent");
    }
  }

  void Fill(shell::CKeyRows& rows) const {
    rows.Clear();
    rows.AddFixedRows();
    rows.AddIndexRows();
    for (int id = 0; id < 2; ++id) {
      const MarketTable* market = directory.GetMarket(id);
      for (int t = 0; t < market->GetClassCount(); ++t) rows.AddMarketRows(*market->GetStockTableAt(t));
    }
    benchmark::DoNotOptimize(rows.GetRows().size());
  }
};

const Loaded& Market() {
  static const Loaded loaded;
  return loaded;
}

// One key press: the typed text of the argument's length from "6001".
void BM_FilterKeyPress(benchmark::State& state) {
  shell::CKeyRows rows;
  Market().Fill(rows);
  const std::string typed = std::string("6001").substr(0, static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(rows.Filter(typed, Market().directory).selected);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows.GetRows().size()));
}
BENCHMARK(BM_FilterKeyPress)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

// Typing pinyin initials, whose rows are spread over the list.
void BM_FilterPinyin(benchmark::State& state) {
  shell::CKeyRows rows;
  Market().Fill(rows);
  for (auto _ : state) benchmark::DoNotOptimize(rows.Filter("ZG", Market().directory).selected);
}
BENCHMARK(BM_FilterPinyin)->Unit(benchmark::kMicrosecond);

// The rows rebuilt, as after every market initialisation.
void BM_FillRows(benchmark::State& state) {
  shell::CKeyRows rows;
  for (auto _ : state) Market().Fill(rows);
}
BENCHMARK(BM_FillRows)->Unit(benchmark::kMillisecond);

}  // namespace
