/*
 * Keeps the price bars of one period in ascending time order, with a price-adjusted copy and a
 * flag byte for each bar. Bars come in bulk through MergeBars or quote by quote through
 * UpdateFromQuote; both change the raw bars and end in SetAdjustMode, which rebuilds the adjusted
 * copy and the ex-rights marks. Readers get one of the two copies from GetBars, while searches run
 * on the raw bars. m_Baseline ties the two inputs together: it holds the day totals already
 * counted, so a cumulative quote adds only its new part. When bars are added or removed,
 * RecreateFlags must run before SetAdjustMode, because it wipes the marks the latter sets.
 */
#include "quillon/market/model/KLineBarSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "quillon/market/model/MarketTable.h"
#include "quillon/market/records/TradingCalendar.h"

namespace {

// Days from a fixed origin to the date yyyymmdd.
int DayNumber(int32_t date) {
  const int year = date / 10000;
  const int month = date / 100 % 100;
  const int day = date % 100;
  if (year < 1980) return day;
  // Packs the date as years since 1980, month and day: 20240315 becomes 44 << 16 | 3 << 8 | 15.
  return DaysSince1980(static_cast<uint32_t>((year - 1980) << 16 | month << 8 | day));
}

int32_t AddDays(int32_t date, int days) {
  const std::optional<std::time_t> t = MakeTimeFromDate(date);
  // A date that cannot be converted comes back unchanged.
  if (!t) return date;
  // Noon keeps the step clear of daylight-saving shifts.
  return TimeToDate(*t + 12 * 3600 + static_cast<std::time_t>(days) * 86400);
}

// 1 Sunday ... 7 Saturday.
int WeekdayNumber(int32_t date) { return GetDayOfWeek(date) + 1; }

// Volume and amount are left alone; callers that adjust volume divide it by the factor themselves.
void ScalePrices(KLineBar& bar, float f) {
  bar.open = bar.open * f;
  bar.high = bar.high * f;
  bar.low = bar.low * f;
  bar.close = bar.close * f;
}

// The record carries the ex-rights week and month in two parts, since one bar mixes prices from
// both sides of the date. The part before is on the old price basis, the part after on the new
// one.
const PartialBarBefore& BeforePart(const ExRightsRecord168& r, bool month) {
  return month ? r.monthBefore : r.weekBefore;
}
const PartialBarAfter& AfterPart(const ExRightsRecord168& r, bool month) {
  return month ? r.monthAfter : r.weekAfter;
}

int32_t InfoDate(const InfoIndexEntry& entry) { return TimeToDate(entry.time); }

}  // namespace

// The period, the adjust mode and the volume unit stay, so the series can be filled again with the
// same settings.
void KLineBarSeries::Clear() {
  m_RawBars.clear();
  m_AdjustedBars.clear();
  m_Flags.clear();
  m_InfoEntries.clear();
  m_ExRights.clear();
  m_Baseline = DayTotals{};
}

bool KLineBarSeries::IsMinutePeriod() const {
  return m_byPeriod == kPeriodMin1 || m_byPeriod == kPeriodMin5 || m_byPeriod == kPeriodMin15 ||
         m_byPeriod == kPeriodMin30 || m_byPeriod == kPeriodMin60 || m_byPeriod == kPeriodMin120;
}

// Minute bars pack date and clock into their time; the times of longer bars already are yyyymmdd.
// Code that compares bars with record dates has to go through here unless it handles only day or
// longer bars.
uint32_t KLineBarSeries::BarDate(const KLineBar& bar) const {
  return IsMinutePeriod() ? static_cast<uint32_t>(MinuteTimeDate(bar.time)) : bar.time;
}

// The adjusted copy is handed out only while it matches the raw bars in number, so an index below
// GetCount is valid in either. The pointer does not survive a call that adds, removes or rebuilds
// bars.
const KLineBar* KLineBarSeries::GetBars() const {
  if (m_nAdjustMode != kAdjustNone && m_AdjustedBars.size() == m_RawBars.size() && !m_RawBars.empty()) {
    return m_AdjustedBars.data();
  }
  return m_RawBars.data();
}

const KLineBar* KLineBarSeries::GetBar(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return GetBars() + index;
}

// Changes the raw bar only; the adjusted copy follows at its next rebuild. The caller must keep
// the times ascending, as FindBar depends on them.
void KLineBarSeries::SetBar(int index, const KLineBar& bar) {
  if (index >= 0 && index < GetCount()) m_RawBars[static_cast<size_t>(index)] = bar;
}

// Counts back from the newest bar: with 5 bars, 0 gives index 4 and 4 gives index 0.
int KLineBarSeries::IndexFromEnd(int i) const {
  if (i < 0 || i >= GetCount()) return -1;
  return GetCount() - i - 1;
}

const ExRightsRecord168* KLineBarSeries::GetExRightsRecords(int& count) const {
  count = static_cast<int>(m_ExRights.size());
  return m_ExRights.empty() ? nullptr : m_ExRights.data();
}

const InfoIndexEntry* KLineBarSeries::GetInfoEntries(int& count) const {
  count = static_cast<int>(m_InfoEntries.size());
  return m_InfoEntries.empty() ? nullptr : m_InfoEntries.data();
}

const ExRightsRecord168* KLineBarSeries::FindExRightsRecord(int32_t date) const {
  for (const ExRightsRecord168& record : m_ExRights) {
    if (record.date == date) return &record;
  }
  return nullptr;
}

// Binary search over the raw bars, which must ascend by time. A match means the same period and
// not the same time, but the stored bar may not be later than the one asked for: a week bar dated
// Tuesday is found by Thursday's date, not the reverse.
int KLineBarSeries::FindBar(const KLineBar& bar) const {
  // The bounds are signed so that the search stops once they cross.
  int low = 0;
  int high = GetCount() - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const uint32_t stored = m_RawBars[static_cast<size_t>(middle)].time;
    if (IsSamePeriod(stored, bar.time)) return middle;
    if (bar.time < stored) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return -1;
}

int KLineBarSeries::FindBarByTime(uint32_t time) const {
  // Zero and times with the top bit set are refused before any search.
  if (static_cast<int32_t>(time) <= 0) return -1;
  KLineBar bar{};
  bar.time = time;
  return FindBar(bar);
}

// The result is signed: 0 for the same bar, 1 when b's bar directly follows a's.
int KLineBarSeries::CountBarsBetween(uint32_t a, uint32_t b) const {
  const int ia = FindBarByTime(a);
  const int ib = FindBarByTime(b);
  if (ia < 0 || ib < 0) return -1;
  return ib - ia;
}

// n may be negative to step back. The 64-bit result keeps -1 apart from every 32-bit bar time.
int64_t KLineBarSeries::TimeAfter(uint32_t time, int n) const {
  const int index = FindBarByTime(time);
  if (index < 0 || index + n < 0 || index + n >= GetCount()) return -1;
  return m_RawBars[static_cast<size_t>(index + n)].time;
}

// The order of the arguments matters: a later than b is never the same period.
bool KLineBarSeries::IsSamePeriod(uint32_t a, uint32_t b) const {
  if (b < a) return false;
  switch (m_byPeriod) {
    case kPeriodDay:
      return a == b;
    case kPeriodWeek:
      // Weeks begin on Sunday. With b a Wednesday (number 4), the Sunday before is 3 days away and
      // belongs to the week, while the Saturday before is 4 days away and does not.
      return DayNumber(static_cast<int32_t>(b)) - DayNumber(static_cast<int32_t>(a)) <
             WeekdayNumber(static_cast<int32_t>(b));
    case kPeriodMonth:
      return a / 100 == b / 100;
    default:
      return IsMinutePeriod() && a == b;
  }
}

uint32_t KLineBarSeries::MakeBarTime(int minuteIndex, const MarketTable& market) const {
  const int32_t date = market.GetHead().tradeDate;
  if (!IsMinutePeriod()) return static_cast<uint32_t>(date);
  // The period's end comes as minutes of the day and is split into hour and minute: 570 becomes 9
  // and 30.
  const int end = market.PeriodEndTime(minuteIndex, m_byPeriod);
  return PackMinuteTime(date / 10000, date / 100 % 100, date % 100, end / 60, end % 60);
}

double KLineBarSeries::GetExRightsFactor(const ExRightsRecord168& record) const {
  if (m_nAdjustMode != kAdjustForward && m_nAdjustMode != kAdjustBackward) return 1;
  // A share sum of -10000 is -10 after scaling, which would make the divisor below zero, as would
  // a closing price of 0. Factor 1 leaves the prices as they are.
  if (record.bonusShares + record.rightsShares == -10000 || record.closeBefore == 0) return 1;
  const long double b = record.bonusShares / 1000.0L;
  const long double r = record.rightsShares / 1000.0L;
  const long double d = record.cashDividend / 1000.0L;
  const long double p = record.rightsPrice / 1000.0L;
  const long double c = record.closeBefore / 1000.0L;
  // Share counts and dividend are per ten shares held. A bonus of 10 with a close of 20 and
  // nothing else gives 200 / (20 x 20) = 0.5 for earlier prices; backward adjustment uses the
  // inverse, 2, for later ones.
  const long double f = (r * p + c * 10 - d) / (c * (r + (b + 10)));
  return static_cast<double>(m_nAdjustMode == kAdjustForward ? f : 1 / f);
}

// Also serves as the refresh after each change: the other methods call it with the current mode
// once the raw bars or records have changed.
void KLineBarSeries::SetAdjustMode(int mode) {
  m_nAdjustMode = mode;
  if (mode != kAdjustNone) {
    if (m_AdjustedBars.size() != m_RawBars.size()) m_AdjustedBars.resize(m_RawBars.size());
    RebuildAdjusted();
  }
  MarkExRights();
}

void KLineBarSeries::RebuildAdjusted() {
  // Starts again from the raw bars each time, so that no factor is applied twice.
  m_AdjustedBars = m_RawBars;
  if (m_nAdjustMode == kAdjustForward) AdjustForward();
  if (m_nAdjustMode == kAdjustBackward) AdjustBackward();
}

// Each record scales all bars before its date, so the factors multiply up: a bar older than two
// records with 0.5 and 0.8 ends at 0.4 of its raw price.
void KLineBarSeries::AdjustForward() {
  std::vector<KLineBar>& bars = m_AdjustedBars;
  for (size_t r = 0; r < m_ExRights.size(); ++r) {
    if (m_byPeriod == kPeriodWeek || m_byPeriod == kPeriodMonth) {
      ForwardLong(r, m_byPeriod == kPeriodMonth);
      continue;
    }
    const ExRightsRecord168& record = m_ExRights[r];
    const float f = static_cast<float>(GetExRightsFactor(record));
    for (KLineBar& bar : bars) {
      // Bars ascend by time, so no later bar can lie before the record's date either.
      if (static_cast<int32_t>(BarDate(bar)) >= record.date) break;
      ScalePrices(bar, f);
    }
  }
}

// Forward adjustment of week (month) bars for record r; r moves on past
// the later records of the same week that were consumed.
void KLineBarSeries::ForwardLong(size_t& r, bool month) {
  std::vector<KLineBar>& bars = m_AdjustedBars;
  const ExRightsRecord168& record = m_ExRights[r];
  const float f = static_cast<float>(GetExRightsFactor(record));
  size_t i = 0;
  // Bars dated before the record lie wholly on the old price basis and take the plain factor. The
  // loop stops at the first bar that may contain the ex-rights date.
  for (; i < bars.size() && static_cast<int32_t>(bars[i].time) < record.date; ++i) {
    ScalePrices(bars[i], f);
    if (month) bars[i].volume = bars[i].volume / f;
  }
  if (i == bars.size()) return;
  KLineBar& bar = bars[i];
  const int32_t barDate = static_cast<int32_t>(bar.time);
  // First day of the bar's period: 20240318 gives 20240301 for a month. For a week it steps back
  // to Monday, so a Wednesday (number 4) goes back 2 days.
  const int32_t start = month ? barDate / 100 * 100 + 1 : AddDays(barDate, -(WeekdayNumber(barDate) - 2));
  const PartialBarBefore& before = BeforePart(record, month);
  // If the record falls before this bar's period, the bar is already on the new basis and must not
  // be scaled.
  if (record.date < start || !before.present) return;
  // The bar is built anew from the record's parts, because one factor cannot fit a bar that mixes
  // both bases. The old part is scaled here; the part after the date joins unscaled. Volume is
  // divided by the factor, so 0.5 doubles the old shares.
  bar.open = before.open * f;
  bar.high = before.high * f;
  bar.low = before.low * f;
  bar.close = before.close * f;
  bar.volume = before.volume / f / m_fVolumeUnit;
  const PartialBarAfter& after = AfterPart(record, month);
  if (after.present) {
    bar.close = after.close;
    bar.high = std::max(bar.high, after.high);
    bar.low = std::min(bar.low, after.low);
    bar.volume += after.volume / m_fVolumeUnit;
  }
  // A further record in the same period has to work on the bar just rebuilt, since handling it
  // separately would build that bar anew from its own parts and lose this result. Raising r here
  // makes the loop in AdjustForward go on after the consumed records.
  while (r + 1 < m_ExRights.size() &&
         IsSamePeriod(static_cast<uint32_t>(m_ExRights[r].date), static_cast<uint32_t>(m_ExRights[r + 1].date))) {
    ++r;
    const ExRightsRecord168& next = m_ExRights[r];
    const float h = static_cast<float>(GetExRightsFactor(next));
    size_t j = 0;
    for (; j < bars.size() && static_cast<int32_t>(bars[j].time) < next.date; ++j) {
      ScalePrices(bars[j], h);
      bars[j].volume = bars[j].volume / h;
    }
    const PartialBarAfter& nextAfter = AfterPart(next, month);
    if (nextAfter.present && j < bars.size()) {
      KLineBar& b = bars[j];
      b.open = b.open * h;
      b.close = nextAfter.close;
      b.high = std::max(b.high * h, nextAfter.high);
      b.low = std::min(b.low * h, nextAfter.low);
      b.volume = nextAfter.volume / m_fVolumeUnit + b.volume / h;
    }
  }
}

void KLineBarSeries::AdjustBackward() {
  std::vector<KLineBar>& bars = m_AdjustedBars;
  // Goes from the newest record to the oldest, testing before the decrement because the index is
  // unsigned. BackwardLong may lower k further for the records it consumes.
  for (size_t k = m_ExRights.size(); k-- > 0;) {
    if (m_byPeriod == kPeriodWeek || m_byPeriod == kPeriodMonth) {
      BackwardLong(k, m_byPeriod == kPeriodMonth);
      continue;
    }
    const ExRightsRecord168& record = m_ExRights[k];
    const float g = static_cast<float>(GetExRightsFactor(record));
    for (size_t i = bars.size(); i-- > 0;) {
      // Walking back from the newest bar, the first one before the record's date ends the work for
      // this record.
      if (static_cast<int32_t>(BarDate(bars[i])) < record.date) break;
      ScalePrices(bars[i], g);
    }
  }
}

// Backward adjustment of week (month) bars for record r; r moves back past
// the earlier records of the same week that were consumed.
void KLineBarSeries::BackwardLong(size_t& r, bool month) {
  std::vector<KLineBar>& bars = m_AdjustedBars;
  const ExRightsRecord168& record = m_ExRights[r];
  const uint32_t date = static_cast<uint32_t>(record.date);
  const float g = static_cast<float>(GetExRightsFactor(record));
  size_t i = bars.size();
  // Scales the bars of later periods and stops at the bar whose period holds the record's date, or
  // at the first bar not after it.
  while (i > 0 && bars[i - 1].time > date && !IsSamePeriod(date, bars[i - 1].time)) {
    --i;
    ScalePrices(bars[i], g);
    if (month) bars[i].volume = bars[i].volume / g;
  }
  // No bar covers the date's period, so there is no mixed bar to rebuild.
  if (i == 0 || !IsSamePeriod(date, bars[i - 1].time)) return;
  KLineBar& bar = bars[i - 1];
  const PartialBarAfter& after = AfterPart(record, month);
  const PartialBarBefore& before = BeforePart(record, month);
  if (after.present) {
    // Backward adjustment keeps the old basis, so here the part after the date is scaled and the
    // part before it joins as it is, the mirror of ForwardLong.
    bar.close = after.close * g;
    bar.high = after.high * g;
    bar.low = after.low * g;
    bar.volume = after.volume / m_fVolumeUnit / g;
  }
  if (before.present) {
    bar.high = std::max(before.high, bar.high);
    bar.low = std::min(before.low, bar.low);
    if (after.present) {
      bar.volume += before.volume / m_fVolumeUnit;
    } else {
      bar.volume = before.volume / m_fVolumeUnit;
    }
  }
  while (r > 0 && IsSamePeriod(static_cast<uint32_t>(m_ExRights[r - 1].date), static_cast<uint32_t>(m_ExRights[r].date))) {
    --r;
    const ExRightsRecord168& prev = m_ExRights[r];
    const float h = static_cast<float>(GetExRightsFactor(prev));
    const PartialBarBefore& prevBefore = BeforePart(prev, month);
    if (!prevBefore.present) continue;
    bar.close = bar.close * h;
    bar.high = std::max(bar.high * h, prevBefore.high);
    bar.low = std::min(bar.low * h, prevBefore.low);
    bar.volume = prevBefore.volume / m_fVolumeUnit + bar.volume * h;
  }
}

void KLineBarSeries::MarkExRights() {
  // Flags that do not cover all bars are left untouched; RecreateFlags gives them their size.
  if (m_Flags.size() < m_RawBars.size() + 1) return;
  const size_t count = m_RawBars.size();
  // Marks of records that were replaced go; information marks stay.
  for (uint8_t& flag : m_Flags) flag &= static_cast<uint8_t>(~kFlagExRights);
  if (m_byPeriod == kPeriodDay) {
    for (const ExRightsRecord168& record : m_ExRights) {
      // Day bars are marked only on the exact date, so a record on a day without a bar leaves no
      // mark.
      const int index = FindBarByTime(static_cast<uint32_t>(record.date));
      if (index >= 0) m_Flags[static_cast<size_t>(index)] |= kFlagExRights;
    }
    return;
  }
  size_t from = 0;
  // In other periods the first bar on or after the date is marked. Records must ascend by date,
  // since the search goes on from the last hit; two records that reach the same bar simply mark it
  // twice. Once one record lies beyond the last bar, later ones do too.
  for (const ExRightsRecord168& record : m_ExRights) {
    size_t i = from;
    while (i < count && static_cast<int32_t>(BarDate(m_RawBars[i])) < record.date) ++i;
    if (i == count) break;
    m_Flags[i] |= kFlagExRights;
    from = i;
  }
}

// Clears every mark but sets only the information marks again, so callers must follow with
// MarkExRights or SetAdjustMode.
void KLineBarSeries::RecreateFlags() {
  m_Flags.assign(m_RawBars.size() + 1, 0);
  MarkInfoBars();
}

void KLineBarSeries::MarkInfoBars() {
  if (m_RawBars.empty() || m_Flags.size() < m_RawBars.size() + 1) return;
  const size_t count = m_RawBars.size();
  size_t last = 0;
  int32_t previousDate = -1;
  for (const InfoIndexEntry& entry : m_InfoEntries) {
    const int32_t date = InfoDate(entry);
    // Entries ascend by time, so those of one date stand together and need one search. For the
    // same reason the next search can start at the last marked bar.
    if (date == previousDate) continue;
    previousDate = date;
    size_t hit = count;
    for (size_t i = last; i < count; ++i) {
      if (static_cast<int32_t>(BarDate(m_RawBars[i])) == date) {
        hit = i;
        break;
      }
    }
    if (hit == count) {
      // The nearest bar: walk on while the distance does not grow.
      hit = last;
      int64_t distance = std::llabs(static_cast<int64_t>(BarDate(m_RawBars[last])) - date);
      while (hit + 1 < count) {
        const int64_t next = std::llabs(static_cast<int64_t>(BarDate(m_RawBars[hit + 1])) - date);
        // An equal distance still moves on, so a tie goes to the later bar: an entry of 20240106
        // between bars of 20240104 and 20240108 marks the second.
        if (next > distance) break;
        distance = next;
        ++hit;
      }
    }
    m_Flags[hit] |= kFlagInfo;
    last = hit;
  }
}

void KLineBarSeries::SetExRightsRecords(const ExRightsRecord168* records, int n) {
  // An empty answer keeps the records already held; otherwise the new list replaces them whole, in
  // the order given.
  if (n <= 0 || records == nullptr) return;
  m_ExRights.assign(records, records + n);
  SetAdjustMode(m_nAdjustMode);
}

bool KLineBarSeries::AddInfoEntries(const InfoIndexEntry* entries, int n) {
  if (n <= 0 || entries == nullptr) return false;
  // New entries stand first, so the duplicate check below meets them before the kept ones.
  std::vector<InfoIndexEntry> merged(entries, entries + n);
  merged.insert(merged.end(), m_InfoEntries.begin(), m_InfoEntries.end());
  // A later entry with an id already seen goes, so a new entry replaces a
  // kept one.
  std::vector<InfoIndexEntry> unique;
  unique.reserve(merged.size());
  for (const InfoIndexEntry& entry : merged) {
    const bool seen = std::any_of(unique.begin(), unique.end(),
                                  [&](const InfoIndexEntry& kept) { return kept.id == entry.id; });
    if (!seen) unique.push_back(entry);
  }
  // MarkInfoBars needs ascending times. The stable sort leaves new entries before kept ones of the
  // same time.
  std::stable_sort(unique.begin(), unique.end(),
                   [](const InfoIndexEntry& a, const InfoIndexEntry& b) { return a.time < b.time; });
  m_InfoEntries = std::move(unique);
  RecreateFlags();
  MarkExRights();
  return !m_InfoEntries.empty();
}

// Only the close widens the range, since the high and low of a quote cover the whole day and not
// this bar. Volume and amount must be increments, and the bar takes the new time, so a week bar
// moves to its latest day.
void KLineBarSeries::AccumulateBar(int index, const KLineBar& bar) {
  if (index < 0 || index >= GetCount()) return;
  KLineBar& stored = m_RawBars[static_cast<size_t>(index)];
  stored.close = bar.close;
  stored.low = std::min(stored.low, bar.close);
  stored.high = std::max(stored.high, bar.close);
  stored.time = bar.time;
  stored.volume += bar.volume;
  stored.amount += bar.amount;
}

void DayTotals::Advance(int32_t day, double dayVolume, double dayAmount, double& addedVolume, double& addedAmount) {
  // On a new date the counted totals start from zero, so the first quote's whole volume is new.
  // Later quotes of that day add the difference: 500 followed by 520 adds 20.
  if (day != date) *this = DayTotals{day, 0, 0};
  // A day's totals never fall: bars that hold more than the quote tells
  // take nothing until the day has traded past it.
  addedVolume = std::max(0.0, dayVolume - volume);
  addedAmount = std::max(0.0, dayAmount - amount);
  volume = dayVolume;
  amount = dayAmount;
}

// Close and time stay those of the newer bar, which ends the joined period.
void KLineBarSeries::TakeOlderBar(KLineBar& newer, const KLineBar& older) {
  newer.open = older.open;
  newer.high = std::max(newer.high, older.high);
  newer.low = std::min(newer.low, older.low);
  newer.volume += older.volume;
  newer.amount += older.amount;
}

bool KLineBarSeries::FoldOpenPeriod(int32_t date, std::vector<KLineBar>& bars, DayTotals& held) const {
  if (date == 0 || bars.empty() || static_cast<int32_t>(bars.back().time) != date) return false;
  // The day's own totals are noted before folding, because afterwards the bar holds the whole
  // period. A bar of 300 up to Wednesday and one of 50 for Thursday become one bar of 350, with 50
  // held for the day.
  held = DayTotals{date, bars.back().volume, bars.back().amount};
  if (bars.size() >= 2 && IsSamePeriod(bars[bars.size() - 2].time, bars.back().time)) {
    TakeOlderBar(bars.back(), bars[bars.size() - 2]);
    bars.erase(bars.end() - 2);
  }
  return true;
}

bool KLineBarSeries::MergeBars(int32_t date, const KLineBar* bars, int n, float unit, bool replace) {
  if (n <= 0 || bars == nullptr) return false;
  std::vector<KLineBar> incoming(bars, bars + n);
  for (KLineBar& bar : incoming) bar.volume = bar.volume / unit;
  const bool longer = m_byPeriod == kPeriodWeek || m_byPeriod == kPeriodMonth;
  // The open week (month) of the answer becomes one bar before it is
  // looked up, so that it replaces the period's bar the series holds.
  DayTotals held;
  // Fewer bars after the call show that the day's bar already contains the earlier days, so they
  // must not be added again below.
  const size_t given = incoming.size();
  const bool holdsDay = longer && FoldOpenPeriod(date, incoming, held);
  const bool folded = incoming.size() < given;
  if (m_RawBars.empty()) {
    // Nothing to find or to merge with: the bars as given, as the merge
    // below leaves them in an empty series.
    m_RawBars = std::move(incoming);
  } else {
    std::vector<KLineBar> added;
    for (size_t k = 0; k < incoming.size(); ++k) {
      const KLineBar& bar = incoming[k];
      const int index = FindBar(bar);
      // New bars are gathered apart, because inserting them during the loop would shift the array
      // being searched. A bar already held is overwritten, except by the first incoming one when
      // replace is false.
      if (index < 0) {
        added.push_back(bar);
      } else if (k > 0 || replace) {
        m_RawBars[static_cast<size_t>(index)] = bar;
      }
    }
    if (!added.empty()) {
      std::vector<KLineBar> merged;
      merged.reserve(m_RawBars.size() + added.size());
      // Both inputs must ascend by time, so the caller has to pass its bars in that order.
      std::merge(m_RawBars.begin(), m_RawBars.end(), added.begin(), added.end(), std::back_inserter(merged),
                 [](const KLineBar& a, const KLineBar& b) { return a.time < b.time; });
      m_RawBars = std::move(merged);
    }
  }
  RecreateFlags();

  if (m_byPeriod == kPeriodDay) {
    m_Baseline = DayTotals{date, 0, 0};
  } else if (IsMinutePeriod()) {
    // The minute bars of the day already hold part of its volume. If they add up to 900 and the
    // next quote tells 950, only 50 goes into a bar.
    m_Baseline = DayTotals{date, 0, 0};
    for (const KLineBar& bar : m_RawBars) {
      if (MinuteTimeDate(bar.time) != date) continue;
      m_Baseline.volume += bar.volume;
      m_Baseline.amount += bar.amount;
    }
  } else if (longer) {
    // Kept because the next line may overwrite the baseline, while the check further down needs
    // the old value.
    const DayTotals before = m_Baseline;
    if (holdsDay) m_Baseline = held;
    if (m_RawBars.size() >= 2 && IsSamePeriod(m_RawBars[m_RawBars.size() - 2].time, m_RawBars.back().time)) {
      // Two bars of one week (month): the newer one stands for the period.
      // It takes the older one's days in when it is the trading day's own
      // bar, unless it holds them already (it exceeds the older one by the
      // day's trading).
      const KLineBar previous = m_RawBars[m_RawBars.size() - 2];
      m_RawBars.erase(m_RawBars.end() - 2);
      KLineBar& last = m_RawBars.back();
      if (static_cast<int32_t>(last.time) == date && !folded) {
        // What the series held of the day before this answer.
        const double dayVolume = before.date == date ? before.volume : 0;
        // With 300 in the older bar and 50 counted for the day, a newer bar of 350 already
        // includes the older days, while one of 50 does not and takes them in. The margin of 1
        // absorbs float rounding. Either way the baseline becomes 350 - 300 = 50.
        if (std::fabs(static_cast<double>(last.volume) - previous.volume - dayVolume) > 1) TakeOlderBar(last, previous);
        m_Baseline = DayTotals{date, static_cast<double>(last.volume) - previous.volume,
                               static_cast<double>(last.amount) - previous.amount};
      }
      RecreateFlags();
    }
  }
  SetAdjustMode(m_nAdjustMode);
  return true;
}

bool KLineBarSeries::UpdateFromQuote(const QuotePushEntry& entry, float unit, const MarketTable& market) {
  const QuoteRecord129& quote = entry.quote;
  // Refused before m_Baseline is touched, so such a quote has no effect on later increments.
  if (entry.minuteIndex < 0 && std::fabs(quote.volume - 0.001) <= 1e-6) return false;
  KLineBar bar{};
  bar.time = MakeBarTime(entry.minuteIndex, market);
  bar.open = quote.open;
  bar.high = quote.high;
  bar.low = quote.low;
  bar.close = quote.last;
  const double volume = static_cast<double>(quote.volume) / unit;
  // A day bar takes the quote's cumulative totals directly. Other periods turn them into
  // increments, and Advance must run just once per quote or the increment would be lost.
  if (m_byPeriod == kPeriodDay) {
    bar.volume = static_cast<float>(volume);
    bar.amount = quote.amount;
  } else {
    double addedVolume = 0;
    double addedAmount = 0;
    m_Baseline.Advance(market.GetHead().tradeDate, volume, quote.amount, addedVolume, addedAmount);
    bar.volume = static_cast<float>(addedVolume);
    bar.amount = static_cast<float>(addedAmount);
  }
  const bool market3 = entry.key.market == 3;
  // For this market the amount field carries the low 30 bits of the trade count, which replaces
  // the stored value instead of adding to it.
  if (market3) bar.amount = static_cast<float>(static_cast<uint32_t>(quote.tradeCount) & 0x3FFFFFFFu);

  const int index = FindBar(bar);
  if (index < 0) {
    // The quote's open, high and low describe the whole day, so a new minute bar starts from the
    // last price alone.
    if (IsMinutePeriod()) bar.open = bar.high = bar.low = quote.last;
    // Inserting after bars of equal or earlier time keeps the order that FindBar needs.
    const auto at = std::upper_bound(m_RawBars.begin(), m_RawBars.end(), bar,
                                     [](const KLineBar& a, const KLineBar& b) { return a.time < b.time; });
    m_RawBars.insert(at, bar);
    RecreateFlags();
  } else if (market3) {
    // The quote's fields stand at any address: compared as a copy.
    const float last = quote.last;
    KLineBar& stored = m_RawBars[static_cast<size_t>(index)];
    stored.close = last;
    stored.low = std::min(stored.low, last);
    stored.high = std::max(stored.high, last);
    stored.time = bar.time;
    stored.amount = bar.amount;
    // A day bar's volume is the day's cumulative volume: it replaces the
    // bar's volume; shorter bars receive the volume since the last quote.
    if (m_byPeriod == kPeriodDay) {
      stored.volume = bar.volume;
    } else {
      stored.volume += bar.volume;
    }
  } else if (m_byPeriod == kPeriodDay) {
    m_RawBars[static_cast<size_t>(index)] = bar;
  } else {
    AccumulateBar(index, bar);
    if (!IsMinutePeriod()) {
      // A week or month bar spans the day's whole range, not only the
      // prices the pushes happened to show.
      KLineBar& stored = m_RawBars[static_cast<size_t>(index)];
      stored.high = std::max(stored.high, bar.high);
      // A low of zero would pull the bar's low down to zero, so it is passed over.
      if (bar.low > 0) stored.low = std::min(stored.low, bar.low);
    }
  }
  SetAdjustMode(m_nAdjustMode);
  return true;
}

// Both ends are included, and a later than b removes nothing. m_Baseline stays as it was.
void KLineBarSeries::RemoveBarsBetween(uint32_t a, uint32_t b) {
  std::erase_if(m_RawBars, [&](const KLineBar& bar) { return a <= bar.time && bar.time <= b; });
  RecreateFlags();
  SetAdjustMode(m_nAdjustMode);
}

// Works on minute bars in the range from first up to but not including end. With ascending times
// it gives the first bar on or after the date, or end if there is none.
int FindBarFromDate(const KLineBar* bars, int first, int end, int32_t date) {
  for (int i = first; i < end; ++i) {
    if (MinuteTimeDate(bars[i].time) >= date) return i;
  }
  return end;
}
