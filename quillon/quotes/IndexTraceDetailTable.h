// The minute records of an index, row by row: time, value, change, change
// in percent, rising and falling stocks, amount, cumulative and minute
// volume. A record whose volume did not grow gives no row; later quotes of
// the index append rows the same way. Until the user moves the page or
// sorts, the newest minute stands in view, highlighted.
#pragma once

#include "quillon/quotes/DetailTable.h"

#include <array>

class CIndexTraceDetailTable : public CDetailTable {
 public:
  // mode 0: one row a minute, 1: a row per five minutes (the title only).
  CIndexTraceDetailTable(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock, int mode);

  void ReloadColors() override;
  void SetStock(StockEntry31 stock) override;
  void RequestData(bool useCache) override;
  void LoadTicks(const std::vector<TickRecord26>& records) override;
  void AppendQuote(const QuoteRecord129& quote, int minuteIndex) override;

 protected:
  const char* GetCellSection() const override { return kTraceDetailSection; }

 private:
  struct Minute {
    int minuteIndex;
    double value, amount, volume;
    int rising, falling;
  };
  void AddMinute(const Minute& m);

  int mode_;
  double lastVolume_ = 0;
};
