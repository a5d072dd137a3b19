// Interval statistics over a range of K-line bars: the range found from
// two entered values, and the open, high, low, close, previous close,
// change, amplitude, volume, amount and turnover rate of its bars as
// texts.
//
// Range values as the user enters them: yyyymmdd for day, week and month
// bars; month * 1000000 + day * 10000 + hour * 100 + minute for minute
// bars, whose times are packed minute times (the year is the one of the
// newest bar).
#pragma once

#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/MarketRecords.h"

#include <cstdint>
#include <string>

namespace selection {

// value / divisor with "%.0lf" for 0 decimals, n decimals for n above 0,
// and as a zero-padded whole number of -n digits for negative n; empty
// for a divisor of 0.
std::string FormatScaled(double value, double divisor, int decimals);

bool IsMinuteBarPeriod(int period);
// The range value a bar time shows as.
int64_t RangeValueOfBar(uint32_t time, int period);
// The bar time a range value stands for; minute values in `year`.
uint32_t BarTimeOfRangeValue(int64_t value, int period, int year);
// A range value moved by `delta` bars of the period: minutes of the
// current year for minute bars, 7 days a week, 30 days a month; -1 when
// the value is no date (or time).
int64_t StepRangeValue(int64_t value, int period, int delta, int year);

// The first bar at or after `start` and the last at or before `end`
// (bar times); false when either is missing, or the range is empty.
bool FindAreaRange(const KLineBar* bars, int count, uint32_t start, uint32_t end, int& first, int& last);

struct AreaStatTexts {
  std::string count;  // "共N组数据", or "无此时段的数据!"
  std::string open, high, low, close, prevClose, volume, amount, change, changePercent, amplitude, turnover;
  bool turnoverEnabled = true;

  // Every result empty and the count text saying there is no data.
  void Clear();
};

enum class AreaStatResult { kNoRange, kNoFinance, kDone };

// Fills the texts from bars first to last. Without a finance record the
// turnover rate is left empty and disabled (kNoFinance): every other figure
// comes from the bars alone. `unit` is the stock's trading unit in shares
// per hand (0 counts as 1), `decimals` its price decimals.
AreaStatResult CalculateAreaStat(const KLineBar* bars, int count, int first, int last,
                                 const FinanceRecord120* finance, int decimals, int unit, AreaStatTexts& out);

}  // namespace selection
