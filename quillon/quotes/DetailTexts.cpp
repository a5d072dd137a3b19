/*
 * Turns raw tick, quote and bar records into the figures and texts of the detail tables, and picks
 * those records out of reply packets. The volume estimate compares the average price of the trades
 * between two ticks with the bid and ask of the earlier one; its sign says which side was active.
 * Bar times come in two forms, a plain yyyymmdd number or a packed minute time, and the period
 * decides which. The packet readers check the length before they read and limit the record count
 * to what the packet holds.
 */
#include "quillon/quotes/DetailTexts.h"

#include "platform/Printf.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/objects/GridColProp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using platform::Printf;

namespace {

// Steps 4 to 6 of the estimate, once the volume grew and the average is known.
template <typename T>
T SideOfAverage(T dv, T bid, T ask, T mid, T average) {
  const T tiny = static_cast<T>(0.000001);
  // A half spread of nearly zero leaves here, which keeps the divisions below away from zero.
  if (std::fabs(ask - mid) <= tiny || std::fabs(bid - mid) <= tiny || std::fabs(average - mid) <= tiny) return 0;
  // A missing side must be settled before the comparisons: with an ask of 0, average >= ask would
  // hold and turn the sign round.
  if (ask - 0 <= tiny) return -dv;
  if (bid - 0 <= tiny) return dv;
  if (average >= ask) return dv;
  if (average <= bid) return -dv;
  // Between the quotes the volume is weighted by the distance from the middle. With bid 10.00, ask
  // 10.02, average 10.015 and dv 100 the result is 100 * 0.005 / 0.01 = 50.
  if (average > mid) return dv * (average - mid) / (ask - mid);
  if (average < mid) return dv * (average - mid) / (mid - bid);
  return 0;
}

// The first tick has no earlier quotes to compare with, so its whole volume takes the sign of the
// price's move from the previous close, and an unchanged price gives 0.
template <typename T>
T FirstTickSide(const TickRecord26& tick, T prevClose, T& average) {
  average = tick.price;
  const T volume = tick.volume;
  if (tick.price > prevClose) return volume;
  if (tick.price < prevClose) return -volume;
  return 0;
}

// The estimate in the precision T; spreadFirst: a spread without a middle
// gives 0 before the volume is looked at.
template <typename T>
T Estimate(const TickRecord26* ticks, int i, T prevClose, T& average, bool spreadFirst) {
  if (i == 0) return FirstTickSide<T>(ticks[0], prevClose, average);
  const TickRecord26& before = ticks[i - 1];
  const TickRecord26& tick = ticks[i];
  // The quotes are those of the tick before, which stood when the new trades were made.
  const T bid = before.extra1.price, ask = before.extra2.price;
  const T mid = bid + (ask - bid) * static_cast<T>(0.5);
  const T tiny = static_cast<T>(0.000001);
  average = 0;
  // The result is 0 for such a spread in either order; only average differs. It stays 0 when this
  // test comes first, and otherwise it is still worked out if the volume grew.
  if (spreadFirst && (std::fabs(ask - mid) <= tiny || std::fabs(bid - mid) <= tiny)) return 0;
  const T dv = static_cast<T>(tick.volume) - static_cast<T>(before.volume);
  // Also guards the division below; a volume that fell back counts as no trade.
  if (dv <= tiny) return 0;
  average = (static_cast<T>(tick.amount) - static_cast<T>(before.amount)) / dv;
  return SideOfAverage(dv, bid, ask, mid, average);
}

}  // namespace

double EstimateActiveVolume(const TickRecord26* ticks, int i, double prevClose, double& average) {
  return Estimate<double>(ticks, i, prevClose, average, false);
}

float EstimateActiveVolumeF(const TickRecord26* ticks, int i, float prevClose, float& average) {
  return Estimate<float>(ticks, i, prevClose, average, true);
}

TickRecord26 TickFromQuote(const QuoteRecord129& quote) {
  // Zeroed first, so a field not copied below is 0 rather than undefined.
  TickRecord26 tick{};
  tick.price = quote.last;
  tick.volume = quote.volume;
  tick.amount = quote.amount;
  tick.extra1.price = quote.bid[0].price;
  tick.extra2.price = quote.ask[0].price;
  tick.count = quote.tradeCount;
  return tick;
}

std::string SidedVolumeText(int hands, double estimate) {
  // The estimate gives only the side, and 0 counts as B: 12 hands with an estimate of -3 give "-12
  // S".
  return estimate >= 0 ? Printf("+%d B", hands) : Printf("-%d S", hands);
}

std::string TradeCountText(std::int64_t before, std::int64_t now) {
  if (now < before) return std::string(kEmptyCellMark);
  return Printf("%lld", static_cast<long long>(now - before));
}

std::string TenThousandsText(double amount) {
  const double a = amount / 10000;
  // From 1000000 on the decimals are cut off, not rounded: 1239999 gives "123", while 56789 gives
  // "5.68".
  return amount >= 1000000 ? Printf("%d", static_cast<int>(a)) : Printf("%.2f", a);
}

std::string ClockText(int minutes) {
  if (minutes < 0) return std::string(kEmptyCellMark);
  return Printf("%02d:%02d", minutes / 60, minutes % 60);
}

std::string FuturesNature(int hands, int interestChange, double previous, double price) {
  const int e = interestChange;
  // The order matters: the two full matches come first, so 0 hands with no change in interest
  // gives the first text. After them an unchanged price falls on the same side as a rise for e >=
  // 0, and as a fall for e < 0.
  if (e == hands) return "双开";
  if (e + hands == 0) return "双平";
  if (e == 0) return previous > price ? "空换" : "多换";
  if (e > 0) return previous <= price ? "多开" : "空开";
  return previous >= price ? "多平" : "空平";
}

std::time_t TimeOfDate(std::int32_t date) {
  if (date <= 0) return -1;
  std::tm parts{};
  parts.tm_year = date / 10000 - 1900;
  parts.tm_mon = date / 100 % 100 - 1;
  parts.tm_mday = date % 100;
  // Noon keeps the date clear of clock changes around midnight, and tm_isdst = -1 lets mktime find
  // out whether summer time applies.
  parts.tm_hour = 12;
  parts.tm_isdst = -1;
  return std::mktime(&parts);
}

int WeekdayOfTime(std::time_t time) {
  std::tm parts{};
  if (time < 0 || !localtime_r(&time, &parts)) return 0;
  // Sunday is 1 and Saturday 7, which leaves 0 free for an invalid time.
  return parts.tm_wday + 1;
}

bool IsMinutePeriod(std::uint8_t period) {
  switch (period) {
    case kBarMin1: case kBarMin5: case kBarMin15: case kBarMin30: case kBarMin60: case kBarMin120: return true;
    default: return false;
  }
}

std::int32_t DateOfBarTime(std::uint32_t time, std::uint8_t period) {
  return IsMinutePeriod(period) ? MinuteTimeDate(time) : static_cast<std::int32_t>(time);
}

std::uint32_t BarTimeOf(std::int32_t tradeDate, int clockMinutes, std::uint8_t period) {
  if (!IsMinutePeriod(period)) return static_cast<std::uint32_t>(tradeDate);
  // For 20240315 and 570 minutes this packs 2024, 3, 15, 9 and 30.
  return PackMinuteTime(tradeDate / 10000, tradeDate / 100 % 100, tradeDate % 100, clockMinutes / 60,
                        clockMinutes % 60);
}

bool IsSameBar(std::uint32_t a, std::uint32_t b, std::uint8_t period) {
  // a is the earlier bar and b the later; the reverse order is never the same bar.
  if (b < a) return false;
  if (period == kBarDay || IsMinutePeriod(period)) return a == b;
  if (period == kBarMonth) {
    const std::uint32_t ya = a / 10000, yb = b / 10000;
    return ya == yb && (a % 10000) / 100 == (b % 10000) / 100;
  }
  if (period != kBarWeek) return false;
  const std::time_t ta = TimeOfDate(static_cast<std::int32_t>(a)), tb = TimeOfDate(static_cast<std::int32_t>(b));
  if (ta < 0 || tb < 0) return false;
  // Noon to noon: whole days, also across a change of summer time.
  const long days = std::lround(std::difftime(tb, ta) / 86400.0);
  // Weeks start on Sunday. If b is a Wednesday, its weekday is 4: the Sunday before is 3 days back
  // and shares the bar, the Saturday before is 4 days back and does not.
  return days < WeekdayOfTime(tb);
}

std::string BarTimeText(std::uint32_t time, std::uint8_t period) {
  if (period == kBarDay || period == kBarWeek || period == kBarMonth) return Printf("%08d", static_cast<int>(time));
  // From the top, the packed time holds the year, 4 bits of month, 5 of day, 5 of hour and 6 of
  // minute.
  return Printf("%04d/%02d/%02d:%02d:%02d", static_cast<int>(time >> 20), static_cast<int>((time >> 16) & 15),
                static_cast<int>((time >> 11) & 31), static_cast<int>((time >> 6) & 31), static_cast<int>(time & 63));
}

bool FindPushEntry(const std::uint8_t* packet, std::size_t length, const StockKey& key, QuotePushEntry& out) {
  if (!packet || length < kRealtimeEntryOffset) return false;
  const int count = ReadAt<std::int16_t>(packet, kRealtimeCountOffset);
  const std::size_t held = (length - kRealtimeEntryOffset) / sizeof(QuotePushEntry);
  // A negative count reads as none, and a count larger than the packet is cut to the whole entries
  // held. Without a match out is left untouched.
  const std::size_t n = count < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(count), held);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t at = kRealtimeEntryOffset + i * sizeof(QuotePushEntry);
    if (!StockKey::IsEqual(ReadAt<StockKey>(packet, at + offsetof(QuotePushEntry, key)), key)) continue;
    out = ReadAt<QuotePushEntry>(packet, at);
    return true;
  }
  return false;
}

TraceReplyKind ReadTraceReply(const std::uint8_t* packet, std::size_t length, const StockKey& key,
                              QuotePushEntry& push, std::vector<TickRecord26>& ticks) {
  // The type takes bytes 2 and 3, so four bytes are the least that can be read.
  if (!packet || length < 4) return TraceReplyKind::kNone;
  const std::uint16_t type = ReadAt<std::uint16_t>(packet, 2);
  if (type == HQ_REALTIME)
    return FindPushEntry(packet, length, key, push) ? TraceReplyKind::kPush : TraceReplyKind::kNone;
  if (type == HQ_TRACE && ReadKeyedRecords(packet, length, key, 14, ticks)) return TraceReplyKind::kTicks;
  return TraceReplyKind::kNone;
}

template <typename Record>
bool ReadKeyedRecords(const std::uint8_t* packet, std::size_t length, const StockKey& key, std::size_t countOffset,
                      std::vector<Record>& out) {
  // The records follow directly after the two-byte count: with the count at 14 they start at 16.
  const std::size_t first = countOffset + 2;
  if (!packet || length < first || !StockKey::IsEqual(ReadAt<StockKey>(packet, 4), key)) return false;
  const int count = ReadAt<std::int16_t>(packet, countOffset);
  if (count < 0) return false;
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), (length - first) / sizeof(Record));
  // Replaces what out held; a matching reply with no records empties it and still returns true.
  out.resize(n);
  if (n > 0) std::memcpy(out.data(), packet + first, n * sizeof(Record));
  return true;
}

// The template's body is in this source file, so each record type used elsewhere needs an
// instantiation here to link.
template bool ReadKeyedRecords(const std::uint8_t*, std::size_t, const StockKey&, std::size_t,
                               std::vector<TickRecord26>&);
template bool ReadKeyedRecords(const std::uint8_t*, std::size_t, const StockKey&, std::size_t, std::vector<KLineBar>&);
