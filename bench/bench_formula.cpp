// The formula engine over many stocks against a hand-written loop: the
// crossing of the 5-bar and 10-bar moving averages of the close; and a
// stock selection with the default MACD condition on one core and on all.
// After the runs it prints the medians of the repetitions, the engine's
// time over the loop's and the selection's speed-up on all cores.
#include "quillon/formula/Archive.h"
#include "quillon/formula/DefaultFormuFile.h"
#include "quillon/formula/FormuEngine.h"
#include "quillon/formula/FormuRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kStocks = 5000;
constexpr int kBars = 1000;
constexpr int kRepetitions = 9;
const char* const kCross = "X=CROSS(MA(CLOSE,5),MA(CLOSE,10));";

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

bool CompileCross(CFormuEngine& engine, benchmark::State& state) {
  Formuate::CFormu formula;
  formula.name = "X";
  formula.source = kCross;
  if (engine.TestCompile(kFormuIndicator, formula)) return true;
  state.SkipWithError(engine.GetErrorText().c_str());
  return false;
}

// The engine as a single caller drives it: load the bars, evaluate.
void BM_FormulaEngine(benchmark::State& state) {
  const auto& stocks = Stocks();
  CFormuEngine engine;
  if (!CompileCross(engine, state)) return;
  const int32_t statement = engine.GetVariableCount() - 1;
  for (auto _ : state) {
    for (const auto& bars : stocks) {
      engine.SetBarData(bars.data(), kBars);
      if (!engine.EvalStatements()) state.SkipWithError("evaluation failed");
      benchmark::DoNotOptimize(engine.GetValue(statement).elements.data());
    }
  }
  state.counters["crosses"] = Total(engine.GetValue(statement).elements);  // of the last stock, to compare
  state.SetItemsProcessed(state.iterations() * kStocks);
}
BENCHMARK(BM_FormulaEngine)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

// The compiled program run as the selection tools run it on each thread:
// the run reads only the base series the formula uses.
void BM_FormulaRun(benchmark::State& state) {
  const auto& stocks = Stocks();
  CFormuEngine engine;
  if (!CompileCross(engine, state)) return;
  const formu::Program& program = engine.GetProgram();
  const int32_t statement = engine.GetVariableCount() - 1;
  formu::CRun run;
  for (auto _ : state) {
    for (const auto& bars : stocks) {
      if (!run.Run(program, bars.data(), kBars, {})) state.SkipWithError("evaluation failed");
      benchmark::DoNotOptimize(run.Value(statement).elements.data());
    }
  }
  state.counters["crosses"] = Total(run.Value(statement).elements);
  state.SetItemsProcessed(state.iterations() * kStocks);
}
BENCHMARK(BM_FormulaRun)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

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
BENCHMARK(BM_HandWrittenLoop)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

void LoadDefaults(CFormuEngine& engine) {
  const auto bytes = Formuate::DefaultFormuFile();
  ArchiveReader reader(bytes.data(), bytes.size());
  engine.GetFormuManage().Serialize(reader);
}

// Which stocks each selection chose, to compare after the runs.
std::map<std::string, std::vector<char>>& Choices() {
  static std::map<std::string, std::vector<char>> choices;
  return choices;
}

// A stock selection as the selection tool runs it: the default MACD
// condition run by name on every stock, the compiled formula reused.
void BM_ConditionSelection(benchmark::State& state) {
  const auto& stocks = Stocks();
  CFormuEngine engine;
  LoadDefaults(engine);
  std::vector<char> chosen(kStocks);
  for (auto _ : state) {
    for (int s = 0; s < kStocks; ++s) {
      engine.SetBarData(stocks[s].data(), kBars);
      const FormuValue* result = nullptr;
      if (!engine.Execute(kFormuCondition, "MACD", result)) state.SkipWithError(engine.GetErrorText().c_str());
      chosen[s] = result->elements[0] != 0;
    }
  }
  state.counters["selected"] = static_cast<double>(std::count(chosen.begin(), chosen.end(), 1));
  state.SetItemsProcessed(state.iterations() * kStocks);
  Choices()["engine"] = chosen;
}
BENCHMARK(BM_ConditionSelection)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

// The same selection spread over threads: one compiled program, and a run
// for each thread.
void BM_ConditionSelectionThreads(benchmark::State& state) {
  const auto& stocks = Stocks();
  CFormuEngine engine;
  LoadDefaults(engine);
  if (!engine.Prepare(kFormuCondition, "MACD")) {
    state.SkipWithError(engine.GetErrorText().c_str());
    return;
  }
  if (kBars < engine.GetLookBack()) {
    state.SkipWithError("too few bars");
    return;
  }
  const formu::Program& program = engine.GetProgram();
  const std::span<const double> params = engine.GetParameterValues();
  const int32_t condition = program.finals.front();
  const int threads = static_cast<int>(state.range(0));
  std::vector<formu::CRun> runs(threads);
  std::vector<char> chosen(kStocks);
  // Threads take the next few stocks as they come free, so that a core
  // busy with other work holds up no share of the market.
  constexpr int kChunk = 32;
  std::atomic<int> next{0};
  const auto share = [&](int t) {
    formu::CRun& run = runs[t];
    for (int begin; (begin = next.fetch_add(kChunk)) < kStocks;) {
      for (int s = begin; s < std::min(begin + kChunk, kStocks); ++s) {
        const bool ok = run.Run(program, stocks[s].data(), kBars, params);
        const std::vector<double>& last = run.Value(condition).elements;
        chosen[s] = ok && !last.empty() && last.back() != 0;
      }
    }
  };
  for (auto _ : state) {
    next = 0;
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t) workers.emplace_back(share, t);
    share(0);
    for (std::thread& worker : workers) worker.join();
  }
  state.counters["selected"] = static_cast<double>(std::count(chosen.begin(), chosen.end(), 1));
  state.SetItemsProcessed(state.iterations() * kStocks);
  Choices()["threads " + std::to_string(threads)] = chosen;
}

int Cores() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

// Keeps every repetition's time per iteration, by benchmark name.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        times_[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)].push_back(
            run.GetAdjustedRealTime());
    ConsoleReporter::ReportRuns(runs);
  }

  // The median in milliseconds; 0 when the benchmark did not run.
  double Median(const std::string& name) const {
    const auto found = times_.find(name);
    if (found == times_.end()) return 0;
    std::vector<double> times = found->second;
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  }

 private:
  std::map<std::string, std::vector<double>> times_;
};

double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

void PrintSummary(const MedianReporter& reporter) {
  const double loop = reporter.Median("BM_HandWrittenLoop");
  const double engine = reporter.Median("BM_FormulaEngine");
  const double run = reporter.Median("BM_FormulaRun");
  std::printf("\n%s over %d stocks x %d bars, medians of %d repetitions:\n", kCross, kStocks, kBars, kRepetitions);
  std::printf("  hand-written loop %.1f ms\n", loop);
  std::printf("  engine, bars loaded by SetBarData: %.1f ms, %.2f x the loop\n", engine, Ratio(engine, loop));
  std::printf("  engine, compiled program run:      %.1f ms, %.2f x the loop\n", run, Ratio(run, loop));
  const std::string all = "BM_ConditionSelectionThreads/" + std::to_string(Cores());
  const double one = reporter.Median("BM_ConditionSelectionThreads/1");
  const double many = reporter.Median(all);
  std::printf("MACD condition over %d stocks: engine.Execute %.1f ms; one thread %.1f ms, %d threads %.1f ms: "
              "speed-up %.2f\n",
              kStocks, reporter.Median("BM_ConditionSelection"), one, Cores(), many, Ratio(one, many));
  const auto& choices = Choices();
  bool same = !choices.empty();
  for (const auto& [name, chosen] : choices) same = same && chosen == choices.begin()->second;
  std::printf("  the same stocks selected by every run: %s\n", same ? "yes" : "NO");
}

}  // namespace

int main(int argc, char** argv) {
  BENCHMARK(BM_ConditionSelectionThreads)
      ->Arg(1)
      ->Arg(Cores())
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Repetitions(kRepetitions);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintSummary(reporter);
  return 0;
}
