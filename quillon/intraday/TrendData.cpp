/*
 * Reads minute replies into per-day series, keeps today's series current from pushed quotes and
 * builds the matching requests. A parsed MinuteReply points into the packet instead of copying it,
 * so the packet must stay alive until FillDay is done. Replies and quotes carry running totals,
 * which are stored as per-minute differences; for day 0, FillDay leaves the last totals in
 * lastVolume and lastAmount, and ApplyQuote continues from them. The days must be sized by Reset
 * and SetDayCount first, since filling never lengthens a series.
 */
#include "quillon/intraday/TrendData.h"

#include <algorithm>

#include "quillon/market/records/QuoteRequests.h"

void TrendDay::Clear(int minutes) {
  date = 0;
  refPrice = 0;
  const size_t n = static_cast<size_t>(std::max(minutes, 0));
  // Assign sets the length and zeroes the old values in one step; a negative minute count gives
  // empty series.
  for (Series* series : {&price, &volume, &amount, &buy, &sell}) series->assign(n, 0.0);
}

// The index is not checked here: it must be below the count that TakeRecords accepted.
MinuteRecord28 MinuteReply::Record(int i) const {
  return ReadAt<MinuteRecord28>(records, static_cast<size_t>(i) * sizeof(MinuteRecord28));
}

namespace {

bool TakeRecords(const std::uint8_t* packet, std::size_t length, std::size_t first, int count, MinuteReply& out) {
  // The length is compared with the offset first, because the unsigned subtraction would wrap.
  // Dividing the remaining bytes avoids overflow from a large count; bytes for two and a half
  // records allow a count of 2 but not 3.
  if (count < 0 || length < first || (length - first) / sizeof(MinuteRecord28) < static_cast<size_t>(count))
    return false;
  out.count = count;
  out.records = packet + first;
  return true;
}

// The serial and type every request starts with.
std::vector<std::uint8_t> RequestHead(std::uint16_t serial, std::uint16_t type) {
  std::vector<std::uint8_t> out;
  AppendValue(out, serial);
  AppendValue(out, type);
  return out;
}

}  // namespace

bool ParseMinuteReply(const std::uint8_t* packet, std::size_t length, MinuteReply& out) {
  if (!packet || length < sizeof(SeriesReplyHead)) return false;
  const SeriesReplyHead head = ReadAt<SeriesReplyHead>(packet, 0);
  out.key = head.key;
  // The key is already written when this fails, so out is usable only after a true result.
  return TakeRecords(packet, length, sizeof(SeriesReplyHead), head.count, out);
}

bool ParseHisMinuteReply(const std::uint8_t* packet, std::size_t length, MinuteReply& out) {
  if (!packet || length < sizeof(HisMinuteHead)) return false;
  const HisMinuteHead head = ReadAt<HisMinuteHead>(packet, 0);
  out.key = head.key;
  out.date = head.date;
  out.daysBack = head.daysBack;
  // The previous close and the volume base sit in the head's spare bytes.
  out.prevClose = ReadAt<float>(packet, 22);
  out.volumeBase = ReadAt<float>(packet, 26);
  return TakeRecords(packet, length, sizeof(HisMinuteHead), head.count, out);
}

std::vector<std::uint8_t> BuildMinuteRequest(const StockKey& key) {
  std::vector<std::uint8_t> out = RequestHead(0, HQ_MINUTE);
  AppendValue(out, key);
  // Pads the request with zeros to its fixed length of 18 bytes.
  out.resize(18, 0);
  return out;
}

std::vector<std::uint8_t> BuildHisMinuteRequest(const StockKey& key, std::int32_t wantedDate, int daysBack,
                                                std::int32_t storedDate) {
  std::vector<std::uint8_t> out = RequestHead(0, HQ_HISMINUTE);
  AppendValue(out, key);
  AppendValue(out, wantedDate);
  // Sent in two bytes, so daysBack has to lie between 0 and 65535.
  AppendValue(out, static_cast<std::uint16_t>(daysBack));
  AppendValue(out, storedDate);
  return out;
}

std::vector<std::uint8_t> BuildInfoIndexRequest(std::uint8_t vendor, std::uint8_t kind, const StockKey& key,
                                                std::int32_t date) {
  InfoRequest22 request = MakeInfoRequest(HQ_INFO_INDEX, vendor, kind, key, date, date);
  request.head.serial = 1;
  return RequestBytes(request);
}

void TrendData::Reset(int minutesPerDay) {
  minutesPerDay_ = std::max(minutesPerDay, 0);
  for (TrendDay& day : days_) day.Clear(minutesPerDay_);
  minuteCount = 0;
  // With the totals at zero, the first quote after a reset counts its whole running volume as
  // traded, unless FillDay sets them before it.
  lastVolume = lastAmount = cumulativeAmount = 0;
}

void TrendData::SetDayCount(int n) {
  if (n < 0) return;
  // Days are added one by one so that each is sized by Clear; the resize below then only trims.
  // Days already held keep their data.
  while (static_cast<int>(days_.size()) < n) {
    days_.emplace_back();
    days_.back().Clear(minutesPerDay_);
  }
  days_.resize(static_cast<size_t>(n));
}

// An index outside the days held gives null, which FillDay and ApplyQuote treat as nothing to do.
TrendDay* TrendData::Day(int day) {
  return day >= 0 && day < GetDayCount() ? &days_[static_cast<size_t>(day)] : nullptr;
}

const TrendDay* TrendData::Day(int day) const {
  return day >= 0 && day < GetDayCount() ? &days_[static_cast<size_t>(day)] : nullptr;
}

void TrendData::FillDay(int day, const MinuteReply& reply, int count) {
  TrendDay* target = Day(day);
  if (!target) return;
  const int n = std::min({count, reply.count, static_cast<int>(target->price.size())});
  // Buy and sell volumes are stored only when both series are long enough.
  const bool flows = static_cast<int>(target->buy.size()) >= n && static_cast<int>(target->sell.size()) >= n;
  double volume = 0, amount = 0;
  for (int i = 0; i < n; ++i) {
    const MinuteRecord28 r = reply.Record(i);
    const size_t at = static_cast<size_t>(i);
    // An empty minute gets 0 and leaves the running total alone, so the next one takes the whole
    // difference: totals of 100, empty, 250 become 100, 0, 150.
    target->volume[at] = 0;
    if (!IsEmptyFloat(r.volume)) {
      target->volume[at] = r.volume - volume;
      volume = r.volume;
    }
    if (!IsEmptyFloat(r.price)) {
      target->price[at] = r.price;
      target->amount[at] = r.amount - amount;
      amount = r.amount;
    } else {
      // A minute without a price repeats the one before it, and minute 0 takes refPrice, which
      // must therefore be set before the call.
      target->price[at] = i == 0 ? target->refPrice : target->price[at - 1];
      target->amount[at] = 0;
    }
    if (flows) {
      target->buy[at] = r.bidVolume;
      target->sell[at] = r.askVolume;
    }
  }
  // Only today goes on receiving quotes, so older days must not disturb these totals.
  if (day == 0) {
    lastVolume = volume;
    lastAmount = amount;
  }
}

void TrendData::ApplyQuote(const QuoteRecord129& quote, int minute) {
  TrendDay* today = Day(0);
  if (!today || minute < 0 || minute >= static_cast<int>(today->price.size())) return;
  const size_t a = static_cast<size_t>(minute);
  // Minutes skipped since the last one held take its price and no trade: with minuteCount 5 and
  // minute 8, minutes 5 to 7 repeat minute 4. minuteCount is not advanced here; if the caller left
  // it behind, a later quote would overwrite minutes already filled.
  if (minuteCount > 0) {
    const double carried = today->price[static_cast<size_t>(minuteCount - 1)];
    for (size_t g = static_cast<size_t>(minuteCount); g < a; ++g) {
      today->price[g] = carried;
      today->volume[g] = 0;
      today->amount[g] = 0;
    }
  }
  // The gap stays filled but the totals are untouched, so the next priced quote includes this
  // one's volume.
  if (IsEmptyFloat(quote.last)) return;
  today->price[a] = quote.last;
  // A cumulative volume below the last one means the peer's counters
  // started again: the push becomes the new base and adds no volume.
  const bool reset = quote.volume < lastVolume;
  const double traded = reset ? 0 : quote.volume - lastVolume;
  // Added rather than assigned, because several quotes can fall in one minute: totals going from
  // 1000 to 1200 and then 1250 add 200 and 50.
  today->volume[a] += traded;
  today->amount[a] += reset ? 0 : quote.amount - lastAmount;
  lastVolume = quote.volume;
  lastAmount = quote.amount;
  // Built from the volume traded times the last price, not from the quote's own amount.
  cumulativeAmount += traded * quote.last;
}

void ForEachQuoteEntry(const std::uint8_t* packet, std::size_t length,
                       const std::function<void(const QuotePushEntry&)>& f) {
  if (!packet || length < kRealtimeEntryOffset) return;
  const int count = ReadAt<std::int16_t>(packet, kRealtimeCountOffset);
  const std::size_t held = (length - kRealtimeEntryOffset) / sizeof(QuotePushEntry);
  // The packet's count is limited to the whole entries it really holds, and a negative count
  // becomes zero.
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), held);
  for (std::size_t i = 0; i < n; ++i)
    f(ReadAt<QuotePushEntry>(packet, kRealtimeEntryOffset + i * sizeof(QuotePushEntry)));
}

double MeanOfLast(const Series& series, int n, int minute) {
  if (n < 1 || minute < 0 || minute >= static_cast<int>(series.size())) return 0;
  // Early minutes have a shorter window: with n of 5, minute 2 averages minutes 0 to 2 and divides
  // by 3.
  const int first = std::max(0, minute - n + 1);
  double sum = 0;
  for (int i = first; i <= minute; ++i) sum += series[static_cast<std::size_t>(i)];
  return sum / (minute - first + 1);
}
