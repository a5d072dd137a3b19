// The arithmetic the tick, minute and bar detail tables, the price-panel
// tick lists and the quote board share: who started a trade (the
// trade-side estimate), the texts of volumes, amounts and futures trades,
// and the calendar rules that fold quote pushes into bars. Free of Qt so
// that the tests drive it headless.
#pragma once

#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/MarketRecords.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// Zero or a tiny positive value: the mark of a missing price or volume.
inline bool IsBlank(double v) { return std::fabs(v - 0.000001) <= 0.000001; }
inline bool IsBlankF(float v) { return std::fabs(v - 0.000001f) <= 0.000001f; }

// How much of trade i was started by a buyer (positive) or a seller
// (negative), judged from the best bid and ask before it; average is the
// trade's average price (0 when the volume did not grow). The first trade
// compares its price with prevClose.
double EstimateActiveVolume(const TickRecord26* ticks, int i, double prevClose, double& average);
// The same rule in single precision; it tests the spread before the volume.
float EstimateActiveVolumeF(const TickRecord26* ticks, int i, float prevClose, float& average);

// A pseudo trade from a quote: cumulative volume, amount and count, the
// best bid and ask.
TickRecord26 TickFromQuote(const QuoteRecord129& quote);

// "+N B" for an estimate of 0 or more, "-N S" below 0.
std::string SidedVolumeText(int hands, double estimate);
// The number of trades between two cumulative counts, "%d" of their
// difference. A count that went backwards (a server that started its count
// again, or counts from two sources that disagree) gives no number of
// trades: the empty mark.
std::string TradeCountText(std::int64_t before, std::int64_t now);
// An amount in ten thousands: "%d" from 1 000 000 on, else "%.2f".
std::string TenThousandsText(double amount);
// "%02d:%02d" of minutes after midnight; the empty mark for a negative time.
std::string ClockText(int minutes);

// The kind of a futures trade from its hands f, the open-interest change
// e and the previous and this price.
std::string FuturesNature(int hands, int interestChange, double previous, double price);
// The open interest a futures quote or tick carries in its low 30 bits.
inline std::int32_t OpenInterest(std::int32_t count) { return count & 0x3FFFFFFF; }

// Day of the week of a local time, 1 Sunday to 7 Saturday; 0 when it
// cannot be converted.
int WeekdayOfTime(std::time_t time);
// Local noon of a yyyymmdd date; -1 when it is no date.
std::time_t TimeOfDate(std::int32_t date);

// K-line periods of the bar table.
enum : std::uint8_t {
  kBarDay = 1, kBarWeek = 2, kBarMonth = 4, kBarMin1 = 7, kBarMin5 = 8, kBarMin15 = 16, kBarMin30 = 32,
  kBarMin60 = 64, kBarMin120 = 128,
};
bool IsMinutePeriod(std::uint8_t period);
// Bar times: yyyymmdd for day, week and month bars, the packed minute time
// for the minute periods.
std::int32_t DateOfBarTime(std::uint32_t time, std::uint8_t period);
// The bar time of a push: the trading date, or for the minute periods that
// date with the clock time (minutes after midnight) of the period's end.
std::uint32_t BarTimeOf(std::int32_t tradeDate, int clockMinutes, std::uint8_t period);
// Whether a push at time b still belongs to the bar of time a.
bool IsSameBar(std::uint32_t a, std::uint32_t b, std::uint8_t period);
// The time cell of a bar row.
std::string BarTimeText(std::uint32_t time, std::uint8_t period);

// The first entry of an HQ_REALTIME reply that carries the key; false when
// none does within the packet's bytes.
bool FindPushEntry(const std::uint8_t* packet, std::size_t length, const StockKey& key, QuotePushEntry& out);
// What a reply brings the tick tables of the key: the first quote of the
// stock in an HQ_REALTIME push, or the day's trades of an HQ_TRACE reply.
enum class TraceReplyKind { kNone, kPush, kTicks };
TraceReplyKind ReadTraceReply(const std::uint8_t* packet, std::size_t length, const StockKey& key,
                              QuotePushEntry& push, std::vector<TickRecord26>& ticks);
// Records of a reply for the key: the 16-bit count at countOffset, the
// records right after it, as many as the packet holds. False for another
// key or a negative count.
template <typename Record>
bool ReadKeyedRecords(const std::uint8_t* packet, std::size_t length, const StockKey& key, std::size_t countOffset,
                      std::vector<Record>& out);
