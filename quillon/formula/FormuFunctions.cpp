#include "quillon/formula/FormuFunctions.h"

#include "quillon/formula/FormuOpTable.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace formu {
namespace {

using Index = std::size_t;

// A window length or shift given as a real, truncated to whole bars. Odd
// values (not-a-number, beyond any bar count) saturate instead of
// overflowing the conversion.
int64_t Truncate(double n) {
  constexpr double kLimit = 1e15;
  if (std::isnan(n)) return 0;
  if (n >= kLimit) return static_cast<int64_t>(kLimit);
  if (n <= -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(n);
}

// The window of a real length N > 0 covers the bars i-j for j = 0, 1, ...
// while j < N, that is ceil(N) bars; the first bar with a full window is
// the first i with i >= N-1, that is ceil(N)-1. False when no bar of the
// series has a full window.
bool RealWindow(double n, Index bars, Index* width) {
  if (!(n > 0)) return false;
  const double w = std::ceil(n);
  if (w > static_cast<double>(bars)) return false;
  *width = static_cast<Index>(w);
  return true;
}

// Two reals in one vector register (SSE2, which every x86-64 has).
typedef double Pair __attribute__((vector_size(16)));

Pair LoadPair(const double* p) {
  Pair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void StorePair(double* p, Pair v) { std::memcpy(p, &v, sizeof v); }

// r[i] = x[i] + x[i-1] + ... + x[i-w+1] for every bar with a full window,
// divided by `divisor` when there is one (a moving average in the same
// pass). Blocks of 8 bars keep their four pairs of sums in registers while
// the window runs over them, so each bar costs w/2 vector additions and no
// stores until the block is done. The sums are added in the same order in
// the blocks and in the remainder, so every bar gets the same bits.
template <bool kDivide>
void WindowSumOf(const double* __restrict x, Index n, Index w, double divisor, double* __restrict r) {
  const Pair d = {divisor, divisor};
  Index i = w - 1;
  for (; i + 8 <= n; i += 8) {
    Pair s0 = LoadPair(x + i), s1 = LoadPair(x + i + 2), s2 = LoadPair(x + i + 4), s3 = LoadPair(x + i + 6);
    for (Index j = 1; j < w; ++j) {
      const double* p = x + i - j;
      s0 += LoadPair(p);
      s1 += LoadPair(p + 2);
      s2 += LoadPair(p + 4);
      s3 += LoadPair(p + 6);
    }
    if constexpr (kDivide) {
      s0 /= d;
      s1 /= d;
      s2 /= d;
      s3 /= d;
    }
    StorePair(r + i, s0);
    StorePair(r + i + 2, s1);
    StorePair(r + i + 4, s2);
    StorePair(r + i + 6, s3);
  }
  for (; i < n; ++i) {
    double sum = x[i];
    for (Index j = 1; j < w; ++j) sum += x[i - j];
    r[i] = kDivide ? sum / divisor : sum;
  }
}

void WindowSum(const double* x, Index n, Index w, double* r) { WindowSumOf<false>(x, n, w, 1, r); }

// No computation rule for these shapes: two scalars give the scalar 0, any
// other shape gives no value.
bool NoRule(const FormuValue& a, const FormuValue& b, FormuValue& out) {
  if (a.series || b.series) return false;
  out.SetScalar(0);
  return true;
}

// ---- element by element ---------------------------------------------------

template <class Op>
void Map(const FormuValue& a, FormuValue& out, Op op) {
  if (a.series)
    out.SetSeries(a.elements.size());
  else
    out.SetScalar(0);
  const double* __restrict x = a.elements.data();
  double* __restrict r = out.elements.data();
  const Index n = out.elements.size();
  for (Index i = 0; i < n; ++i) r[i] = op(x[i]);
}

template <class Op>
void Zip(const FormuValue& a, const FormuValue& b, FormuValue& out, Op op) {
  if (!a.series && !b.series) {
    out.SetScalar(op(a.elements[0], b.elements[0]));
    return;
  }
  const Index n = a.series ? a.elements.size() : b.elements.size();
  double* __restrict r = out.SetSeries(n);
  const double* __restrict x = a.elements.data();
  const double* __restrict y = b.elements.data();
  if (a.series && b.series) {
    assert(b.elements.size() == n);  // every series of a run has the bar count
    for (Index i = 0; i < n; ++i) r[i] = op(x[i], y[i]);
  } else if (a.series) {
    const double s = y[0];
    for (Index i = 0; i < n; ++i) r[i] = op(x[i], s);
  } else {
    const double s = x[0];
    for (Index i = 0; i < n; ++i) r[i] = op(s, y[i]);
  }
}

double Truth(bool b) { return b ? 1.0 : 0.0; }

bool ElementWise(int32_t id, const FormuValue& a, const FormuValue& b, FormuValue& out) {
  switch (id) {
    case kOpOr: Zip(a, b, out, [](double p, double q) { return Truth((p != 0) | (q != 0)); }); return true;
    case kOpAnd: Zip(a, b, out, [](double p, double q) { return Truth((p != 0) & (q != 0)); }); return true;
    case kOpLess: Zip(a, b, out, [](double p, double q) { return Truth(p < q); }); return true;
    case kOpLessEqual: Zip(a, b, out, [](double p, double q) { return Truth(p <= q); }); return true;
    case kOpGreater: Zip(a, b, out, [](double p, double q) { return Truth(p > q); }); return true;
    case kOpGreaterEqual: Zip(a, b, out, [](double p, double q) { return Truth(p >= q); }); return true;
    case kOpEqual: Zip(a, b, out, [](double p, double q) { return Truth(p == q); }); return true;
    case kOpNotEqual: Zip(a, b, out, [](double p, double q) { return Truth(p != q); }); return true;
    case kOpPlus: Zip(a, b, out, [](double p, double q) { return p + q; }); return true;
    case kOpMinus: Zip(a, b, out, [](double p, double q) { return p - q; }); return true;
    case kOpMultiply: Zip(a, b, out, [](double p, double q) { return p * q; }); return true;
    case kOpDivide:
      // 0 wherever the divisor is 0; the division itself never sees a 0.
      Zip(a, b, out, [](double p, double q) {
        const double d = q != 0 ? q : 1.0;
        return q != 0 ? p / d : 0.0;
      });
      return true;
    case kFnMax: Zip(a, b, out, [](double p, double q) { return q > p ? q : p; }); return true;
    case kFnMin: Zip(a, b, out, [](double p, double q) { return q < p ? q : p; }); return true;
  }
  return false;
}

// ---- CROSS ----------------------------------------------------------------

// 1 on bar i when a moves from strictly below b on bar i-1 to strictly above
// it on bar i. A scalar operand is the same on every bar.
template <bool kSeriesA, bool kSeriesB>
void CrossLoop(const double* __restrict a, const double* __restrict b, double* __restrict r, Index n) {
  for (Index i = 1; i < n; ++i) {
    const double a0 = kSeriesA ? a[i - 1] : a[0], a1 = kSeriesA ? a[i] : a[0];
    const double b0 = kSeriesB ? b[i - 1] : b[0], b1 = kSeriesB ? b[i] : b[0];
    r[i] = Truth((a0 < b0) & (a1 > b1));
  }
}

bool Cross(const FormuValue& a, const FormuValue& b, FormuValue& out) {
  if (!a.series && !b.series) return NoRule(a, b, out);
  const Index n = a.series ? a.elements.size() : b.elements.size();
  double* r = out.SetSeries(n);
  if (n == 0) return true;
  r[0] = 0;  // no bar before the first to cross from
  const double* x = a.elements.data();
  const double* y = b.elements.data();
  if (a.series && b.series)
    CrossLoop<true, true>(x, y, r, n);
  else if (a.series)
    CrossLoop<true, false>(x, y, r, n);
  else
    CrossLoop<false, true>(x, y, r, n);
  return true;
}

// ---- window functions (series X, scalar N) --------------------------------

void Sum(const double* x, Index n, double window, double* r) {
  const int64_t k = Truncate(window);
  if (k == 0) {  // the running total from bar 0
    double total = 0;
    for (Index i = 0; i < n; ++i) r[i] = total += x[i];
    return;
  }
  if (k < 0 || static_cast<uint64_t>(k) > n) return;
  WindowSum(x, n, static_cast<Index>(k), r);
}

void Ref(const double* __restrict x, Index n, double shift, double* __restrict r) {
  if (!(shift > 0)) return;
  const uint64_t k = static_cast<uint64_t>(Truncate(shift));
  for (Index i = k; i < n; ++i) r[i] = x[i - k];
}

template <class Pick>
void Extreme(const double* __restrict x, Index n, double window, double* __restrict r, Pick pick) {
  Index w;
  if (!RealWindow(window, n, &w)) return;
  const Index first = w - 1;
  for (Index i = first; i < n; ++i) r[i] = x[i];
  for (Index j = 1; j < w; ++j)
    for (Index i = first; i < n; ++i) r[i] = pick(r[i], x[i - j]);
}

// Writes every bar of r, the bars before the first full window with 0.
void MovingAverage(const double* x, Index n, double window, double* r) {
  Index w;
  if (!RealWindow(window, n, &w)) w = n + 1;
  std::fill(r, r + std::min(w - 1, n), 0.0);
  if (w <= n) WindowSumOf<true>(x, n, w, window, r);
}

void Ema(const double* x, Index n, double window, double* r) {
  const int64_t k = Truncate(window);
  if (k <= 1 || n == 0) return;
  const double keep = static_cast<double>(k - 1), total = static_cast<double>(k + 1);
  // Each bar waits on the one before, through a division. The new bar's
  // share, which waits on nothing, is divided first in a pass of its own
  // (two bars a vector division), so that the divider serves the chain
  // alone; the sums are the same.
  for (Index i = 1; i < n; ++i) r[i] = 2 * x[i] / total;
  double previous = r[0] = x[0];
  for (Index i = 1; i < n; ++i) r[i] = previous = keep * previous / total + r[i];
}

// Two EMAs over series of n > 0 bars with whole windows k above 1, their
// chains side by side in the two lanes of a vector, so that each waits on
// the divider only as long as one does; every bar of each gets the bits
// Ema gives it.
void EmaPair(const double* x0, const double* x1, Index n, int64_t k0, int64_t k1, double* r0, double* r1) {
  const Pair keep = {static_cast<double>(k0 - 1), static_cast<double>(k1 - 1)};
  const Pair total = {static_cast<double>(k0 + 1), static_cast<double>(k1 + 1)};
  for (Index i = 1; i < n; ++i) r0[i] = 2 * x0[i] / total[0];
  for (Index i = 1; i < n; ++i) r1[i] = 2 * x1[i] / total[1];
  Pair previous = {r0[0] = x0[0], r1[0] = x1[0]};
  for (Index i = 1; i < n; ++i) {
    previous = keep * previous / total + Pair{r0[i], r1[i]};
    r0[i] = previous[0];
    r1[i] = previous[1];
  }
}

void Count(const double* x, Index n, double window, double* r) {
  const int64_t k = Truncate(window);
  if (k <= 0 || static_cast<uint64_t>(k) > n) return;
  const Index w = static_cast<Index>(k);
  Index count = 0;  // true bars among the last w
  for (Index i = 0; i < n; ++i) {
    count += x[i] != 0;
    if (i >= w) count -= x[i - w] != 0;
    if (i + 1 >= w) r[i] = static_cast<double>(count);
  }
}

// Work space of n elements, one of three that every call on the thread
// reuses, so that a run allocates nothing once it has run; what it held
// before is left in it.
double* Scratch(int slot, Index n) {
  thread_local std::vector<double> buffers[3];
  buffers[slot].resize(n);
  return buffers[slot].data();
}

// STD, STDP, VAR, VARP, AVEDEV, DEVSQ over the real window N > 1.
void Deviation(int32_t id, const double* __restrict x, Index n, double window, double* __restrict r) {
  Index w;
  if (!(window > 1) || !RealWindow(window, n, &w)) return;
  const Index first = w - 1;
  const double nn = window;
  double* __restrict s1 = Scratch(0, n);
  WindowSum(x, n, w, s1);

  if (id == kFnAvedev || id == kFnDevsq) {
    double* __restrict m = Scratch(1, n);
    for (Index i = first; i < n; ++i) m[i] = s1[i] / nn;
    for (Index j = 0; j < w; ++j)
      for (Index i = first; i < n; ++i) {
        const double d = x[i - j] - m[i];
        r[i] += id == kFnAvedev ? std::fabs(d) : d * d;
      }
    for (Index i = first; i < n; ++i) r[i] /= nn;
    return;
  }

  double* __restrict squares = Scratch(1, n);
  double* __restrict s2 = Scratch(2, n);
  for (Index i = 0; i < n; ++i) squares[i] = x[i] * x[i];
  WindowSum(squares, n, w, s2);
  for (Index i = first; i < n; ++i) {
    // A variance is never below 0; rounding in N*S2 - S1*S1 can make it
    // slightly negative, which would give a not-a-number deviation.
    double v = nn * s2[i] - s1[i] * s1[i];
    if (v < 0) v = 0;
    switch (id) {
      case kFnStd: r[i] = std::sqrt(v / ((nn - 1) * nn)); break;
      case kFnStdp: r[i] = std::sqrt(v / (nn * nn)); break;
      case kFnVar: r[i] = v / (nn * (nn - 1)); break;
      case kFnVarp: r[i] = v / (nn * nn); break;
    }
  }
}

bool Window(int32_t id, const FormuValue& a, const FormuValue& b, FormuValue& out) {
  // SUM of a scalar over a series window gives zeros.
  if (id == kFnSum && !a.series && b.series) {
    out.SetZeros(b.elements.size());
    return true;
  }
  if (!a.series || b.series) return NoRule(a, b, out);
  const Index n = a.elements.size();
  const double window = b.elements[0];
  const double* x = a.elements.data();
  // The moving average writes every bar itself; the others leave 0 where
  // they compute nothing.
  double* r = id == kFnMa ? out.SetSeries(n) : out.SetZeros(n);
  switch (id) {
    case kFnSum: Sum(x, n, window, r); break;
    case kFnRef: Ref(x, n, window, r); break;
    case kFnHhv: Extreme(x, n, window, r, [](double p, double q) { return q > p ? q : p; }); break;
    case kFnLlv: Extreme(x, n, window, r, [](double p, double q) { return q < p ? q : p; }); break;
    case kFnMa: MovingAverage(x, n, window, r); break;
    case kFnEma: Ema(x, n, window, r); break;
    case kFnCount: Count(x, n, window, r); break;
    case kFnSub1:
      for (Index i = 0; i < n; ++i) r[i] = x[i] + window;
      break;
    default: Deviation(id, x, n, window, r); break;
  }
  return true;
}

// ---- dates ----------------------------------------------------------------

// Days from 1970-01-01 in the proleptic Gregorian calendar. A day beyond
// the month's end runs on into the next month, as the C library's calendar
// functions normalise it.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// Sunday 1 ... Saturday 7 of the date yyyymmdd; false when it is no date.
bool DayOfWeek(int64_t date, double* weekday) {
  const int64_t year = date / 10000, month = date % 10000 / 100, day = date % 100;
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  const int64_t days = DaysFromCivil(year, month, day);
  *weekday = static_cast<double>(((days % 7) + 7 + 4) % 7 + 1);  // 1970-01-01 was a Thursday
  return true;
}

// ---- three arguments ------------------------------------------------------

bool If(const FormuValue& c, const FormuValue& a, const FormuValue& b, FormuValue& out) {
  if (!c.series && !a.series && !b.series) {
    out.SetScalar(c.elements[0] != 0 ? a.elements[0] : b.elements[0]);
    return true;
  }
  const Index n = (c.series ? c : a.series ? a : b).elements.size();
  out.SetSeries(n);
  // A scalar operand is read with the step 0, a series with the step 1.
  const Index sc = c.series, sa = a.series, sb = b.series;
  const double* cc = c.elements.data();
  const double* aa = a.elements.data();
  const double* bb = b.elements.data();
  double* r = out.elements.data();
  for (Index i = 0; i < n; ++i) r[i] = cc[i * sc] != 0 ? aa[i * sa] : bb[i * sb];
  return true;
}

// Y[0] = 0, Y[i] = Y[i-m] x (N-1)/N + X[i]/N. Y[i-m] counts as 0 where it
// lies outside the computed bars (m below 1 or beyond i).
bool Sma(const FormuValue& x, const FormuValue& nValue, const FormuValue& mValue, FormuValue& out) {
  if (nValue.series || mValue.series) return false;
  const double nn = nValue.elements[0];
  const int64_t m = Truncate(mValue.elements[0]);
  if (x.series)
    out.SetZeros(x.elements.size());
  else
    out.SetScalar(0);
  if (nn == 0) return true;  // no weights: zeros rather than a division by 0
  const double* xs = x.elements.data();
  double* y = out.elements.data();
  const Index n = out.elements.size();
  for (Index i = 1; i < n; ++i) {
    const double previous = m >= 1 && static_cast<uint64_t>(m) <= i ? y[i - m] : 0.0;
    y[i] = previous * (nn - 1) / nn + xs[i] / nn;
  }
  return true;
}

struct SarInput {
  const double* open;
  const double* high;
  const double* low;
  const double* close;
  Index bars;
  Index n;  // N truncated, at least 1
  double step;
  double maxAf;
};

double Highest(const double* high, Index from, Index to) {
  double h = high[from];
  for (Index k = from + 1; k <= to; ++k) h = high[k] > h ? high[k] : h;
  return h;
}

double Lowest(const double* low, Index from, Index to) {
  double l = low[from];
  for (Index k = from + 1; k <= to; ++k) l = low[k] < l ? low[k] : l;
  return l;
}

// Stop-and-reverse: bars before N-1 are 0; bar N-1 opens long at the lowest
// low or short at the highest high of the first N bars; then the line
// moves by the acceleration factor (a percentage) each bar and reverses
// when the close crosses it.
void Sar(const SarInput& in, double* sar) {
  const double *open = in.open, *high = in.high, *low = in.low, *close = in.close;
  const Index bars = in.bars, n = in.n;
  if (bars == 0) return;
  double hh = high[0], ll = low[0], af = 0, t = 0;
  for (Index i = 0; i + 1 < n && i < bars; ++i) {
    hh = high[i] > hh ? high[i] : hh;
    ll = low[i] < ll ? low[i] : ll;
  }
  if (n > bars) return;
  Index i = n - 1;
  bool isLong = hh - high[i] <= low[i] - ll;
  if (isLong) {
    ll = Lowest(low, 0, i);
    sar[i] = t = ll;
  } else {
    hh = Highest(high, 0, i);
    sar[i] = hh;
  }
  for (i = n; i < bars;) {
    const bool hasNext = i + 1 < bars;
    if (af == 0) {
      af = in.step;
    } else if (af < in.maxAf) {
      if (isLong && hasNext && low[i + 1] < t && close[i + 1] < open[i + 1]) {
        t = low[i + 1];
        af += in.step;
      } else if (!isLong && low[i] < ll) {
        af += in.step;
        ll = low[i];
      }
    }
    bool crossed;
    if (isLong) {
      hh = Highest(high, i + 1 - n, i);
      ll = Lowest(low, i + 1 - n, i);
      sar[i] = sar[i - 1] + af * (hh - ll) / 100;
      crossed = close[i] < sar[i];
    } else {
      sar[i] = sar[i - 1] - af * (high[i] - low[i]) / 100;
      crossed = close[i] > sar[i];
    }
    if (!crossed || !hasNext) {
      ++i;
      continue;
    }
    // The close went through the line: the direction turns, and the next
    // bar starts at the extreme of the window that ends with it.
    isLong = !isLong;
    if (isLong)
      sar[i + 1] = ll = Lowest(low, i + 2 - n, i + 1);
    else
      sar[i + 1] = hh = Highest(high, i + 2 - n, i + 1);
    af = 0;
    i += 2;
  }
}

}  // namespace

bool Nullary(int32_t id, const BaseSeries& base, FormuValue& out) {
  const Index n = base.time.elements.size();
  double* r = out.SetSeries(n);
  const double* time = base.time.elements.data();
  const double* open = base.open.elements.data();
  const double* close = base.close.elements.data();
  switch (id) {
    case kFnDay:
      for (Index i = 0; i < n; ++i) r[i] = static_cast<double>(static_cast<int64_t>(time[i]) % 100);
      return true;
    case kFnMonth:
      for (Index i = 0; i < n; ++i) r[i] = static_cast<double>(static_cast<int64_t>(time[i]) % 10000 / 100);
      return true;
    case kFnYear:
      for (Index i = 0; i < n; ++i) r[i] = static_cast<double>(static_cast<int64_t>(time[i]) / 10000);
      return true;
    case kFnWeek:
      for (Index i = 0; i < n; ++i)
        if (!DayOfWeek(static_cast<int64_t>(time[i]), &r[i])) return false;
      return true;
    case kFnIsUp:
      for (Index i = 0; i < n; ++i) r[i] = Truth(close[i] > open[i]);
      return true;
    case kFnIsDown:
      for (Index i = 0; i < n; ++i) r[i] = Truth(close[i] < open[i]);
      return true;
    case kFnIsEqual:
      for (Index i = 0; i < n; ++i) r[i] = Truth(close[i] == open[i]);
      return true;
  }
  return false;
}

bool Unary(int32_t id, const FormuValue& x, FormuValue& out) {
  switch (id) {
    case kOpNot: Map(x, out, [](double v) { return Truth(v == 0); }); return true;
    case kOpPlus: out = x; return true;
    case kOpMinus:
    case kFnReverse: Map(x, out, [](double v) { return -v; }); return true;
    case kFnAbs: Map(x, out, [](double v) { return std::fabs(v); }); return true;
    case kFnLog: Map(x, out, [](double v) { return v > 0 ? std::log10(v) : 0.0; }); return true;
    case kFnSgn: Map(x, out, [](double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; }); return true;
    case kFnLn: Map(x, out, [](double v) { return v > 0 ? std::log(v) : 0.0; }); return true;
    case kFnExp: Map(x, out, [](double v) { return std::exp(v); }); return true;
    case kFnSqrt: Map(x, out, [](double v) { return v >= 0 ? std::sqrt(v) : 0.0; }); return true;
  }
  return false;
}

bool Binary(int32_t id, const FormuValue& a, const FormuValue& b, FormuValue& out) {
  if (id == kFnCross) return Cross(a, b, out);
  if (IsFormuWindowFunction(id) || id == kFnSub1) return Window(id, a, b, out);
  if (ElementWise(id, a, b, out)) return true;
  return NoRule(a, b, out);  // "%" and POWER
}

bool RunsInPairs(int32_t id) { return id == kFnEma; }

bool BinaryPair(int32_t id, const FormuValue& a0, const FormuValue& b0, const FormuValue& a1, const FormuValue& b1,
                FormuValue& out0, FormuValue& out1) {
  const Index n = a0.elements.size();
  if (id == kFnEma && a0.series && a1.series && !b0.series && !b1.series && a1.elements.size() == n && n > 0) {
    const int64_t k0 = Truncate(b0.elements[0]), k1 = Truncate(b1.elements[0]);
    if (k0 > 1 && k1 > 1) {
      EmaPair(a0.elements.data(), a1.elements.data(), n, k0, k1, out0.SetSeries(n), out1.SetSeries(n));
      return true;
    }
  }
  return Binary(id, a0, b0, out0) && out0.HasValue() && Binary(id, a1, b1, out1);
}

bool Ternary(int32_t id, const FormuValue& a, const FormuValue& b, const FormuValue& c,
             const BaseSeries& base, FormuValue& out) {
  switch (id) {
    case kFnIf:
      return If(a, b, c, out);
    case kFnSma:
      return Sma(a, b, c, out);
    case kFnSar: {
      if (a.series || b.series || c.series) return false;
      const double n = a.elements[0], step = b.elements[0], maxAf = c.elements[0];
      if (!(n >= 1) || !(step >= 0) || !(maxAf >= 0)) return false;
      const Index bars = base.close.elements.size();
      out.SetZeros(bars);
      Sar({base.open.elements.data(), base.high.elements.data(), base.low.elements.data(),
           base.close.elements.data(), bars, static_cast<Index>(Truncate(n)), step, maxAf},
          out.elements.data());
      return true;
    }
  }
  return false;
}

}  // namespace formu
