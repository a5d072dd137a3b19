// Every operator and built-in function evaluated over fixture bars and
// checked against values computed here, bar by bar, from the definitions.
#include "quillon/formula/FormuEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Series = std::vector<double>;

// Index i in each column is the same bar as bars[i]. The 32-bit prices are widened to double
// without change, so the expected values start from the same numbers as the engine's.
struct Fixture {
  std::vector<FormuBar> bars;
  Series open, high, low, close, volume, time;
};

// The columns must be filled before the bars are moved into the fixture, since the loop reads them
// from the parameter.
Fixture FromBars(std::vector<FormuBar> bars) {
  Fixture f;
  for (const FormuBar& b : bars) {
    f.open.push_back(b.open);
    f.high.push_back(b.high);
    f.low.push_back(b.low);
    f.close.push_back(b.close);
    f.volume.push_back(b.volume);
    // Read as unsigned, a stamp above 2147483647 such as 4000000001 stays positive, and a double
    // holds any 32-bit integer exactly.
    f.time.push_back(static_cast<uint32_t>(b.time));
  }
  f.bars = std::move(bars);
  return f;
}

// Packs a day as yyyymmdd: 25 January 2024 gives 2024 * 10000 + 1 * 100 + 25 = 20240125. Month and
// day convert only to unsigned, hence the double casts.
int32_t DateNumber(std::chrono::sys_days day) {
  const std::chrono::year_month_day ymd{day};
  return static_cast<int32_t>(ymd.year()) * 10000 + static_cast<int32_t>(static_cast<unsigned>(ymd.month())) * 100 +
         static_cast<int32_t>(static_cast<unsigned>(ymd.day()));
}

// Daily bars from 2024-01-25, over the end of January and the leap day;
// prices in quarters so that rising, falling and unchanged bars all occur.
Fixture MakeBars(int count) {
  using namespace std::chrono;
  std::vector<FormuBar> bars;
  // Forty bars run from 25 January to 4 March 2024, with 29 February at bar 35.
  sys_days day = 2024y / 1 / 25;
  // The seed is fixed, so each run builds the same bars, and a shorter fixture is the beginning of
  // a longer one.
  uint32_t seed = 12345;
  float price = 10;
  for (int i = 0; i < count; ++i) {
    // Unsigned arithmetic wraps modulo 2^32, which keeps the sequence well defined. The first step
    // turns 12345 into 3554416254.
    seed = seed * 1103515245u + 12345u;
    // The remainder 0..8 is cast to int before 4 is taken off, as an unsigned 2 - 4 would wrap to
    // a huge number. On the first bar 54236 % 9 is 2, so the move is -2 and the price falls from
    // 10 to 9.5.
    const int move = static_cast<int>((seed >> 16) % 9) - 4;
    FormuBar bar{};
    bar.time = DateNumber(day);
    bar.open = price;
    // Quarters are exact in binary, so a bar with move 0 has a close exactly equal to its open;
    // ISEQUAL and the division by CLOSE-OPEN rely on such bars.
    bar.close = price + 0.25f * move;
    // High and low start from the outer ends of the bar's body and move outward by 0, 0.25 or 0.5,
    // so that low <= open, close <= high holds. The first bar gets high 10 and low 9.25.
    bar.high = std::max(bar.open, bar.close) + 0.25f * ((seed >> 8) % 3);
    bar.low = std::min(bar.open, bar.close) - 0.25f * ((seed >> 4) % 3);
    bar.volume = 1000.0f + static_cast<float>((seed >> 12) % 5000);
    bar.amount = bar.volume * bar.close;
    bars.push_back(bar);
    // The next bar opens at this close, so there are no gaps between bars.
    price = bar.close;
    day += days{1};
  }
  return FromBars(std::move(bars));
}

// ---- reference computations ------------------------------------------------

Series Map(const Series& x, const std::function<double(double)>& f) {
  Series r;
  for (double v : x) r.push_back(f(v));
  return r;
}

// The length comes from a, so b must have at least as many values.
Series Zip(const Series& a, const Series& b, const std::function<double(double, double)>& f) {
  Series r;
  for (size_t i = 0; i < a.size(); ++i) r.push_back(f(a[i], b[i]));
  return r;
}

Series Fill(size_t n, double v) { return Series(n, v); }

// Bar i of a window function: f of the values X[i-j] for j = 0, 1, ...
// while j < N; 0 on bars with N-1 > i and everywhere for N <= 0.
Series OverWindow(const Series& x, double n, const std::function<double(const Series&)>& f) {
  // The result starts as zeros, and these remain on the bars that the loop skips.
  Series r(x.size());
  if (n <= 0) return r;
  for (size_t i = 0; i < x.size(); ++i) {
    // N may be a fraction. With N = 2.5, bar 1 is skipped because 1.5 > 1, and bar 2 is the first
    // with a value. The test also keeps i - j below from going under 0.
    if (n - 1 > static_cast<double>(i)) continue;
    Series window;
    // The window is stored newest first. N = 2.5 takes j = 0, 1 and 2, so three values go in,
    // while MA(CLOSE,2.5) still divides their total by 2.5.
    for (double j = 0; j < n; ++j) window.push_back(x[i - static_cast<size_t>(j)]);
    r[i] = f(window);
  }
  return r;
}

double Total(const Series& w) { return std::accumulate(w.begin(), w.end(), 0.0); }

// Returns the bare sum; the caller picks the divisor. Over five bars STD and VAR divide by 4, STDP
// and VARP by 5.
double SquaredDeviations(const Series& w, double mean) {
  double s = 0;
  for (double v : w) s += (v - mean) * (v - mean);
  return s;
}

// Expected result of SUM with N = 0: the total from the first bar on, so 1, 2, 3 gives 1, 3, 6.
Series RunningTotal(const Series& x) {
  Series r;
  double s = 0;
  for (double v : x) r.push_back(s += v);
  return r;
}

// The first n bars stay 0. When n reaches the length, as in REF(CLOSE,100), the loop never runs
// and the whole result is 0.
Series Shift(const Series& x, size_t n) {
  Series r(x.size());
  for (size_t i = n; i < x.size(); ++i) r[i] = x[i - n];
  return r;
}

// The first bar's own value starts the average, so no bar waits for a window; n <= 1 gives zeros
// instead. For n = 2 and the values 10, 13 the second bar is (1 * 10 + 2 * 13) / 3 = 12.
Series Ema(const Series& x, int n) {
  Series r(x.size());
  if (n <= 1) return r;
  for (size_t i = 0; i < x.size(); ++i) r[i] = i == 0 ? x[0] : ((n - 1) * r[i - 1] + 2 * x[i]) / (n + 1);
  return r;
}

// m is a distance in bars: each result builds on the one m bars back, or on 0 where there is none.
// Bar 0 stays 0 whatever its input. A constant 3 with n = 3 and m = 1 gives 0, 1, then (1 * 2 + 3)
// / 3 = 1.667.
Series Sma(const Series& x, double n, size_t m) {
  Series r(x.size());
  for (size_t i = 1; i < x.size(); ++i) r[i] = ((i >= m ? r[i - m] : 0) * (n - 1) + x[i]) / n;
  return r;
}

// Both comparisons are strict, so a touch breaks the crossing: a = 1, 2, 3 against b = 2, 2, 2
// gives 0 on each bar. Bar 0 has no bar before it and stays 0.
Series Cross(const Series& a, const Series& b) {
  Series r(a.size());
  for (size_t i = 1; i < a.size(); ++i) r[i] = a[i - 1] < b[i - 1] && a[i] > b[i];
  return r;
}

Series Weekdays(const Series& time) {
  using namespace std::chrono;
  Series r;
  for (double t : time) {
    const int v = static_cast<int>(t);
    const year_month_day ymd{year(v / 10000), month(v / 100 % 100), day(v % 100)};
    // c_encoding counts from Sunday = 0, so adding 1 gives Sunday 1 to Saturday 7. The date must
    // be a real one: 20240129 splits into 2024, 1 and 29, a Monday, and gives 2.
    r.push_back(weekday(sys_days(ymd)).c_encoding() + 1);
  }
  return r;
}

Series Sign(const Series& x) { return Map(x, [](double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; }); }

// ---- running formulas ------------------------------------------------------

// Compiles "X=<expression>" over the fixture's bars and evaluates it; the
// value of X, or no value when the compilation or evaluation fails.
FormuValue Evaluate(const Fixture& f, const std::string& expression) {
  // A fresh engine for each call keeps one expression's state out of the next. The fixture
  // outlives the engine, so the bar pointer handed over stays valid; with no bars the count is 0.
  CFormuEngine engine;
  engine.SetBarData(f.bars.data(), static_cast<int32_t>(f.bars.size()));
  Formuate::CFormu formula;
  formula.name = "T";
  formula.source = "X=" + expression + ";";
  // A text that does not compile fails the test at once. A failed evaluation below is returned
  // silently as an empty value, because some tests expect exactly that.
  if (!engine.TestCompile(kFormuIndicator, formula)) {
    ADD_FAILURE() << expression << ": " << engine.GetErrorText();
    return {};
  }
  if (!engine.EvalStatements()) return {};
  // The source assigns a single name, X, and its value is read as the last variable.
  return engine.GetValue(engine.GetVariableCount() - 1);
}

// `tolerance` is relative; bar prices are 32-bit reals.
void ExpectSeries(const FormuValue& value, const Series& expected, double tolerance = 1e-9) {
  // An ASSERT leaves only this helper, and the calling test goes on. The size must be checked
  // before the loop, which indexes both series with the same i.
  ASSERT_TRUE(value.HasValue());
  ASSERT_TRUE(value.series);
  ASSERT_EQ(value.elements.size(), expected.size());
  // The tolerance is relative above 1 and absolute below: an expected 2000 may be off by 2e-6, an
  // expected 0 by 1e-9.
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(value.elements[i], expected[i], tolerance * std::max(1.0, std::fabs(expected[i]))) << "bar " << i;
}

// The expected values are a function of the fixture, not a fixed list, so one table serves every
// bar count.
struct FunctionCase {
  const char* expression;
  std::function<Series(const Fixture&)> expected;
};

TEST(FormuFunctions, EveryFunctionAgainstItsDefinition) {
  // The quarter prices make this difference exact, so its zeros are true zeros. The rows capture
  // it by reference, and it must outlive the table.
  const auto d = [](const Fixture& f) { return Zip(f.close, f.open, std::minus<>()); };  // CLOSE-OPEN
  const FunctionCase cases[] = {
      // Without arguments.
      {"DAY", [](const Fixture& f) { return Map(f.time, [](double t) { return std::fmod(t, 100); }); }},
      {"MONTH", [](const Fixture& f) { return Map(f.time, [](double t) { return std::floor(std::fmod(t, 10000) / 100); }); }},
      {"YEAR", [](const Fixture& f) { return Map(f.time, [](double t) { return std::floor(t / 10000); }); }},
      {"WEEK", [](const Fixture& f) { return Weekdays(f.time); }},
      {"ISUP", [](const Fixture& f) { return Zip(f.close, f.open, std::greater<>()); }},
      {"ISDOWN", [](const Fixture& f) { return Zip(f.close, f.open, std::less<>()); }},
      {"ISEQUAL", [](const Fixture& f) { return Zip(f.close, f.open, std::equal_to<>()); }},
      // One argument, over values below, at and above 0.
      {"!(CLOSE-OPEN)", [&](const Fixture& f) { return Map(d(f), [](double v) { return v == 0; }); }},
      {"-(CLOSE-OPEN)", [&](const Fixture& f) { return Map(d(f), std::negate<>()); }},
      {"+(CLOSE-OPEN)", [&](const Fixture& f) { return d(f); }},
      {"REVERSE(CLOSE-OPEN)", [&](const Fixture& f) { return Map(d(f), std::negate<>()); }},
      {"ABS(CLOSE-OPEN)", [&](const Fixture& f) { return Map(d(f), [](double v) { return std::fabs(v); }); }},
      {"SGN(CLOSE-OPEN)", [&](const Fixture& f) { return Sign(d(f)); }},
      {"LOG(CLOSE-OPEN)", [&](const Fixture& f) { return Map(d(f), [](double v) { return v > 0 ? std::log10(v) : 0; }); }},
      {"LN(CLOSE-OPEN)", [&](const Fixture& f) { return Map(d(f), [](double v) { return v > 0 ? std::log(v) : 0; }); }},
      {"SQRT(CLOSE-OPEN)", [&](const Fixture& f) { return Map(d(f), [](double v) { return v >= 0 ? std::sqrt(v) : 0; }); }},
      {"EXP(CLOSE-OPEN)", [&](const Fixture& f) { return Map(d(f), [](double v) { return std::exp(v); }); }},
      // Two arguments, element by element, in every shape.
      {"CLOSE-OPEN || HIGH-CLOSE", [&](const Fixture& f) { return Zip(d(f), Zip(f.high, f.close, std::minus<>()), [](double a, double b) { return a != 0 || b != 0; }); }},
      {"CLOSE-OPEN && HIGH-CLOSE", [&](const Fixture& f) { return Zip(d(f), Zip(f.high, f.close, std::minus<>()), [](double a, double b) { return a != 0 && b != 0; }); }},
      {"CLOSE<OPEN", [](const Fixture& f) { return Zip(f.close, f.open, std::less<>()); }},
      {"CLOSE<=OPEN", [](const Fixture& f) { return Zip(f.close, f.open, std::less_equal<>()); }},
      {"CLOSE>OPEN", [](const Fixture& f) { return Zip(f.close, f.open, std::greater<>()); }},
      {"CLOSE>=OPEN", [](const Fixture& f) { return Zip(f.close, f.open, std::greater_equal<>()); }},
      {"CLOSE==OPEN", [](const Fixture& f) { return Zip(f.close, f.open, std::equal_to<>()); }},
      {"CLOSE!=OPEN", [](const Fixture& f) { return Zip(f.close, f.open, std::not_equal_to<>()); }},
      {"CLOSE+OPEN*2", [](const Fixture& f) { return Zip(f.close, f.open, [](double c, double o) { return c + o * 2; }); }},
      {"10-CLOSE", [](const Fixture& f) { return Map(f.close, [](double c) { return 10 - c; }); }},
      {"CLOSE/(CLOSE-OPEN)", [&](const Fixture& f) { return Zip(f.close, d(f), [](double c, double v) { return v == 0 ? 0 : c / v; }); }},
      {"10/(CLOSE-OPEN)", [&](const Fixture& f) { return Map(d(f), [](double v) { return v == 0 ? 0 : 10 / v; }); }},
      {"CLOSE/0", [](const Fixture& f) { return Fill(f.close.size(), 0); }},
      {"MAX(CLOSE,10)", [](const Fixture& f) { return Map(f.close, [](double c) { return std::max(c, 10.0); }); }},
      {"MIN(10,CLOSE)", [](const Fixture& f) { return Map(f.close, [](double c) { return std::min(c, 10.0); }); }},
      {"SUB1(CLOSE,2)", [](const Fixture& f) { return Map(f.close, [](double c) { return c + 2; }); }},
      {"CROSS(CLOSE,OPEN)", [](const Fixture& f) { return Cross(f.close, f.open); }},
      {"CROSS(MA(CLOSE,2),MA(CLOSE,4))", [](const Fixture& f) {
         // The averages fill at different bars. On bar 1 the short one already has a value while
         // the long one is still 0, but bar 0 held 0 against 0, which is not strictly below, so no
         // crossing is counted there.
         return Cross(OverWindow(f.close, 2, [](const Series& w) { return Total(w) / 2; }),
                      OverWindow(f.close, 4, [](const Series& w) { return Total(w) / 4; }));
       }},
      {"CROSS(10,CLOSE)", [](const Fixture& f) { return Cross(Fill(f.close.size(), 10), f.close); }},
      {"CROSS(CLOSE,10)", [](const Fixture& f) { return Cross(f.close, Fill(f.close.size(), 10)); }},
      // Window functions.
      {"SUM(CLOSE,0)", [](const Fixture& f) { return RunningTotal(f.close); }},
      {"SUM(CLOSE,3)", [](const Fixture& f) { return OverWindow(f.close, 3, Total); }},
      {"SUM(CLOSE,10)", [](const Fixture& f) { return OverWindow(f.close, 10, Total); }},
      {"SUM(5,CLOSE)", [](const Fixture& f) { return Fill(f.close.size(), 0); }},
      {"REF(CLOSE,1)", [](const Fixture& f) { return Shift(f.close, 1); }},
      {"REF(CLOSE,3)", [](const Fixture& f) { return Shift(f.close, 3); }},
      {"REF(CLOSE,100)", [](const Fixture& f) { return Fill(f.close.size(), 0); }},
      {"HHV(HIGH,1)", [](const Fixture& f) { return f.high; }},
      {"HHV(HIGH,5)", [](const Fixture& f) { return OverWindow(f.high, 5, [](const Series& w) { return *std::max_element(w.begin(), w.end()); }); }},
      {"LLV(LOW,5)", [](const Fixture& f) { return OverWindow(f.low, 5, [](const Series& w) { return *std::min_element(w.begin(), w.end()); }); }},
      {"MA(CLOSE,5)", [](const Fixture& f) { return OverWindow(f.close, 5, [](const Series& w) { return Total(w) / 5; }); }},
      {"MA(CLOSE,2.5)", [](const Fixture& f) { return OverWindow(f.close, 2.5, [](const Series& w) { return Total(w) / 2.5; }); }},
      {"EMA(CLOSE,1)", [](const Fixture& f) { return Fill(f.close.size(), 0); }},
      {"EMA(CLOSE,2)", [](const Fixture& f) { return Ema(f.close, 2); }},
      {"EMA(CLOSE,12)", [](const Fixture& f) { return Ema(f.close, 12); }},
      {"COUNT(ISUP,3)", [](const Fixture& f) { return OverWindow(Zip(f.close, f.open, std::greater<>()), 3, Total); }},
      {"STD(CLOSE,5)", [](const Fixture& f) { return OverWindow(f.close, 5, [](const Series& w) { return std::sqrt(SquaredDeviations(w, Total(w) / 5) / 4); }); }},
      {"STDP(CLOSE,5)", [](const Fixture& f) { return OverWindow(f.close, 5, [](const Series& w) { return std::sqrt(SquaredDeviations(w, Total(w) / 5) / 5); }); }},
      {"VAR(CLOSE,5)", [](const Fixture& f) { return OverWindow(f.close, 5, [](const Series& w) { return SquaredDeviations(w, Total(w) / 5) / 4; }); }},
      {"VARP(CLOSE,5)", [](const Fixture& f) { return OverWindow(f.close, 5, [](const Series& w) { return SquaredDeviations(w, Total(w) / 5) / 5; }); }},
      {"DEVSQ(CLOSE,5)", [](const Fixture& f) { return OverWindow(f.close, 5, [](const Series& w) { return SquaredDeviations(w, Total(w) / 5) / 5; }); }},
      {"AVEDEV(CLOSE,5)", [](const Fixture& f) {
         return OverWindow(f.close, 5, [](const Series& w) {
           double s = 0;
           // Mean absolute distance from the window's mean: 1, 2, 3, 4, 5 has mean 3 and distances
           // summing to 6, which gives 1.2.
           for (double v : w) s += std::fabs(v - Total(w) / 5);
           return s / 5;
         });
       }},
      {"STD(CLOSE,1)+VAR(CLOSE,1)", [](const Fixture& f) { return Fill(f.close.size(), 0); }},
      // Three arguments.
      {"IF(ISUP,VOLUME,IF(ISDOWN,-VOLUME,0))", [](const Fixture& f) {
         Series r;
         for (size_t i = 0; i < f.close.size(); ++i)
           r.push_back(f.close[i] > f.open[i] ? f.volume[i] : f.close[i] < f.open[i] ? -f.volume[i] : 0);
         return r;
       }},
      {"IF(ISUP,1,0)", [](const Fixture& f) { return Zip(f.close, f.open, std::greater<>()); }},
      {"IF(1,CLOSE,0)", [](const Fixture& f) { return f.close; }},
      {"IF(CLOSE>10,5,OPEN)", [](const Fixture& f) { return Zip(f.close, f.open, [](double c, double o) { return c > 10 ? 5 : o; }); }},
      {"SMA(CLOSE,3,1)", [](const Fixture& f) { return Sma(f.close, 3, 1); }},
      {"SMA(CLOSE,5,2)", [](const Fixture& f) { return Sma(f.close, 5, 2); }},
  };
  // Long enough for every window, shorter than some, a single bar, none.
  for (int count : {40, 9, 3, 1, 0}) {
    // With 9 bars SUM(CLOSE,10) never fills and is 0 throughout; with 3 bars the windows of 5 stay
    // 0 while SUM(CLOSE,3) gets one value, on bar 2. With no bars the result must still be a
    // series, of length 0.
    const Fixture f = MakeBars(count);
    for (const FunctionCase& c : cases) {
      SCOPED_TRACE(std::string(c.expression) + " over " + std::to_string(count) + " bars");
      ExpectSeries(Evaluate(f, c.expression), c.expected(f));
    }
  }
}

TEST(FormuFunctions, ShapesWithoutARuleGiveNoValue) {
  const Fixture f = MakeBars(12);
  // These texts must still compile, since Evaluate reports a compile error as a test failure; the
  // value has to be lost in the evaluation. They cover a series given as window length, a scalar
  // where REF needs a series, and SAR windows, steps and limits out of range.
  for (const char* expression : {"POWER(CLOSE,2)", "CLOSE%2", "MA(CLOSE,CLOSE)", "REF(5,CLOSE)", "SUB1(CLOSE,CLOSE)",
                                 "SMA(CLOSE,CLOSE,1)", "SMA(CLOSE,3,CLOSE)", "SAR(CLOSE,2,20)", "SAR(0.5,2,20)",
                                 "SAR(4,-1,20)", "SAR(4,2,-1)"}) {
    SCOPED_TRACE(expression);
    EXPECT_FALSE(Evaluate(f, expression).HasValue());
  }
  // A window function of a scalar, and SMA of one, is the scalar 0.
  for (const char* expression : {"MA(5,3)", "SMA(5,3,1)"}) {
    const FormuValue value = Evaluate(f, expression);
    ASSERT_TRUE(value.HasValue());
    EXPECT_TRUE(value.IsScalar());
    EXPECT_EQ(value.elements[0], 0);
  }
}

// Bar times are held exactly (20240131 is no 32-bit real), and prices in
// the text compare with bar prices as the same 32-bit reals.
TEST(FormuFunctions, DatesTimesAndPricesCompareExactly) {
  // The last date lies before the others, so the comparisons and differences below do not depend
  // on rising times.
  std::vector<FormuBar> bars;
  for (uint32_t time : {20240129u, 20240130u, 20240131u, 20240201u, 19991231u})
    bars.push_back({time, 1, 1, 1, 1, 1, 1});
  const Fixture f = FromBars(bars);
  ExpectSeries(Evaluate(f, "DAY"), {29, 30, 31, 1, 31});
  ExpectSeries(Evaluate(f, "MONTH"), {1, 1, 1, 2, 12});
  ExpectSeries(Evaluate(f, "YEAR"), {2024, 2024, 2024, 2024, 1999});
  ExpectSeries(Evaluate(f, "WEEK"), {2, 3, 4, 5, 6});  // Monday 29 January 2024 .. Friday 31 December 1999
  // Above 16777216 32-bit reals are 2 apart, and 20240131 would round to 20240132. Only exact
  // times give a single match here and keep the two neighbours out of the range below.
  ExpectSeries(Evaluate(f, "TIME==20240131"), {0, 0, 1, 0, 0});
  ExpectSeries(Evaluate(f, "TIME>20240130 && TIME<20240201"), {0, 0, 1, 0, 0});
  // The difference is between plain numbers, not days: 20240201 - 20240130 is 71, though the dates
  // are two days apart.
  ExpectSeries(Evaluate(f, "TIME-20240130"), {-1, 0, 1, 71, -248899});

  const Fixture prices = FromBars({{20240102, 10.1f, 10.3f, 9.9f, 10.1f, 1, 1}});
  // 10.1f widened to double differs from the double 10.1, so the equality holds only if the number
  // in the text is rounded to 32 bits as well.
  ExpectSeries(Evaluate(prices, "CLOSE==10.1 && HIGH>10.3-0.1 && LOW<9.9+0.1"), {1});

  // The time field is read as an unsigned number (intraday stamps).
  const Fixture late = FromBars({{4000000001u, 1, 1, 1, 1, 1, 1}});
  // As a signed 32-bit number this stamp would be negative, and as a 32-bit real it would lose its
  // last digit.
  ExpectSeries(Evaluate(late, "TIME==4000000001"), {1});

  // WEEK of a time that is no date fails the evaluation.
  const Fixture bad = FromBars({{20241301, 1, 1, 1, 1, 1, 1}});
  EXPECT_FALSE(Evaluate(bad, "WEEK").HasValue());
  // DAY takes just the last two digits, so the same bar with month 13 still gives 1.
  ExpectSeries(Evaluate(bad, "DAY"), {1});
}

// Rounding in N*S2 - S1*S1 makes the variance of a constant window slightly
// negative here; the deviation is 0, not a not-a-number.
TEST(FormuFunctions, DeviationOfAConstantWindowIsZero) {
  // 11/3 has no exact binary form, which brings the rounding in. Bars 0 and 1 are 0 because the
  // window is not full; bars 2 and 3 test the computation itself.
  const Fixture f = FromBars(std::vector<FormuBar>(4, FormuBar{20240102, 11, 11, 11, 11, 1, 1}));
  for (const char* expression : {"STD(CLOSE/3,3)", "STDP(CLOSE/3,3)", "VAR(CLOSE/3,3)", "VARP(CLOSE/3,3)"}) {
    SCOPED_TRACE(expression);
    ExpectSeries(Evaluate(f, expression), {0, 0, 0, 0});
  }
}

TEST(FormuFunctions, StopAndReverse) {
  // open, high, low, close; a rise, then a fall through the line (short on
  // bar 9), then a spike through it (long again on bar 12).
  const float prices[][4] = {
      {10, 11, 9, 10.5},    {10.5, 12, 10, 11.5}, {11.5, 13, 11, 12.5}, {12.5, 14, 12, 13.5},
      {13.5, 15, 13, 14.5}, {14.5, 16, 14, 15.5}, {15.5, 15.8, 10, 10.2}, {10.2, 11, 9.5, 9.8},
      {9.8, 10, 8, 8.5},    {8.5, 9, 7, 7.2},     {7.2, 8, 6.5, 7},      {7, 20, 6, 19},
      {19, 19.5, 18, 18.5},
  };
  std::vector<FormuBar> bars;
  for (const auto& p : prices) bars.push_back({20240102, p[0], p[1], p[2], p[3], 1, 1});
  // The expected line restarts from window extremes: 15.8 on bar 9 is the highest high of bars
  // 6-9, and 6 on bar 12 is the lowest low of bars 9-12. The wider tolerance is needed because
  // 15.8 as a 32-bit real is already off by about 2e-7.
  const Fixture f = FromBars(bars);
  // Bars 0-2 wait for the window; bar 3 opens long at the lowest low of
  // bars 0-3; the factor starts at STEP and grows by STEP on bars 7 and 8
  // (the next bar makes a new low and falls); bar 8 closes below the line.
  ExpectSeries(Evaluate(f, "SAR(4,2,20)"),
               {0, 0, 0, 9, 9.1, 9.2, 9.32, 9.58, 10.06, 15.8, 15.77, 15.21, 6}, 1e-6);

  // The first three bars alone never fill a window of 4, so the line does not start.
  ExpectSeries(Evaluate(FromBars({bars.begin(), bars.begin() + 3}), "SAR(4,2,20)"), {0, 0, 0});
  // On the first full window a fall from the start opens short at the
  // highest high.
  std::vector<FormuBar> falling;
  // Each bar lies one point below the last, so the highest high of the window is the first bar's
  // 21.
  for (int i = 0; i < 4; ++i)
    falling.push_back({20240102, 20.0f - i, 21.0f - i, 19.0f - i, 19.5f - i, 1, 1});
  ExpectSeries(Evaluate(FromBars(falling), "SAR(4,2,20)"), {0, 0, 0, 21});
}

// Two EMAs in a row run as a pair; each keeps the bits it has alone,
// whatever its operands and window.
TEST(FormuFunctions, EmasInPairsKeepTheirBits) {
  const Fixture f = MakeBars(60);
  // The pairs mix two ordinary windows, a length of 1 that gives zeros beside a working one, a
  // fractional length beside one longer than the 60 bars, and a scalar operand beside a series.
  const char* const pairs[][2] = {
      {"EMA(CLOSE,12)", "EMA(OPEN,26)"}, {"EMA(CLOSE,1)", "EMA(CLOSE,3)"},
      {"EMA(CLOSE,2.5)", "EMA(HIGH,300)"}, {"EMA(5,3)", "EMA(CLOSE,4)"},
  };
  for (const auto& pair : pairs) {
    const std::string together = std::string(pair[0]) + "-" + pair[1];
    SCOPED_TRACE(together);
    // Each EMA evaluated by itself has no partner, so these two results are the reference for the
    // joint run.
    const FormuValue first = Evaluate(f, pair[0]), second = Evaluate(f, pair[1]), both = Evaluate(f, together);
    ASSERT_TRUE(both.HasValue());
    // A scalar counts as the same number on each bar, so the difference has the longer operand's
    // count, and the loop reads element 0 of a scalar. The comparison is exact, without a
    // tolerance, as the pair must not change even the last bit.
    ASSERT_EQ(both.Count(), std::max(first.Count(), second.Count()));
    for (int i = 0; i < both.Count(); ++i)
      EXPECT_EQ(both.elements[i], first.elements[first.series ? i : 0] - second.elements[second.series ? i : 0])
          << "bar " << i;
  }
}

}  // namespace
