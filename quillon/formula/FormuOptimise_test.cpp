// The parameter search spread over workers: the ranking a hand check
// gives, the engine's own result on the default library, whatever order
// the workers score the combinations in, and its refusals.
#include "quillon/formula/FormuOptimise.h"

#include "quillon/formula/Archive.h"
#include "quillon/formula/DefaultFormuFile.h"
#include "quillon/formula/FormuEngine.h"
#include "quillon/formula/WalkBars_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Formuate::CFormu;
using Formuate::CParam;
using formu_test::WalkBars;

void AddSystem(CFormuEngine& engine, const std::string& name, const std::string& source, std::vector<CParam> params) {
  auto formula = std::make_unique<CFormu>();
  formula->name = name;
  formula->type = kFormuTradingSystem;
  formula->source = source;
  for (const CParam& param : params) formula->params.push_back(std::make_unique<CParam>(param));
  engine.GetFormuManage().SetRestored(true);
  ASSERT_TRUE(engine.GetFormuManage().AddFormu(kFormuTradingSystem, std::move(formula)));
}

CParam Param(const char* name, float minimum, float maximum, float step) {
  return {name, minimum, maximum, step, minimum, minimum};
}

// Bar i has time i; opens and closes 10 unless set.
std::vector<FormuBar> FlatBars(int count) {
  std::vector<FormuBar> bars(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) bars[i] = {static_cast<uint32_t>(i), 10, 10, 10, 10, 1000, 0};
  return bars;
}


// Scores every combination, spread over `workers` in the given order.
bool Search(formu::COptimise& search, const std::vector<int64_t>& order, int workers, std::vector<double>& out) {
  for (size_t i = 0; i < order.size(); ++i) search.Score(order[i], static_cast<int>(i % workers));
  return search.GetResult(out);
}

std::vector<int64_t> Ascending(int64_t count) {
  std::vector<int64_t> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  return order;
}

TEST(FormuOptimise, RanksParameterSetsAsAHandCheckDoes) {
  // Buy on bar N (1-5), sell on bar M (10-20, step 2); K only repeats
  // each pair. The lowest close of the buy bars is bar 3's, the highest of
  // the sell bars bar 16's: (3, 16, 1) gains 20 / 5, one trade, and the
  // equal K = 2 does not replace it.
  std::vector<FormuBar> bars = FlatBars(30);
  bars[3].close = 5;
  bars[4].close = 8;
  bars[16].close = 20;
  bars[12].close = 15;
  CFormuEngine engine;
  AddSystem(engine, "T", "B=TIME==N+0*K; S=TIME==M;",
            {Param("N", 1, 5, 1), Param("M", 10, 20, 2), Param("K", 1, 2, 1)});
  formu::COptimise search;
  ASSERT_TRUE(search.Prepare(engine, "T", 3)) << search.GetErrorText();
  ASSERT_EQ(search.GetCombinationCount(), 5 * 6 * 2);
  ASSERT_TRUE(search.SetBars(bars.data(), 30));
  std::vector<int64_t> order = Ascending(search.GetCombinationCount());
  std::reverse(order.begin(), order.end());
  std::vector<double> result;
  ASSERT_TRUE(Search(search, order, 3, result));
  EXPECT_EQ(result, (std::vector<double>{3.0, 1, 3, 16, 1}));

  engine.SetBarData(bars.data(), 30);
  const FormuValue* single = nullptr;
  ASSERT_TRUE(engine.Execute(kFormuOptimise, "T", single));
  EXPECT_EQ(single->elements, result);
}

// The default library's systems over random walks, with fractional steps
// whose values the parameter's own arithmetic makes: the workers' result
// equals the engine's to the bit, in any order of scoring.
TEST(FormuOptimise, EqualsTheEnginesSearch) {
  const std::vector<FormuBar> bars = WalkBars(11, 300);
  const auto bytes = Formuate::DefaultFormuFile();
  ArchiveReader reader(bytes.data(), bytes.size());
  CFormuEngine engine;
  ASSERT_EQ(engine.GetFormuManage().Serialize(reader), Formuate::CFormuManage::ReadResult::kWhole);
  AddSystem(engine, "FRACTION", "B=CROSS(CLOSE,MA(CLOSE,5)*A); S=CROSS(MA(CLOSE,5)*A,CLOSE);",
            {Param("A", 0.9f, 1.1f, 0.01f)});
  for (CFormu* system : {engine.FindFormu(kFormuTradingSystem, "MA"), engine.FindFormu(kFormuTradingSystem, "MACD")})
    for (auto& param : system->params) param->maximum = std::min(param->maximum, param->minimum + 12);

  for (const char* name : {"MA", "MACD", "FRACTION"}) {
    SCOPED_TRACE(name);
    engine.SetBarData(bars.data(), 300);
    const FormuValue* single = nullptr;
    ASSERT_TRUE(engine.Execute(kFormuOptimise, name, single)) << engine.GetErrorText();
    const std::vector<double> expected = single->elements;

    formu::COptimise search;
    ASSERT_TRUE(search.Prepare(engine, name, 4));
    ASSERT_TRUE(search.SetBars(bars.data(), 300));
    std::vector<int64_t> order = Ascending(search.GetCombinationCount());
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<double> result;
      ASSERT_TRUE(search.SetBars(bars.data(), 300));
      ASSERT_TRUE(Search(search, order, 4, result));
      EXPECT_EQ(result, expected);
      std::reverse(order.begin(), order.end());
    }
  }
}

TEST(FormuOptimise, RefusesWhatTheEngineRefuses) {
  CFormuEngine engine;
  AddSystem(engine, "NOPARAM", "B=CLOSE>OPEN; S=CLOSE<OPEN;", {});
  AddSystem(engine, "ONE", "B=CLOSE>OPEN;", {Param("N", 1, 2, 1)});
  AddSystem(engine, "LONG", "B=CLOSE>MA(CLOSE,N); S=CLOSE<MA(CLOSE,N);", {Param("N", 20, 30, 1)});
  const struct {
    const char* name;
    int32_t error;
  } cases[] = {{"NOPARAM", kErrNoParameters}, {"ONE", kErrFinalCount}, {"MISSING", kErrFormulaNotFound}};
  for (const auto& c : cases) {
    formu::COptimise search;
    EXPECT_FALSE(search.Prepare(engine, c.name, 2)) << c.name;
    EXPECT_EQ(search.GetErrorText(), FormuErrorText(c.error)) << c.name;
  }
  // Fewer bars than the longest window: no search.
  formu::COptimise search;
  ASSERT_TRUE(search.Prepare(engine, "LONG", 2));
  const std::vector<FormuBar> bars = FlatBars(10);
  EXPECT_FALSE(search.SetBars(bars.data(), 10));
  // A range of more values than a search may take is refused.
  EXPECT_TRUE(formu::ParameterValues(0, 1e9f, 1, 1000).empty());
  EXPECT_EQ(formu::ParameterValues(1, 3, 0, 1000), (std::vector<float>{1}));
}

}  // namespace
