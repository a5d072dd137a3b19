// The price distributions fed replies of any bytes: as a quote push or a
// day's trades for the stock named at offset 4, and as a K-line reply for
// it. No read may leave the reply.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "quillon/quotes/DetailTexts.h"
#include "quillon/quotes/PriceMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 + sizeof(StockKey)) return 0;
  const StockKey key = ReadAt<StockKey>(data, 4);
  PriceMap prices(size % 2 ? PriceMap::Measure::kAmount : PriceMap::Measure::kVolume);
  prices.Reset(10.0, static_cast<int>(size % 4), 100);
  QuotePushEntry push;
  std::vector<TickRecord26> ticks;
  switch (ReadTraceReply(data, size, key, push, ticks)) {
    case TraceReplyKind::kPush: prices.AddQuote(push.quote); break;
    case TraceReplyKind::kTicks: prices.LoadTicks(ticks); break;
    case TraceReplyKind::kNone: break;
  }
  std::vector<KLineBar> bars;
  if (ReadKeyedRecords(data, size, key, 21, bars)) prices.LoadBars(bars);
  prices.Rows();
  return 0;
}
