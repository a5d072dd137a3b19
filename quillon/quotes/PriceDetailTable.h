// The price distribution of one stock over the whole window: one row a
// price, lowest first, with the volume in hands that traded there. It
// loads the day's trades (HQ_TRACE) and adds each later quote of the
// stock at the quote's latest price. The rows wrap into blocks side by
// side; a header click sorts them.
#pragma once

#include "quillon/quotes/DetailTable.h"
#include "quillon/quotes/PriceMap.h"

class CPriceDetailTable : public CDetailTable {
 public:
  CPriceDetailTable(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock);

  void SetStock(StockEntry31 stock) override;
  void ReloadColors() override;
  // Asks for the day's trades.
  void RequestData(bool useCache) override;
  void GetTitle(std::string& out) const override;
  void LoadTicks(const std::vector<TickRecord26>& ticks) override;
  void AppendQuote(const QuoteRecord129& quote, int minuteIndex) override;

  const PriceMap& GetPrices() const { return prices_; }

 protected:
  const char* GetCellSection() const override { return kPriceDetailSection; }
  // One row for every price of the distribution, lowest first unless the
  // user sorted by a column.
  void RebuildRows();

  PriceMap prices_;
};
