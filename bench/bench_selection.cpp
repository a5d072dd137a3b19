// The selection tools' runs spread over the cores, each beside its run on
// one core: a two-condition selection over 5,000 stocks of 1,000 daily
// bars read from the local files (the files in the page cache, the bars of
// a stock read once for both conditions); CROSS(MA(CLOSE,5),MA(CLOSE,10))
// over the same market in memory; and the search of a three-parameter
// trading system over 10,000 combinations on one stock of 1,000 bars.
#include "quillon/formula/Archive.h"
#include "quillon/formula/DefaultFormuFile.h"
#include "quillon/formula/FormuEngine.h"
#include "quillon/formula/FormuOptimise.h"
#include "quillon/market/records/DataPaths.h"
#include "quillon/market/records/TradingCalendar.h"
#include "quillon/market/store/KLineFiles.h"
#include "quillon/selection/CndSelection.h"
#include "quillon/selection/ParallelRun.h"
#include "testing/DemoMarket.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBars = 1000;
// Number of items given to Start for the run over the files. The run over bars in memory passes
// four times as many, 32, as its items need no file read.
constexpr int64_t kChunk = 8;

// Random-walk daily bars from 2020 on, one a calendar day.
std::vector<FormuBar> WalkBars(uint32_t seed) {
  std::vector<FormuBar> bars;
  float price = 10;
  int year = 2020, month = 1, day = 1;
  for (int i = 0; i < kBars; ++i) {
    // Unsigned arithmetic wraps modulo 2^32, so a given seed yields the same walk on every run.
    seed = seed * 1103515245u + 12345u;
    // The remainder is 0 to 40, so a step is -0.20 to +0.20: a remainder of 3 gives -17, a fall of
    // 0.17. The cast to int comes before the subtraction, which would wrap in unsigned arithmetic.
    // The floor of 0.5 keeps prices positive.
    const float close = std::max(0.5f, price + (static_cast<int>((seed >> 16) % 41) - 20) * 0.01f);
    // The date is packed as year, month and day digits: 31 January 2020 is 20200131. The open is
    // the previous close, and high and low reach 0.05 beyond both open and close, so they always
    // enclose the bar.
    bars.push_back({static_cast<uint32_t>(year * 10000 + month * 100 + day), price, std::max(price, close) + 0.05f,
                    std::min(price, close) - 0.05f, close, 1e5f + static_cast<float>(seed % 100000), 1e6f});
    price = close;
    // Carries the day into the month and the month into the year, so that 20200131 is followed by
    // 20200201 and each packed date stays a real calendar date.
    if (++day > DaysInMonth(year, month)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
  return bars;
}

// The stocks in two parallel lists: bars[i] belongs to keys[i]. The day files under folder are
// written from the same bars, so the runs over files and over memory work on the same data.
struct Market {
  std::vector<StockKey> keys;
  std::vector<std::vector<FormuBar>> bars;
  std::string folder;
};

// The folder of the day files, removed when the program ends.
std::string g_folder;

// The demo market's 5,000 stocks with their day files written once.
const Market& TheMarket() {
  // Built on the first call and shared by later ones, since the library may call a benchmark
  // function several times. The benchmarks call it before their timed loop, which keeps writing
  // the files out of the measurement.
  static const Market market = [] {
    Market m;
    const DemoMarket demo;
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char folder[] = "/tmp/bench_selectionXXXXXX";
    if (!mkdtemp(folder)) std::abort();
    m.folder = g_folder = folder;
    uint32_t seed = 7;
    for (const StockEntry31& stock : demo.GetStocks().GetStocks()) {
      m.keys.push_back(stock.key);
      // WalkBars takes the seed by value, so only the 101 added here moves it on: the first stock
      // walks from 108, the second from 209.
      m.bars.push_back(WalkBars(seed += 101));
      const std::vector<uint8_t> reply = BuildKLineReply(0, stock.key, 1, 0, m.bars.back().data(), kBars);
      std::filesystem::create_directories(std::filesystem::path(KLineFilePath(m.folder, stock.key, 1)).parent_path());
      if (!SaveKLineReply(m.folder, reply.data(), reply.size(), true)) {
        std::fprintf(stderr, "bench_selection: cannot write the K-line files under %s\n", m.folder.c_str());
        std::exit(1);
      }
    }
    return m;
  }();
  return market;
}

// Fills the engine's formula manager from the built-in formula file. The reader is given a pointer
// into bytes, so bytes has to stay alive until Serialize returns.
void LoadDefaults(CFormuEngine& engine) {
  const auto bytes = Formuate::DefaultFormuFile();
  ArchiveReader reader(bytes.data(), bytes.size());
  engine.GetFormuManage().Serialize(reader);
}

void AddFormula(CFormuEngine& engine, int32_t type, const char* name, const char* source,
                std::vector<Formuate::CParam> params = {}) {
  auto formula = std::make_unique<Formuate::CFormu>();
  formula->name = name;
  formula->type = type;
  formula->source = source;
  // The formula owns its parameters through unique pointers, so each one is copied into an object
  // of its own.
  for (const auto& param : params) formula->params.push_back(std::make_unique<Formuate::CParam>(param));
  engine.GetFormuManage().SetRestored(true);
  engine.GetFormuManage().AddFormu(type, std::move(formula));
}

FormuCondition Condition(const char* name, int join) {
  // The braces zero the whole name, and strncpy writes at most its size less one, so the last byte
  // stays 0 and a longer name is cut off.
  FormuCondition condition{};
  std::strncpy(condition.name, name, sizeof condition.name - 1);
  condition.join = join;
  return condition;
}

// MA and MACD over the local files, the window's whole range.
void BM_SelectionFromFiles(benchmark::State& state) {
  const Market& market = TheMarket();
  CFormuEngine engine;
  LoadDefaults(engine);
  // The benchmark's argument is the number of workers. Prepare and Start must get the same number,
  // because the worker index that Start hands to the callback is passed on to the prepared
  // conditions.
  const int workers = static_cast<int>(state.range(0));
  selection::CCndSelection conditions;
  if (!conditions.Prepare(engine, selection::EngineConditions({Condition("MA", 0), Condition("MACD", 1)}), workers)) {
    state.SkipWithError(conditions.GetErrorText().c_str());
    return;
  }
  selection::BarRequest request;
  // The same period that TheMarket used when it built the replies and file paths.
  request.period = 1;
  request.start = 20000101;
  request.end = 20301231;
  selection::CParallelRun run;
  int64_t hits = 0;
  for (auto _ : state) {
    run.Start(static_cast<int64_t>(market.keys.size()), workers, kChunk, [&](int64_t item, int worker) {
      // Workers run this callback at the same time, so each item sets the key in its own copy of
      // the request and leaves the shared one alone.
      selection::BarRequest stock = request;
      stock.key = market.keys[static_cast<size_t>(item)];
      return conditions.SelectStock(market.folder, stock, worker);
    });
    // The item states are read only after Wait. The callback also refers to locals of this
    // function, which must outlive the run.
    run.Wait();
    // Cleared on each pass, so the counter shows the stocks selected by the last pass and not a
    // sum that grows with the iterations.
    hits = 0;
    for (int64_t i = 0; i < run.GetCount(); ++i) hits += run.GetState(i) == selection::CParallelRun::kHit;
  }
  state.counters["selected"] = static_cast<double>(hits);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(market.keys.size()));
}

// The crossing of the 5- and 10-bar averages over the market in memory.
void BM_CrossOverTheMarket(benchmark::State& state) {
  const Market& market = TheMarket();
  CFormuEngine engine;
  AddFormula(engine, kFormuCondition, "X", "X=CROSS(MA(CLOSE,5),MA(CLOSE,10));");
  const int workers = static_cast<int>(state.range(0));
  selection::CCndSelection cross;
  if (!cross.Prepare(engine, {Condition("X", 0)}, workers)) {
    state.SkipWithError(cross.GetErrorText().c_str());
    return;
  }
  selection::CParallelRun run;
  for (auto _ : state) {
    run.Start(static_cast<int64_t>(market.bars.size()), workers, kChunk * 4, [&](int64_t item, int worker) {
      const std::vector<FormuBar>& bars = market.bars[static_cast<size_t>(item)];
      return cross.Evaluate(bars.data(), kBars, worker);
    });
    run.Wait();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(market.bars.size()));
}

// Three parameters of 25, 20 and 20 values: 10,000 combinations.
void BM_Optimisation(benchmark::State& state) {
  const std::vector<FormuBar> bars = WalkBars(99);
  CFormuEngine engine;
  // A takes 2 to 26, which is 25 values, B 5 to 24 and C 3 to 22, 20 each: 25 x 20 x 20 = 10,000.
  // A change to these ranges must also change the count checked below.
  AddFormula(engine, kFormuTradingSystem, "T",
             "BUY=CROSS(MA(CLOSE,A),MA(CLOSE,B)); SELL=CROSS(MA(CLOSE,B),MA(CLOSE,A))+CROSS(MA(CLOSE,C),CLOSE);",
             {{"A", 2, 26, 1, 5, 5}, {"B", 5, 24, 1, 20, 20}, {"C", 3, 22, 1, 10, 10}});
  const int workers = static_cast<int>(state.range(0));
  formu::COptimise search;
  if (!search.Prepare(engine, "T", workers) || search.GetCombinationCount() != 10000) {
    state.SkipWithError("the search does not prepare");
    return;
  }
  selection::CParallelRun run;
  std::vector<double> result;
  for (auto _ : state) {
    search.SetBars(bars.data(), kBars);
    run.Start(search.GetCombinationCount(), workers, 16, [&](int64_t item, int worker) {
      search.Score(item, worker);
      // The scores are collected by the search itself and fetched with GetResult after Wait, so no
      // item is reported as a hit.
      return false;
    });
    run.Wait();
    search.GetResult(result);
  }
  // The engine's own search, once, to compare.
  engine.SetBarData(bars.data(), kBars);
  const FormuValue* single = nullptr;
  // 1 only when Execute succeeds and its elements equal the last parallel result exactly, with no
  // tolerance. The pointer is read only after Execute has returned true.
  state.counters["same_as_engine"] =
      engine.Execute(kFormuOptimise, "T", single) && single->elements == result ? 1 : 0;
  state.SetItemsProcessed(state.iterations() * search.GetCombinationCount());
}

void Register() {
  for (auto* bench : {benchmark::RegisterBenchmark("BM_SelectionFromFiles", BM_SelectionFromFiles),
                      benchmark::RegisterBenchmark("BM_CrossOverTheMarket", BM_CrossOverTheMarket),
                      benchmark::RegisterBenchmark("BM_Optimisation", BM_Optimisation)})
    bench->Arg(1)->Arg(selection::CParallelRun::CoreCount())->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The name is empty when no benchmark that ran needed the market, as when a filter picks only
  // the optimisation; then there is nothing to remove.
  if (!g_folder.empty()) std::filesystem::remove_all(g_folder);
  return 0;
}
