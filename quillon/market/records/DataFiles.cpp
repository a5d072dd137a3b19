/*
 * Converts K-line bars to file records and back, packs minute times into one integer and takes
 * file replies apart. AmountScale decides which periods have files, and the conversions in both
 * directions use its divisor, so a file must be read with the period it was written for.
 * DecodeKLineFile checks and copies the raw bytes, then hands them to KLineRecordsToBars. Nothing
 * here keeps state between calls.
 */
#include "quillon/market/records/DataFiles.h"

#include "quillon/market/records/TradingCalendar.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>

namespace {

// Amount divisor of a K-line file record; 0 for a period without files.
float AmountScale(int period) {
  // The one list of periods with files: IsKLinePeriod and both conversions go by it, so a period
  // added here is accepted by all of them.
  switch (period) {
    case kPeriodDay:
    case kPeriodWeek:
    case kPeriodMonth:
      return 1000.f;
    case kPeriodMin1:
    case kPeriodMin5:
    case kPeriodMin15:
    case kPeriodMin30:
    case kPeriodMin60:
    case kPeriodMin120:
      return 100.f;
    default:
      return 0.f;
  }
}

// Prices reach the program as integer thousandths divided by 1000, so most
// floats are the nearest float to an exact thousandth; plain truncation of
// price x 1000 would turn 10.12 (10.11999988...) into 10.119. Such a float
// keeps its thousandth; any other value is truncated toward zero. A price
// from the server may be anything: one beyond what a record holds keeps the
// nearest value it can hold, and one that is no number is 0.
int32_t PriceToThousandths(float price) {
  // Must come first: clamp lets a NaN through, and casting one to an integer is undefined.
  if (std::isnan(price)) return 0;
  // Clamping before the cast keeps it defined: a price of 3000000 would give 3000000000 and is
  // held at 2147483647.
  const double scaled = std::clamp(static_cast<double>(price) * 1000.0,
                                   static_cast<double>(std::numeric_limits<int32_t>::min()),
                                   static_cast<double>(std::numeric_limits<int32_t>::max()));
  const double nearest = std::round(scaled);
  // Compared as floats, since 10.12 as a double differs from its float. 10.12 rounds to 10120,
  // which gives the same float back and is kept; 12.3456 rounds to 12346, which does not, and
  // falls through to 12345.
  if (static_cast<float>(nearest / 1000.0) == price) return static_cast<int32_t>(nearest);
  return static_cast<int32_t>(std::trunc(scaled));
}

float ThousandthsToPrice(int32_t value) { return static_cast<float>(value / 1000.0); }

}  // namespace

// The masks keep an out-of-range field from spilling into its neighbour; the year is unmasked and
// has the top 12 bits. With the year on top, packed times sort chronologically.
uint32_t PackMinuteTime(int year, int month, int day, int hour, int minute) {
  return static_cast<uint32_t>(year) << 20 | static_cast<uint32_t>(month & 0xF) << 16 |
         static_cast<uint32_t>(day & 0x1F) << 11 | static_cast<uint32_t>(hour & 0x1F) << 6 |
         static_cast<uint32_t>(minute & 0x3F);
}

int32_t MinuteTimeDate(uint32_t time) {
  return static_cast<int32_t>((time >> 20) * 10000 + ((time >> 16) & 0xF) * 100 + ((time >> 11) & 0x1F));
}

bool IsKLinePeriod(int period) { return AmountScale(period) != 0.f; }

bool BarsToKLineRecords(const KLineBar* bars, int period, KLineFileRecord* records, size_t count) {
  const float scale = AmountScale(period);
  if (scale == 0.f) return false;
  for (size_t i = 0; i < count; ++i) {
    KLineFileRecord& record = records[i];
    // Also zeroes the reserved bytes, which are part of the record.
    std::memset(&record, 0, sizeof(record));
    record.time = static_cast<int32_t>(bars[i].time);
    record.open = PriceToThousandths(bars[i].open);
    record.high = PriceToThousandths(bars[i].high);
    record.low = PriceToThousandths(bars[i].low);
    record.close = PriceToThousandths(bars[i].close);
    record.amount = bars[i].amount / scale;
    record.volume = bars[i].volume / 100.f;
  }
  return true;
}

bool KLineRecordsToBars(const KLineFileRecord* records, int period, KLineBar* bars, size_t count) {
  const float scale = AmountScale(period);
  if (scale == 0.f) return false;
  for (size_t i = 0; i < count; ++i) {
    const KLineFileRecord& record = records[i];
    bars[i].time = static_cast<uint32_t>(record.time);
    bars[i].open = ThousandthsToPrice(record.open);
    bars[i].high = ThousandthsToPrice(record.high);
    bars[i].low = ThousandthsToPrice(record.low);
    bars[i].close = ThousandthsToPrice(record.close);
    bars[i].amount = record.amount * scale;
    bars[i].volume = record.volume * 100.f;
  }
  return true;
}

std::vector<KLineBar> DecodeKLineFile(const uint8_t* bytes, size_t size, int period) {
  if (!bytes || !IsKLinePeriod(period)) return {};
  // A partial record at the end drops out in the division: 100 bytes give 2 records.
  std::vector<KLineFileRecord> records(size / sizeof(KLineFileRecord));
  if (records.empty()) return {};
  std::memcpy(records.data(), bytes, records.size() * sizeof(KLineFileRecord));
  std::vector<KLineBar> bars(records.size());
  KLineRecordsToBars(records.data(), period, bars.data(), bars.size());
  return bars;
}

// Name and content are views into the reply, which must outlive them. The name may already be set
// when false is returned, so go by the result. The flag byte at 4 is not looked at here.
bool ReadFileReply(const uint8_t* reply, size_t length, std::string_view& name, std::span<const uint8_t>& content) {
  if (length <= kFileReplyNameOffset) return false;
  const char* text = reinterpret_cast<const char*>(reply + kFileReplyNameOffset);
  const void* nul = std::memchr(text, 0, length - kFileReplyNameOffset);
  if (!nul) return false;
  name = std::string_view(text, static_cast<size_t>(static_cast<const char*>(nul) - text));
  // Worked out in 64 bits so that a small or negative length shows as a negative size instead of
  // wrapping. A 5-character name with length 26 leaves 20 content bytes, starting at offset 15.
  const int64_t size =
      static_cast<int64_t>(ReadAt<int32_t>(reply, kFileReplyLengthOffset)) - static_cast<int64_t>(name.size()) - 1;
  const size_t offset = kFileReplyNameOffset + name.size() + 1;
  // The subtraction cannot wrap, because the NUL was found within the reply and offset is thus at
  // most length.
  if (size < 0 || static_cast<uint64_t>(size) > length - offset) return false;
  content = std::span<const uint8_t>(reply + offset, static_cast<size_t>(size));
  return true;
}
