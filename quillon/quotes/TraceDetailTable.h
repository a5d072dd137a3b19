// The trades of one stock, row by row: time, price, average price, volume
// with the side that started the trade, the buy-sell difference and the
// number of trades. It loads the day's trades (HQ_TRACE) and appends a row
// for every later quote in which the volume grew.
#pragma once

#include "quillon/quotes/DetailTable.h"

#include <array>
#include <cstdint>

class CTraceDetailTable : public CDetailTable {
 public:
  CTraceDetailTable(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock);

  void SetStock(StockEntry31 stock) override;
  void ReloadColors() override;
  void RequestData(bool useCache) override;
  void GetTitle(std::string& out) const override;
  void LoadTicks(const std::vector<TickRecord26>& ticks) override;
  void AppendQuote(const QuoteRecord129& quote, int minuteIndex) override;

 protected:
  const char* GetCellSection() const override { return kTraceDetailSection; }

 private:
  // The row of trade i of the array (the first compares with the previous
  // close), its volume given as a difference, its trades as the cumulative
  // counts before it and at it.
  std::array<std::string, 6> RowOf(const TickRecord26* ticks, int i, double volume, std::int64_t tradesBefore,
                                   std::int64_t trades) const;

  QuoteRecord129 kept_{};  // the last quote pushed
  double lastVolume_ = 0;
  std::int32_t lastTrades_ = 0;
};
