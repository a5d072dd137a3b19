// The formula engine over many stocks against a hand-written loop: the
// crossing of the 5-bar and 10-bar moving averages of the close.
#include "quillon/formula/Archive.h"
#include "quillon/formula/DefaultFormuFile.h"
#include "quillon/formula/FormuEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kStocks = 5000;
constexpr int kBars = 1000;

// Random-walk daily bars, prices in cents.
const std::vector<std::vector<FormuBar>>& Stocks() {
  static const std::vector<std::vector<FormuBar>> stocks = [] {
    std::vector<std::vector<FormuBar>> all(kStocks);
    uint32_t seed = 7;
    for (auto& bars : all) {
      float price = 10.0f;
      for (int i = 0; i < kBars; ++i) {
        seed = seed * 1103515245u + 12345u;
        const float close = std::max(0.5f, price + (static_cast<int>((seed >> 16) % 41) - 20) * 0.01f);
        bars.push_back({static_cast<uint32_t>(20000101 + i), price, std::max(price, close) + 0.05f, std::min(price, close) - 0.05f, close,
                        1e5f + static_cast<float>(seed % 100000), 0});
        price = close;
      }
    }
    return all;
  }();
  return stocks;
}

double Total(const std::vector<double>& values) {
  double total = 0;
  for (double v : values) total += v;
  return total;
}

void BM_FormulaEngine(benchmark::State& state) {
  const auto& stocks = Stocks();
  CFormuEngine engine;
  Formuate::CFormu formula;
  formula.name = "X";
  formula.source = "X=CROSS(MA(CLOSE,5),MA(CLOSE,10));";
  if (!engine.TestCompile(kFormuIndicator, formula)) {
    state.SkipWithError(engine.GetErrorText().c_str());
    return;
  }
  const FormuValue& result = engine.GetVariable(engine.GetVariableCount() - 1).value;
  for (auto _ : state) {
    for (const auto& bars : stocks) {
      engine.SetBarData(bars.data(), kBars);
      if (!engine.EvalStatements()) state.SkipWithError("evaluation failed");
      benchmark::DoNotOptimize(result.elements.data());
    }
  }
  state.counters["crosses"] = Total(result.elements);  // of the last stock, to compare
  state.SetItemsProcessed(state.iterations() * kStocks);
}
BENCHMARK(BM_FormulaEngine)->Unit(benchmark::kMillisecond);

// What one would write by hand: one pass with running window sums, 0 until
// a window is full, as the formula's averages are.
void HandWrittenCross(const FormuBar* bars, int count, double* out) {
  double sum5 = 0, sum10 = 0, previous5 = 0, previous10 = 0;
  for (int i = 0; i < count; ++i) {
    const double close = bars[i].close;
    sum5 += close - (i >= 5 ? bars[i - 5].close : 0.0);
    sum10 += close - (i >= 10 ? bars[i - 10].close : 0.0);
    const double ma5 = i >= 4 ? sum5 / 5 : 0, ma10 = i >= 9 ? sum10 / 10 : 0;
    out[i] = i > 0 && previous5 < previous10 && ma5 > ma10;
    previous5 = ma5;
    previous10 = ma10;
  }
}

void BM_HandWrittenLoop(benchmark::State& state) {
  const auto& stocks = Stocks();
  std::vector<double> result(kBars);
  for (auto _ : state) {
    for (const auto& bars : stocks) {
      HandWrittenCross(bars.data(), kBars, result.data());
      benchmark::DoNotOptimize(result.data());
      benchmark::ClobberMemory();
    }
  }
  state.counters["crosses"] = Total(result);
  state.SetItemsProcessed(state.iterations() * kStocks);
}
BENCHMARK(BM_HandWrittenLoop)->Unit(benchmark::kMillisecond);

// A stock selection as the selection tool runs it: the default MACD
// condition run by name on every stock, the compiled formula reused.
void BM_ConditionSelection(benchmark::State& state) {
  const auto& stocks = Stocks();
  CFormuEngine engine;
  const auto bytes = Formuate::DefaultFormuFile();
  ArchiveReader reader(bytes.data(), bytes.size());
  engine.GetFormuManage().Serialize(reader);
  int selected = 0;
  for (auto _ : state) {
    selected = 0;
    for (const auto& bars : stocks) {
      engine.SetBarData(bars.data(), kBars);
      const FormuValue* result = nullptr;
      if (!engine.Execute(kFormuCondition, "MACD", result)) state.SkipWithError(engine.GetErrorText().c_str());
      selected += result->elements[0] != 0;
    }
  }
  state.counters["selected"] = selected;
  state.SetItemsProcessed(state.iterations() * kStocks);
}
BENCHMARK(BM_ConditionSelection)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
