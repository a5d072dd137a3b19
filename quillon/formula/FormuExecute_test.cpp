// Running stored formulas: result records, run errors, the trading-system
// scans, condition folds, lookups, and the default library on fixture bars.
#include "quillon/formula/Archive.h"
#include "quillon/formula/DefaultFormuFile.h"
#include "quillon/formula/FormuEngine.h"
#include "quillon/formula/FormuRun.h"

#include "testing/DemoMarket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Formuate::CFormu;
using Formuate::CParam;
using Series = std::vector<double>;

// Daily bars of a random walk: moves of up to 4% either way, highs and lows
// around the body, volumes from 1,000 to 6,000.
std::vector<FormuBar> MakeBars(uint32_t seed, int count) {
  std::vector<FormuBar> bars;
  float price = 10;
  for (int i = 0; i < count; ++i) {
    // Unsigned arithmetic wraps by definition, so a seed yields the same bars on each run and a
    // failure can be reproduced.
    seed = seed * 1103515245u + 12345u;
    // The remainder is 0 to 8, so the move is -4 to 4 percent; a remainder of 6 gives 2 and a
    // close of 1.02 times the open.
    const int move = static_cast<int>((seed >> 16) % 9) - 4;
    FormuBar bar{};
    // These count up from 20200000 and are not calendar dates: bar 0 has month 0 and day 0, for
    // which WEEK yields no value.
    bar.time = 20200000 + i;
    bar.open = price;
    bar.close = price * (1 + 0.01f * move);
    bar.high = std::max(bar.open, bar.close) * (1 + 0.005f * ((seed >> 8) % 3));
    bar.low = std::min(bar.open, bar.close) * (1 - 0.005f * ((seed >> 4) % 3));
    bar.volume = 1000.0f + static_cast<float>((seed >> 12) % 5000);
    bar.amount = bar.volume * bar.close;
    bars.push_back(bar);
    // The next bar opens at this close, so there are no gaps between bars.
    price = bar.close;
  }
  return bars;
}

// A failed ASSERT leaves only this helper, not the test that called it, and it needs a function
// returning void.
void LoadDefaults(CFormuEngine& engine) {
  const auto bytes = Formuate::DefaultFormuFile();
  ArchiveReader reader(bytes.data(), bytes.size());
  ASSERT_EQ(engine.GetFormuManage().Serialize(reader), Formuate::CFormuManage::ReadResult::kWhole);
}

// Adds a formula to the engine's store; the store is never written.
void AddFormula(CFormuEngine& engine, int32_t type, const std::string& name, const std::string& source,
                std::vector<CParam> params = {}) {
  auto formula = std::make_unique<CFormu>();
  formula->name = name;
  formula->type = type;
  formula->source = source;
  // Each parameter is copied into an object of its own, because the formula owns its parameters
  // through unique pointers.
  for (const CParam& param : params) formula->params.push_back(std::make_unique<CParam>(param));
  engine.GetFormuManage().SetRestored(true);
  ASSERT_TRUE(engine.GetFormuManage().AddFormu(type, std::move(formula)));
}

// The value goes into both of the last two fields, so a formula under test starts with its current
// value equal to its default.
CParam Param(const char* name, float minimum, float maximum, float step, float value) {
  return {name, minimum, maximum, step, value, value};
}

// Widening float to double is exact, so a column can be compared with engine output by plain
// equality as well as with a tolerance.
Series Column(const std::vector<FormuBar>& bars, float FormuBar::*field) {
  Series s;
  for (const FormuBar& bar : bars) s.push_back(bar.*field);
  return s;
}

// Output k of an indicator result over `bars` bars.
Series Output(const FormuValue& result, int k, int bars) {
  // The lines lie one after another, bar by bar: with 100 bars, output 1 is elements 100 to 199.
  // The caller must pass a k below the number of outputs and the bar count of the run.
  return Series(result.elements.begin() + k * bars, result.elements.begin() + (k + 1) * bars);
}

// The tolerance is relative above 1 and absolute below it: an expected 50 allows 5e-5, an expected
// 0.01 allows 1e-6. The first bar that differs ends the comparison.
void ExpectNear(const Series& actual, const Series& expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i)
    ASSERT_NEAR(actual[i], expected[i], 1e-6 * std::max(1.0, std::fabs(expected[i]))) << what << " bar " << i;
}

// ---- reference computations, from the indicators' textbook definitions ----

Series RefMA(const Series& x, int n) {
  // The zeros set here remain on the bars before the first full window, which is also what MA
  // writes there. With n = 5, bar 4 is the first to get an average, of bars 0 to 4.
  Series r(x.size());
  for (size_t i = n - 1; i < x.size(); ++i) {
    double sum = 0;
    for (int j = 0; j < n; ++j) sum += x[i - j];
    r[i] = sum / n;
  }
  return r;
}

// Needs at least one bar, since the first one seeds the chain. For n = 12 each later value is (11
// * previous + 2 * x) / 13. The library divides the two shares separately, so the last bits may
// differ.
Series RefEMA(const Series& x, int n) {
  Series r(x.size());
  r[0] = x[0];
  for (size_t i = 1; i < x.size(); ++i) r[i] = ((n - 1) * r[i - 1] + 2 * x[i]) / (n + 1);
  return r;
}

// Wilder-style smoothing that starts from 0 on the first bar.
Series RefSMA(const Series& x, int n) {
  // The value of x on bar 0 is not used at all. With n = 3, bar 1 becomes x[1] / 3 and bar 2
  // becomes (2 * r[1] + x[2]) / 3, the recurrence of SMA with M = 1.
  Series r(x.size());
  for (size_t i = 1; i < x.size(); ++i) r[i] = ((n - 1) * r[i - 1] + x[i]) / n;
  return r;
}

// Works from the mean in two passes, whereas STD uses the sums of x and of x squared, so a mistake
// in that shortcut would show. For the values 1 and 3 both give the square root of 2: here 2 / 1,
// there (2 * 10 - 16) / 2. Needs n of at least 2.
Series RefSampleStd(const Series& x, int n) {
  Series r(x.size());
  for (size_t i = n - 1; i < x.size(); ++i) {
    double mean = 0;
    for (int j = 0; j < n; ++j) mean += x[i - j] / n;
    double squares = 0;
    for (int j = 0; j < n; ++j) squares += (x[i - j] - mean) * (x[i - j] - mean);
    r[i] = std::sqrt(squares / (n - 1));
  }
  return r;
}

// Follows the formula language's own division, which gives 0 for a divisor of 0.
double Ratio(double a, double b) { return b == 0 ? 0 : a / b; }

// ---- the default library ---------------------------------------------------------

TEST(FormuExecute, EveryDefaultFormulaCompilesAndRuns) {
  CFormuEngine engine;
  LoadDefaults(engine);
  // A condition fails when there are fewer bars than its windows need, so the series has to be
  // long enough for the longest window in the library.
  const std::vector<FormuBar> bars = MakeBars(7, 300);
  const int n = static_cast<int>(bars.size());
  engine.SetBarData(bars.data(), n);
  int ran = 0;
  for (int32_t type = 1; type <= 4; ++type) {
    for (const auto& formula : *engine.GetFormuManage().GetList(type)) {
      SCOPED_TRACE(formula->name);
      const FormuValue* result = nullptr;
      ASSERT_TRUE(engine.Execute(type, formula->name, result)) << engine.GetErrorText();
      ++ran;
      switch (type) {
        case kFormuIndicator:
          // An indicator returns one full series for each output line, even for a line whose value
          // is a single number.
          ASSERT_EQ(result->Count(), n * static_cast<int>(formula->display.outputs.size()));
          for (double v : result->elements) ASSERT_TRUE(std::isfinite(v));
          break;
        case kFormuCondition:
          // A condition is reduced to one value for the whole series, not one for each bar.
          ASSERT_EQ(result->type, FormuValue::kWhole);
          ASSERT_EQ(result->Count(), 1);
          break;
        case kFormuTradingSystem:
          ASSERT_EQ(result->Count(), 2);
          ASSERT_TRUE(std::isfinite(result->elements[0]));
          // The same formula runs a second time, now for its signals: a buy series followed by a
          // sell series, hence 2 * n elements. The pointer is reused, so the profit has to be
          // checked before this call.
          ASSERT_TRUE(engine.Execute(kFormuSignals, formula->name, result)) << engine.GetErrorText();
          ASSERT_EQ(result->Count(), 2 * n);
          break;
        case kFormuColorKLine:
          ASSERT_EQ(result->Count(), n);
          for (double v : result->elements) ASSERT_TRUE(v == 0 || v == 1);
          break;
      }
    }
  }
  // Guards against lists that load empty, for which the loops above would pass without checking
  // anything. The extra signal runs are not counted.
  EXPECT_EQ(ran, 95);
}

TEST(FormuExecute, DefaultIndicatorsMatchTheirDefinitions) {
  CFormuEngine engine;
  LoadDefaults(engine);
  const std::vector<FormuBar> bars = MakeBars(99, 250);
  const int n = static_cast<int>(bars.size());
  engine.SetBarData(bars.data(), n);
  const Series close = Column(bars, &FormuBar::close);
  const Series high = Column(bars, &FormuBar::high);
  const Series low = Column(bars, &FormuBar::low);
  const FormuValue* result = nullptr;

  ASSERT_TRUE(engine.Execute(kFormuIndicator, "MA", result));
  const int maWindows[] = {5, 10, 20, 60};
  for (int k = 0; k < 4; ++k) ExpectNear(Output(*result, k, n), RefMA(close, maWindows[k]), "MA");

  ASSERT_TRUE(engine.Execute(kFormuIndicator, "MACD", result));
  Series diff(n), dea, macd(n);
  const Series ema12 = RefEMA(close, 12), ema26 = RefEMA(close, 26);
  for (int i = 0; i < n; ++i) diff[i] = ema12[i] - ema26[i];
  dea = RefEMA(diff, 9);
  // The bar is twice the gap between the two lines, so DIFF 0.5 and DEA 0.3 give 0.4.
  for (int i = 0; i < n; ++i) macd[i] = 2 * (diff[i] - dea[i]);
  ExpectNear(Output(*result, 0, n), diff, "DIFF");
  ExpectNear(Output(*result, 1, n), dea, "DEA");
  ExpectNear(Output(*result, 2, n), macd, "MACD");

  ASSERT_TRUE(engine.Execute(kFormuIndicator, "KDJ", result));
  Series rsv(n);
  // Bar 8 is the first with nine bars behind it, itself included. Earlier bars stay 0, since HHV
  // and LLV leave 0 there and a division by 0 gives 0.
  for (int i = 8; i < n; ++i) {
    double highest = high[i], lowest = low[i];
    for (int j = 1; j < 9; ++j) {
      highest = std::max(highest, high[i - j]);
      lowest = std::min(lowest, low[i - j]);
    }
    rsv[i] = Ratio(close[i] - lowest, highest - lowest) * 100;
  }
  const Series k = RefSMA(rsv, 3), d = RefSMA(k, 3);
  Series j(n);
  // J can leave the range 0 to 100: K = 90 and D = 60 give 150.
  for (int i = 0; i < n; ++i) j[i] = 3 * k[i] - 2 * d[i];
  ExpectNear(Output(*result, 0, n), k, "K");
  ExpectNear(Output(*result, 1, n), d, "D");
  ExpectNear(Output(*result, 2, n), j, "J");

  ASSERT_TRUE(engine.Execute(kFormuIndicator, "RSI", result));
  const int rsiWindows[] = {6, 12, 24};
  for (int w = 0; w < 3; ++w) {
    Series up(n), move(n);
    // Bar 0 has no previous close, so its rise and its move stay 0.
    for (int i = 1; i < n; ++i) {
      up[i] = std::max(close[i] - close[i - 1], 0.0);
      move[i] = std::fabs(close[i] - close[i - 1]);
    }
    const Series su = RefSMA(up, rsiWindows[w]), sm = RefSMA(move, rsiWindows[w]);
    Series rsi(n);
    // The smoothed rises are taken as a share of the smoothed moves in both directions: 3 out of 4
    // gives 75. On bar 0 both are 0, and Ratio turns that into 0.
    for (int i = 0; i < n; ++i) rsi[i] = Ratio(su[i], sm[i]) * 100;
    ExpectNear(Output(*result, w, n), rsi, "RSI");
  }

  ASSERT_TRUE(engine.Execute(kFormuIndicator, "BOLL", result));
  // The deviation divides by n - 1, as STD does; the population form, STDP, would make the bands
  // narrower. Before bar 19 the average and deviation are both 0, so all three lines are 0.
  const Series mid = RefMA(close, 20), deviation = RefSampleStd(close, 20);
  Series upper(n), lower(n);
  for (int i = 0; i < n; ++i) {
    upper[i] = mid[i] + 2 * deviation[i];
    lower[i] = mid[i] - 2 * deviation[i];
  }
  ExpectNear(Output(*result, 0, n), mid, "MID");
  ExpectNear(Output(*result, 1, n), upper, "UPPER");
  ExpectNear(Output(*result, 2, n), lower, "LOWER");
}

// ---- results and errors -------------------------------------------------------------

TEST(FormuExecute, IndicatorLinesFollowTheFinalStatements) {
  CFormuEngine engine;
  // B is assigned with := and so produces no line, which leaves A, C and D. C is a single number
  // that the result repeats on every bar.
  AddFormula(engine, kFormuIndicator, "T", "A=CLOSE; B:=2; C=7; D=TIME;");
  const std::vector<FormuBar> bars = MakeBars(1, 100);
  engine.SetBarData(bars.data(), 100);
  const FormuValue* result = nullptr;
  ASSERT_TRUE(engine.Execute(kFormuIndicator, "T", result));
  ASSERT_EQ(result->Count(), 300);
  EXPECT_EQ(Output(*result, 0, 100), Column(bars, &FormuBar::close));
  EXPECT_EQ(Output(*result, 1, 100), Series(100, 7));
  // Element 299 is bar 99 of the third line. A float could not hold this odd number, because
  // floats above 16777216 are at least 2 apart, so this also shows that TIME stays in double
  // precision.
  EXPECT_EQ(result->elements[299], 20200099);  // dates stay exact
  EXPECT_EQ(engine.FindFormu(kFormuIndicator, "T")->display.outputs.size(), 3u);
}

TEST(FormuExecute, RunErrors) {
  CFormuEngine engine;
  AddFormula(engine, kFormuCondition, "LONG", "X=MA(CLOSE,30)>0;");
  // POWER has no computation rule, so with a series operand it gives no value and the run fails;
  // between two single numbers it would give 0.
  AddFormula(engine, kFormuCondition, "POW", "X=POWER(CLOSE,2);");
  AddFormula(engine, kFormuTradingSystem, "NOPARAM", "B=CLOSE>1; S=CLOSE<1;");
  AddFormula(engine, kFormuIndicator, "LONG", "X=MA(CLOSE,30);");
  AddFormula(engine, kFormuIndicator, "BAD", "X=(1");
  // One bar short of the 30 that MA needs, the closest case in which the condition must be
  // refused.
  const std::vector<FormuBar> bars = MakeBars(3, 29);
  engine.SetBarData(bars.data(), 29);

  const struct {
    int32_t type;
    const char* name;
    int32_t error;  // 0: runs
  } cases[] = {
      {5, "LONG", kErrUnsupportedType},
      {0, "LONG", kErrUnsupportedType},
      {kFormuCondition, "NONE", kErrFormulaNotFound},
      {kFormuCondition, "", kErrFormulaNotFound},
      {kFormuCondition, "LONG", kErrTooFewBars},
      {kFormuIndicator, "LONG", 0},  // indicators run on any number of bars
      {kFormuCondition, "POW", kErrEvaluation},
      {kFormuOptimise, "NOPARAM", kErrNoParameters},
      {kFormuTradingSystem, "NOPARAM", 0},
      {kFormuIndicator, "BAD", kErrParenthesisOrOperand},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.name);
    const FormuValue* result = nullptr;
    EXPECT_EQ(engine.Execute(c.type, c.name, result), c.error == 0);
    if (c.error != 0) {
      EXPECT_EQ(engine.GetErrorText(), FormuErrorText(c.error));
      // A failed run must not leave the caller holding an earlier or partial result.
      EXPECT_EQ(result, nullptr);
    }
  }
  // The engine stays usable after every failure.
  const FormuValue* result = nullptr;
  // This follows directly on the formula that failed to compile. The name LONG also exists as a
  // condition, so the type has to take part in the lookup.
  ASSERT_TRUE(engine.Execute(kFormuIndicator, "LONG", result));
  EXPECT_EQ(result->Count(), 29);
}

// Bars whose TIME is the bar index, so that signals can be placed by bar.
std::vector<FormuBar> IndexedBars(int count) {
  std::vector<FormuBar> bars = MakeBars(11, count);
  for (int i = 0; i < count; ++i) bars[i].time = i;
  return bars;
}

// A signal on bar i trades at the open of bar i + 1: a buy on 10 and a sell on 20 give open(21) /
// open(11). A position still held at the end is valued at the last close but not counted as a
// trade; a sell on the last bar, which has no next open, uses that close and is counted.
// Successive trades multiply.
TEST(FormuExecute, TradingSystemProfitScan) {
  const std::vector<FormuBar> bars = IndexedBars(30);
  const auto open = [&](int i) { return static_cast<double>(bars[i].open); };
  const auto close = [&](int i) { return static_cast<double>(bars[i].close); };
  const struct {
    const char* source;
    double factor;
    double trades;
  } cases[] = {
      {"B=TIME==10; S=TIME==20;", open(21) / open(11), 1},
      {"B=TIME==25; S=0;", close(29) / open(26), 0},
      {"B=TIME==10; S=TIME==29;", close(29) / open(11), 1},
      {"B=TIME==10 || TIME==25; S=TIME==20;", open(21) / open(11) * close(29) / open(26), 1},
      // A buy before the trade's sell is passed over; a buy on the last bar
      // buys nothing.
      {"B=TIME==10 || TIME==15 || TIME==29; S=TIME==20;", open(21) / open(11), 1},
      {"B=TIME==3 || TIME==12; S=TIME==8 || TIME==20;", open(9) / open(4) * open(21) / open(13), 2},
      {"B=1; S=0;", close(29) / open(1), 0},  // single values count on every bar
      {"B=0; S=1;", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    // A fresh engine for each case, because every source is stored under the same name.
    CFormuEngine engine;
    AddFormula(engine, kFormuTradingSystem, "T", c.source, {Param("N", 1, 2, 1, 1)});
    engine.SetBarData(bars.data(), 30);
    const FormuValue* result = nullptr;
    ASSERT_TRUE(engine.Execute(kFormuTradingSystem, "T", result)) << engine.GetErrorText();
    ASSERT_EQ(result->Count(), 2);
    // The result is the gain, not the factor: money that grows by a fifth gives 0.2, and no trade
    // gives 0.
    EXPECT_NEAR(result->elements[0], c.factor - 1, 1e-12);
    EXPECT_EQ(result->elements[1], c.trades);
  }

  CFormuEngine engine;
  AddFormula(engine, kFormuTradingSystem, "T", "B=TIME==10; S=TIME==20;", {Param("N", 1, 2, 1, 1)});
  engine.SetBarData(bars.data(), 30);
  const FormuValue* result = nullptr;
  ASSERT_TRUE(engine.Execute(kFormuSignals, "T", result));
  ASSERT_EQ(result->Count(), 60);
  // Signals are marked on the bar where the formula is true, not on the following bar where the
  // trade takes place. Sells start at element 30, after the 30 buy elements.
  EXPECT_EQ(result->elements[10], 1);
  EXPECT_EQ(result->elements[30 + 20], 1);
  EXPECT_EQ(std::count(result->elements.begin(), result->elements.end(), 1.0), 2);
  EXPECT_EQ(engine.GetCompileMode(), kFormuSignals);  // compiled again for the other mode
}

TEST(FormuExecute, ParameterOptimisation) {
  std::vector<FormuBar> bars = IndexedBars(30);
  for (FormuBar& bar : bars) bar.open = bar.close = 10;
  bars[15].close = bars[16].close = 12;
  // Combinations (N, M) buy on bar N and sell on bar M + 10. The first,
  // (1, 5), is scored by OPEN[16] / CLOSE[2] = 1; every later one by
  // CLOSE[M+10] / CLOSE[N] = 1.2. Stepping N fastest makes (2, 5) the
  // second combination and the best; later ties do not replace it.
  {
    CFormuEngine engine;
    // The current values, 3 and 6, would also score 1.2. Getting 2 and 5 back therefore shows that
    // the search starts from the minimums and not from the current values.
    AddFormula(engine, kFormuTradingSystem, "T", "B=TIME==N; S=TIME==M+10;",
               {Param("N", 1, 3, 1, 3), Param("M", 5, 6, 1, 6)});
    engine.SetBarData(bars.data(), 30);
    const FormuValue* result = nullptr;
    ASSERT_TRUE(engine.Execute(kFormuOptimise, "T", result)) << engine.GetErrorText();
    // Profit and trade count come first, then the best value of each parameter in the order they
    // were declared.
    ASSERT_EQ(result->Count(), 4);
    EXPECT_NEAR(result->elements[0], 0.2, 1e-6);
    EXPECT_EQ(result->elements[1], 1);
    EXPECT_EQ(result->elements[2], 2);
    EXPECT_EQ(result->elements[3], 5);
  }

  // The first combination scores OPEN[21] / CLOSE[11], a later one with the
  // same signals CLOSE[20] / CLOSE[10], which wins only when greater.
  const struct {
    // In the first row 12 / 10 beats 11 / 10, so N stays 1; in the second 11 / 10 loses to 12 /
    // 10, so N becomes 2; in the third both score 1.2 and the earlier one stays.
    float open21, close11, close20, close10;
    double best;
    float n;
  } cases[] = {{12, 10, 11, 10, 1.2, 1}, {11, 10, 12, 10, 1.2, 2}, {12, 10, 12, 10, 1.2, 1}};
  for (const auto& c : cases) {
    std::vector<FormuBar> signals = IndexedBars(30);
    signals[21].open = c.open21;
    signals[11].close = c.close11;
    signals[20].close = c.close20;
    signals[10].close = c.close10;
    CFormuEngine engine;
    // The term 0*N leaves the signals alike for both values of N, so only the way a combination is
    // scored can separate them.
    AddFormula(engine, kFormuTradingSystem, "T", "B=TIME==10+0*N; S=TIME==20;", {Param("N", 1, 2, 1, 1)});
    engine.SetBarData(signals.data(), 30);
    const FormuValue* result = nullptr;
    ASSERT_TRUE(engine.Execute(kFormuOptimise, "T", result));
    EXPECT_NEAR(result->elements[0], c.best - 1, 1e-6);
    EXPECT_EQ(result->elements[2], c.n);
  }

  // A step that is not above 0 keeps its parameter at the minimum, and the
  // search still ends.
  CFormuEngine engine;
  // With the steps 0 and -1 only the combination (1, 5) is tried.
  AddFormula(engine, kFormuTradingSystem, "T", "B=TIME==N; S=TIME==M+10;",
             {Param("N", 1, 3, 0, 1), Param("M", 5, 6, -1, 5)});
  engine.SetBarData(bars.data(), 30);
  const FormuValue* result = nullptr;
  ASSERT_TRUE(engine.Execute(kFormuOptimise, "T", result));
  EXPECT_EQ(result->elements[2], 1);
  EXPECT_EQ(result->elements[3], 5);
}

TEST(FormuExecute, ConditionsFoldLeftToRight) {
  CFormuEngine engine;
  AddFormula(engine, kFormuCondition, "T", "X=CLOSE>0;");
  AddFormula(engine, kFormuCondition, "F", "X=CLOSE<0;");
  AddFormula(engine, kFormuCondition, "LONG", "X=MA(CLOSE,50)>0;");
  const std::vector<FormuBar> bars = MakeBars(5, 20);
  engine.SetBarData(bars.data(), 20);

  const auto entry = [](const char* name, int32_t join) {
    FormuCondition c{};
    // The structure starts zeroed and the last byte is left alone, so the name stays terminated
    // even if it is cut short.
    std::strncpy(c.name, name, sizeof c.name - 1);
    // The join links an entry to the one after it, 1 for OR and 0 for AND; on the last entry there
    // is nothing to link.
    c.join = join;
    return c;
  };
  // A (OR) B (AND) C is (A OR B) AND C.
  const struct {
    const char *a, *b, *c;
    double expected;
  } cases[] = {{"T", "F", "T", 1}, {"F", "T", "T", 1}, {"F", "F", "T", 0}, {"T", "T", "F", 0}, {"T", "F", "F", 0}};
  for (const auto& c : cases) {
    // The rows T, T, F and T, F, F settle the grouping: folding from the left gives 1 AND 0, which
    // is 0, while A OR (B AND C) would give 1.
    const FormuCondition list[] = {entry(c.a, 1), entry(c.b, 0), entry(c.c, 0)};
    const FormuValue* result = nullptr;
    ASSERT_TRUE(engine.EvaluateConditions(list, 3, result));
    EXPECT_EQ(result->elements[0], c.expected) << c.a << " " << c.b << " " << c.c;
  }
  // Another join value leaves the fold as it was.
  const FormuCondition other[] = {entry("T", 7), entry("F", 0)};
  const FormuValue* result = nullptr;
  // The value 7 is neither join, so the false second entry is ignored; an AND would have given 0.
  ASSERT_TRUE(engine.EvaluateConditions(other, 2, result));
  EXPECT_EQ(result->elements[0], 1);

  EXPECT_FALSE(engine.EvaluateConditions(other, 0, result));
  // LONG needs 50 bars and has 20. One entry that cannot run makes the whole evaluation fail, even
  // though the entries around it are true.
  const FormuCondition failing[] = {entry("T", 0), entry("LONG", 0), entry("T", 0)};
  EXPECT_FALSE(engine.EvaluateConditions(failing, 3, result));
  EXPECT_EQ(engine.GetErrorText(), FormuErrorText(kErrTooFewBars));
}

// ---- lookups and reuse ----------------------------------------------------------------

TEST(FormuExecute, LookupsAndLiveParameterValues) {
  CFormuEngine engine;
  LoadDefaults(engine);
  EXPECT_EQ(engine.FindFormuInfo(5, "MA"), nullptr);
  EXPECT_EQ(engine.FindFormuInfo(1, ""), nullptr);
  EXPECT_EQ(engine.FindFormuInfo(1, "ma"), nullptr);  // exact names only
  EXPECT_EQ(engine.GetFormuHelpText(1, "NONE"), nullptr);
  EXPECT_NE(std::string(engine.GetFormuHelpText(1, "MACD")).find("DIFF"), std::string::npos);

  const FormuSummary* summary = engine.FindFormuInfo(1, "MA");
  ASSERT_NE(summary, nullptr);
  EXPECT_STREQ(summary->name, "MA");
  EXPECT_STREQ(summary->description, "均价");
  EXPECT_EQ(summary->type, 1);
  ASSERT_EQ(summary->paramCount, 4);
  EXPECT_STREQ(summary->params[2].name, "P3");
  EXPECT_EQ(summary->params[2].defaultValue, 20);
  ASSERT_NE(summary->display, nullptr);
  EXPECT_EQ(summary->display->outputs.size(), 4u);
  EXPECT_EQ(summary->display->mainChart, 1);

  // A caller changes a current value through the summary; the next run of
  // the same formula uses it without compiling again.
  const std::vector<FormuBar> bars = MakeBars(2, 40);
  engine.SetBarData(bars.data(), 40);
  const FormuValue* result = nullptr;
  ASSERT_TRUE(engine.Execute(kFormuIndicator, "MA", result));
  *summary->params[0].current = 3;
  // The summary points at the live value, so the first window is now 3 and its line starts on bar
  // 2 instead of bar 4.
  ASSERT_TRUE(engine.Execute(kFormuIndicator, "MA", result));
  ExpectNear(Output(*result, 0, 40), RefMA(Column(bars, &FormuBar::close), 3), "MA1 over 3");

  const FormuSummary* condition = engine.FindFormuInfo(2, "BIAS");
  ASSERT_NE(condition, nullptr);
  EXPECT_EQ(condition->display, nullptr);

  std::vector<std::string> names;
  // GetNextFormu returns the formula at the position and moves the position on; the loop ends when
  // the position tests false. The names come back in list order.
  for (FormuPosition position = engine.GetHeadPosition(4); position;)
    names.emplace_back(engine.GetNextFormu(position)->name);
  EXPECT_EQ(names, (std::vector<std::string>{"K130", "K132", "K134", "K160", "K165", "K170", "K180", "K260",
                                             "K270", "K350", "K360", "K380", "K390", "ZXZX"}));
  EXPECT_FALSE(engine.GetHeadPosition(5));
  FormuPosition stale{1, 1000};
  EXPECT_EQ(engine.GetNextFormu(stale), nullptr);
}

// A formula replaced under the same name is compiled again.
TEST(FormuExecute, ReplacedFormulaIsNotRunFromItsOldCompilation) {
  CFormuEngine engine;
  AddFormula(engine, kFormuIndicator, "T", "X=1;");
  const std::vector<FormuBar> bars = MakeBars(4, 10);
  engine.SetBarData(bars.data(), 10);
  const FormuValue* result = nullptr;
  ASSERT_TRUE(engine.Execute(kFormuIndicator, "T", result));
  EXPECT_EQ(result->elements[0], 1);
  // Edits a copy, so the stored formula keeps its old source until ReplaceFormu takes ownership of
  // the new one.
  auto edited = std::make_unique<CFormu>(*engine.FindFormu(kFormuIndicator, "T"));
  edited->source = "X=2;";
  ASSERT_TRUE(engine.GetFormuManage().ReplaceFormu(kFormuIndicator, std::move(edited)));
  // Type and name are the same as in the run before, so they alone cannot tell the engine that its
  // compiled program is out of date.
  ASSERT_TRUE(engine.Execute(kFormuIndicator, "T", result));
  EXPECT_EQ(result->elements[0], 2);
}

// ---- selection over the demo market ----------------------------------------------------

// The default condition C107 (a close above the highest high of the 20
// bars before) over 120 daily bars of every demo stock, checked by hand.
TEST(FormuExecute, ConditionOverTheDemoMarket) {
  const DemoMarket market;
  const StockTable& stocks = market.GetStocks();
  CFormuEngine engine;
  LoadDefaults(engine);
  int selected = 0;
  for (int s = 0; s < stocks.GetCount(); ++s) {
    StockEntry31 stock;
    stocks.GetStock(stock, s);
    // Derives the seed from code and market, so a stock has the same bars on each run while
    // different stocks get different walks.
    uint32_t seed = 0;
    for (char c : stock.key.code) seed = seed * 31 + static_cast<uint8_t>(c);
    seed = seed * 4 + stock.key.market;
    const std::vector<FormuBar> bars = MakeBars(seed, 120);
    engine.SetBarData(bars.data(), 120);
    const FormuValue* result = nullptr;
    ASSERT_TRUE(engine.Execute(kFormuCondition, "C107", result)) << engine.GetErrorText();

    float highest = 0;
    // Bars 99 to 118 are the twenty before the last bar, 119. Including bar 119 would make the
    // test unsatisfiable, since its close cannot exceed its own high.
    for (int i = 99; i < 119; ++i) highest = std::max(highest, bars[i].high);
    const bool expected = bars[119].close > highest;
    // The code is passed with its length of 6, so no terminator is relied on.
    ASSERT_EQ(result->elements[0], expected ? 1 : 0) << std::string(stock.key.code, 6);
    selected += expected;
  }
  // The check means something only when some stocks pass and some do not.
  EXPECT_GT(selected, 0);
  EXPECT_LT(selected, stocks.GetCount());
}

// Threads run one compiled program at once, each with its own run, and
// select exactly what the engine selects stock by stock.
TEST(FormuExecute, ThreadsShareOneCompiledProgram) {
  constexpr int kStocks = 64, kThreads = 4, kBars = 200;
  std::vector<std::vector<FormuBar>> stocks;
  for (int s = 0; s < kStocks; ++s) stocks.push_back(MakeBars(1000 + s, kBars));

  for (const char* name : {"MACD", "C107"}) {
    SCOPED_TRACE(name);
    CFormuEngine engine;
    LoadDefaults(engine);
    // Uses char rather than bool because vector<bool> packs several flags into one byte, and the
    // vector compared with this one is written by several threads at once.
    std::vector<char> expected(kStocks);
    for (int s = 0; s < kStocks; ++s) {
      engine.SetBarData(stocks[s].data(), kBars);
      const FormuValue* result = nullptr;
      ASSERT_TRUE(engine.Execute(kFormuCondition, name, result)) << engine.GetErrorText();
      expected[s] = result->elements[0] != 0;
    }
    // If nothing were selected, the comparison at the end could pass on zeros alone.
    ASSERT_GT(std::count(expected.begin(), expected.end(), 1), 0);

    // Compiles without running. The program and parameter values taken from the engine below are
    // only read by the threads, so the engine must not be changed until they have finished.
    ASSERT_TRUE(engine.Prepare(kFormuCondition, name));
    const formu::Program& program = engine.GetProgram();
    const std::span<const double> params = engine.GetParameterValues();
    const int32_t condition = program.finals.front();
    // The filler 2 is neither answer, so a stock whose run fails keeps it and the final comparison
    // fails.
    std::vector<char> chosen(kStocks, 2);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        // The run holds the computed values, so each thread needs its own; it is reused for all of
        // that thread's stocks.
        formu::CRun run;
        // Thread t takes every fourth stock: thread 1 handles 1, 5, 9 up to 61. No two threads
        // write the same element, so no lock is needed.
        for (int s = t; s < kStocks; s += kThreads) {
          if (!run.Run(program, stocks[s].data(), kBars, params)) continue;
          // The last element is the value on the latest bar, or the only one when the condition is
          // a single number, matching what the engine reports for a condition.
          chosen[s] = run.Value(condition).elements.back() != 0;
        }
      });
    // Joining comes before the results are read and before the engine goes out of scope;
    // destroying a thread that was not joined would end the process.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(chosen, expected);
  }
}

}  // namespace
