/*
 * Turns a range of K-line bars into formatted statistics, and converts between the numbers a user
 * types and the times stored in bars. A typed value goes through BarTimeOfRangeValue to a bar
 * time, FindAreaRange turns two such times into indices, and CalculateAreaStat sums up the bars
 * between them. RangeValueOfBar goes the other way for display, and StepRangeValue moves a typed
 * value along the calendar. Nothing is kept between calls.
 */
#include "quillon/selection/AreaStat.h"

#include "platform/Printf.h"
#include "quillon/market/records/TradingCalendar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace selection {

using platform::Printf;

namespace {

// A date and time in plain calendar arithmetic (no time zone), or -1 for
// parts that name none.
int64_t CalendarSeconds(int year, int month, int day, int hour, int minute) {
  // The parts are checked first because timegm would quietly normalise them, making 31 April into
  // 1 May.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59)
    return -1;
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  return static_cast<int64_t>(timegm(&parts));
}

std::tm CalendarParts(int64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  return parts;
}

}  // namespace

std::string FormatScaled(double value, double divisor, int decimals) {
  if (divisor == 0) return {};
  const double scaled = value / divisor;
  if (decimals == 0) return Printf("%.0lf", scaled);
  // A negative count is a padded width: 7 with -3 gives "007".
  return decimals > 0 ? Printf("%.*f", decimals, scaled) : Printf("%0*.0f", -decimals, scaled);
}

bool IsMinuteBarPeriod(int period) {
  return period == kPeriodMin1 || period == kPeriodMin5 || period == kPeriodMin15 || period == kPeriodMin30 ||
         period == kPeriodMin60 || period == kPeriodMin120;
}

int64_t RangeValueOfBar(uint32_t time, int period) {
  if (!IsMinuteBarPeriod(period)) return time;
  // Minute, hour, day and month sit in 6, 5, 5 and 4 bits from the bottom, with the year above
  // them. The year is dropped: 5 January 09:35 becomes 1050935.
  const int64_t month = (time >> 16) & 0xF, day = (time >> 11) & 0x1F, hour = (time >> 6) & 0x1F, minute = time & 0x3F;
  return month * 1000000 + day * 10000 + hour * 100 + minute;
}

uint32_t BarTimeOfRangeValue(int64_t value, int period, int year) {
  // Clamping keeps an oversized or negative entry at the end of the range instead of letting it
  // wrap to an unrelated time.
  if (!IsMinuteBarPeriod(period)) return static_cast<uint32_t>(std::clamp<int64_t>(value, 0, UINT32_MAX));
  if (value < 0) return 0;
  return PackMinuteTime(year, static_cast<int>(value / 1000000 % 100), static_cast<int>(value / 10000 % 100),
                        static_cast<int>(value / 100 % 100), static_cast<int>(value % 100));
}

int64_t StepRangeValue(int64_t value, int period, int delta, int year) {
  int64_t seconds = 0;
  if (IsMinuteBarPeriod(period)) {
    static constexpr struct {
      int period, minutes;
    } kMinutes[] = {{kPeriodMin1, 1}, {kPeriodMin5, 5}, {kPeriodMin15, 15}, {kPeriodMin30, 30}, {kPeriodMin60, 60},
                    {kPeriodMin120, 120}};
    // The search cannot miss as long as this table lists the same periods as IsMinuteBarPeriod; a
    // period added there needs a row here, since found is used unchecked.
    const auto found = std::find_if(std::begin(kMinutes), std::end(kMinutes),
                                    [period](const auto& row) { return row.period == period; });
    seconds = CalendarSeconds(year, static_cast<int>(value / 1000000), static_cast<int>(value / 10000 % 100),
                              static_cast<int>(value / 100 % 100), static_cast<int>(value % 100));
    if (seconds < 0) return -1;
    // Calendar arithmetic carries across days and months: 1312350 plus one 15-minute bar is
    // 2010005. A step past New Year loses the year, as the result has no room for it.
    const std::tm t = CalendarParts(seconds + int64_t{delta} * found->minutes * 60);
    return int64_t{t.tm_mon + 1} * 1000000 + t.tm_mday * 10000 + t.tm_hour * 100 + t.tm_min;
  }
  // A month step is 30 days, not a calendar month: 20240131 plus one gives 20240301.
  const int days = period == kPeriodWeek ? 7 : period == kPeriodMonth ? 30 : 1;
  seconds = CalendarSeconds(static_cast<int>(value / 10000), static_cast<int>(value / 100 % 100),
                            static_cast<int>(value % 100), 12, 0);
  if (seconds < 0) return -1;
  const std::tm t = CalendarParts(seconds + int64_t{delta} * days * 86400);
  return int64_t{t.tm_year + 1900} * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

bool FindAreaRange(const KLineBar* bars, int count, uint32_t start, uint32_t end, int& first, int& last) {
  first = last = -1;
  if (!bars || count <= 0 || end < start) return false;
  // Both scans rely on bars in ascending time. When the range falls in a gap the indices cross:
  // with bars at 20240104 and 20240108, asking for 20240105 to 20240107 gives first 1 and last 0,
  // so the result is false.
  for (int i = 0; i < count && first < 0; ++i)
    if (bars[i].time >= start) first = i;
  for (int i = count - 1; i >= 0 && last < 0; --i)
    if (bars[i].time <= end) last = i;
  return first >= 0 && last >= first;
}

void AreaStatTexts::Clear() {
  *this = AreaStatTexts();
  // The reset also sets turnoverEnabled back to true.
  count = "无此时段的数据!";
}

AreaStatResult CalculateAreaStat(const KLineBar* bars, int count, int first, int last,
                                 const FinanceRecord120* finance, int decimals, int unit, AreaStatTexts& out) {
  // An invalid range returns before out is touched, so the earlier texts survive.
  if (!bars || first < 0 || last < first || last >= count) return AreaStatResult::kNoRange;
  out.count = "共" + std::to_string(last - first + 1) + "组数据";

  // The very first bar has no predecessor, so its own open serves as the reference.
  const double prevClose = first > 0 ? bars[first - 1].close : bars[first].open;
  const double open = bars[first].open, close = bars[last].close;
  // low starts at the largest float so that the first bar replaces it.
  double high = 0, low = 3.4028235e38, volume = 0, amount = 0;
  for (int i = first; i <= last; ++i) {
    high = std::max<double>(high, bars[i].high);
    low = std::min<double>(low, bars[i].low);
    volume += bars[i].volume;
    amount += bars[i].amount;
  }
  const double change = close - prevClose;
  out.prevClose = FormatScaled(prevClose, 1, decimals);
  out.open = FormatScaled(open, 1, decimals);
  out.high = FormatScaled(high, 1, decimals);
  out.low = FormatScaled(low, 1, decimals);
  out.close = FormatScaled(close, 1, decimals);
  out.change = FormatScaled(change, 1, decimals);
  out.volume = Printf("%.0lf", volume);
  out.amount = Printf("%.0lf", amount);
  // Each ratio is 0 when its own divisor is 0.
  out.changePercent = FormatScaled(prevClose != 0 ? change * 100 / prevClose : 0, 1, decimals) + "%";
  // Amplitude is measured against the low, not the previous close: 11 over 10 gives 10%.
  out.amplitude = FormatScaled(low != 0 ? (high - low) * 100 / low : 0, 1, decimals) + "%";

  // Only the turnover rate needs the finance record (its tradable shares).
  const double shares = finance ? finance->tradableShares : 0;  // in 10^4 shares
  out.turnoverEnabled = std::fabs(shares) > 0.000001;
  out.turnover.clear();
  // The record counts in units of 10^4 shares, hence the division by 10000. A volume of 50000 with
  // unit 100 and 20000 tradable units gives 5000000 / 20000 / 10000 * 100, shown as "2.50%".
  if (out.turnoverEnabled)
    out.turnover = Printf("%.2f", volume * (unit == 0 ? 1 : unit) / shares / 10000 * 100) + "%";
  return finance ? AreaStatResult::kDone : AreaStatResult::kNoFinance;
}

}  // namespace selection
