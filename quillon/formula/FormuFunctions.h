// The computations of the formula language's operators and built-in
// functions over whole series. Each takes its operands as values (a scalar
// counts as the same number on every bar) and writes a new value; false
// means the operands' shapes or numbers give no value.
//
// A bar whose window is not yet full gets 0, and a window length that
// cannot be used gives 0 on every bar; there is no separate marker for
// missing data.
#pragma once

#include "quillon/formula/FormuValue.h"

#include <cstdint>

namespace formu {

// The built-in series a computation may read.
struct BaseSeries {
  const FormuValue& open;
  const FormuValue& high;
  const FormuValue& low;
  const FormuValue& close;
  const FormuValue& time;
};

// DAY, WEEK, MONTH, YEAR, ISUP, ISDOWN, ISEQUAL. WEEK fails on a time that
// is not a date yyyymmdd (year from 1900, month 1-12, day 1-31).
bool Nullary(int32_t id, const BaseSeries& base, FormuValue& out);

// "!", unary "+" and "-", REVERSE, ABS, LOG, SGN, LN, EXP, SQRT.
bool Unary(int32_t id, const FormuValue& x, FormuValue& out);

// Operators and functions of two arguments, element by element or over a
// window of bars.
bool Binary(int32_t id, const FormuValue& a, const FormuValue& b, FormuValue& out);

// True for the functions whose every bar waits on the bar before (EMA):
// two independent ones run faster as a pair.
bool RunsInPairs(int32_t id);
// Two independent operations of the same function, a0 with b0 into out0
// and a1 with b1 into out1, with the results Binary gives each; false as
// soon as one has no value.
bool BinaryPair(int32_t id, const FormuValue& a0, const FormuValue& b0, const FormuValue& a1, const FormuValue& b1,
                FormuValue& out0, FormuValue& out1);

// IF, SMA and SAR.
bool Ternary(int32_t id, const FormuValue& a, const FormuValue& b, const FormuValue& c,
             const BaseSeries& base, FormuValue& out);

}  // namespace formu
