// The last bars a formula reads: a run over just them gives the last bar
// the bits of a run over every bar, and formulas whose bars wait on every
// bar before ask for all of them.
#include "quillon/formula/FormuTail.h"

#include "quillon/formula/FormuEngine.h"
#include "quillon/formula/FormuRun.h"
#include "quillon/formula/WalkBars_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using formu_test::WalkBars;

TEST(LastBarHistory, TheLastBarsGiveTheLastBarItsWholeSeriesValue) {
  struct Case {
    const char* source;
    int32_t history;  // 0: every bar
  };
  const Case cases[] = {
      {"X=CROSS(MA(CLOSE,5),MA(CLOSE,10));", 11},
      {"X=CLOSE>OPEN && VOLUME>1000;", 1},
      {"A:=MA(CLOSE,5); X=REF(A,3)<A;", 8},
      {"X=HHV(HIGH,20)-LLV(LOW,N)+COUNT(CLOSE>OPEN,3);", 20},
      {"X=STD(CLOSE,10)+AVEDEV(CLOSE,4)+SUM(VOLUME,6);", 10},
      {"X=MA(MA(CLOSE,5),N)>IF(CLOSE>OPEN,1,2);", 15},
      {"X=MA(CLOSE,2.5);", 3},
      {"X=EMA(CLOSE,12)>MA(CLOSE,5);", 0},
      {"X=SUM(VOLUME,0);", 0},
      {"X=SMA(CLOSE,5,1);", 0},
      {"A:=5; X=MA(CLOSE,A);", 0},
      {"X=DAY>5;", 0},
  };
  const std::vector<FormuBar> bars = WalkBars(5, 300);
  for (const Case& c : cases) {
    CFormuEngine engine;
    auto formula = std::make_unique<Formuate::CFormu>();
    formula->name = "T";
    formula->type = kFormuCondition;
    formula->source = c.source;
    formula->params.push_back(std::make_unique<Formuate::CParam>(Formuate::CParam{"N", 1, 100, 1, 11, 11}));
    engine.GetFormuManage().SetRestored(true);
    ASSERT_TRUE(engine.GetFormuManage().AddFormu(kFormuCondition, std::move(formula))) << c.source;
    ASSERT_TRUE(engine.Prepare(kFormuCondition, "T")) << c.source << ": " << engine.GetErrorText();
    const formu::Program& program = engine.GetProgram();
    const std::span<const double> params = engine.GetParameterValues();
    const int32_t history = formu::LastBarHistory(program, params);
    EXPECT_EQ(history, c.history) << c.source;
    if (history == 0) continue;
    // Every bar as the last one: the tail run and the whole run agree.
    for (int last = history; last <= static_cast<int>(bars.size()); last += 7) {
      formu::CRun whole, tail;
      ASSERT_TRUE(whole.Run(program, bars.data(), last, params)) << c.source;
      ASSERT_TRUE(tail.Run(program, bars.data() + last - history, history, params)) << c.source << " at " << last;
      const double a = whole.Value(program.finals.front()).elements.back();
      const double b = tail.Value(program.finals.front()).elements.back();
      EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << c.source << " at bar " << last << ": " << a << " " << b;
    }
  }
}

}  // namespace
