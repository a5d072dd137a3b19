// The minute data of an intraday chart, free of drawing: one record a day
// column (day 0 the newest) with its date, previous close and five
// per-minute series, filled from minute replies (cumulative records turned
// into per-minute values) and from realtime quotes. Also the packets the
// chart sends and the checks of the replies it reads.
#pragma once

#include "quillon/intraday/TrendSource.h"
#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/MarketRecords.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct TrendDay {
  std::int32_t date = 0;
  double refPrice = 0;
  Series price;
  Series volume;
  Series amount;
  Series buy;
  Series sell;

  void Clear(int minutes);
};

// A minute reply (0x0601) or history-minute reply (0x0602) whose records
// all lie inside the packet.
struct MinuteReply {
  StockKey key;
  int count = 0;
  const std::uint8_t* records = nullptr;  // count MinuteRecord28 records, unaligned
  // History replies only.
  std::int32_t date = 0;
  int daysBack = 0;
  float prevClose = 0;
  float volumeBase = 0;

  MinuteRecord28 Record(int i) const;
};

// False when the packet is too short for its head or for the records its
// count announces.
bool ParseMinuteReply(const std::uint8_t* packet, std::size_t length, MinuteReply& out);
bool ParseHisMinuteReply(const std::uint8_t* packet, std::size_t length, MinuteReply& out);

// HQ_MINUTE request: serial, type, key, six zeros (18 bytes).
std::vector<std::uint8_t> BuildMinuteRequest(const StockKey& key);
// HQ_HISMINUTE request (22 bytes): the wanted date (0: by days back), the
// days back and the date of the locally stored day.
std::vector<std::uint8_t> BuildHisMinuteRequest(const StockKey& key, std::int32_t wantedDate, int daysBack,
                                                std::int32_t storedDate);
// HQ_INFO_INDEX request (22 bytes) for one date.
std::vector<std::uint8_t> BuildInfoIndexRequest(std::uint8_t vendor, std::uint8_t kind, const StockKey& key,
                                                std::int32_t date);

// Calls f for every entry of a realtime reply (0x0301) that the packet
// holds whole, no more than its count announces.
void ForEachQuoteEntry(const std::uint8_t* packet, std::size_t length,
                       const std::function<void(const QuotePushEntry&)>& f);

// The mean of the n values of a series up to and including the minute
// (fewer at the start of the day); 0 outside the series.
double MeanOfLast(const Series& series, int n, int minute);

// A value of a record or quote that means "no data", compared in single
// precision (negative values count as present).
inline bool IsEmptyFloat(float v) { return IsEmptyValue(v); }

class TrendData {
 public:
  // Sets the minutes per day and clears every day to that many zeros.
  void Reset(int minutesPerDay);
  // Appends cleared days or drops the newest-appended ones until n remain.
  void SetDayCount(int n);

  // Fills a day from cumulative minute records: volume and amount become
  // per-minute differences, an empty price carries the one before (the
  // day's previous close for the first minute). Buy and sell are taken
  // when the day's series are long enough.
  void FillDay(int day, const MinuteReply& reply, int count);
  // A realtime quote for minute a (0 <= a < M): the minutes from the count
  // up to a - 1 carry the last loaded price with no volume; minute a takes
  // the quote's price and the volume and amount traded since the last
  // quote. The minute count is left to the caller.
  void ApplyQuote(const QuoteRecord129& quote, int minute);

  TrendDay* Day(int day);
  const TrendDay* Day(int day) const;
  int GetDayCount() const { return static_cast<int>(days_.size()); }
  int GetMinutesPerDay() const { return minutesPerDay_; }

  int minuteCount = 0;
  double lastVolume = 0;
  double lastAmount = 0;
  double cumulativeAmount = 0;

 private:
  std::vector<TrendDay> days_;
  int minutesPerDay_ = 0;
};
