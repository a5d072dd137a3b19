// The intraday chart's minute data fed replies of any bytes: as a minute
// reply and as a history-minute reply filling a day of 241 minutes, and as
// a realtime quote for one of its minutes. No read may leave the reply, and
// no write may leave the day's series.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "quillon/intraday/TrendData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TrendData trend;
  trend.SetDayCount(2);
  trend.Reset(241);
  MinuteReply reply;
  if (ParseMinuteReply(data, size, reply)) {
    trend.minuteCount = reply.count > 241 ? 241 : reply.count;
    trend.FillDay(0, reply, trend.minuteCount);
  }
  if (ParseHisMinuteReply(data, size, reply)) trend.FillDay(1, reply, reply.count);
  if (size >= sizeof(QuoteRecord129) + 2) {
    QuoteRecord129 quote;
    std::memcpy(&quote, data + 2, sizeof quote);
    trend.ApplyQuote(quote, ReadAt<int16_t>(data, 0));
  }
  return 0;
}
