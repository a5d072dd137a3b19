// The small price distribution of the price panel's "分价" tab: one row a
// price, lowest first, with what traded there. It loads the day's trades
// (HQ_TRACE) and adds each later quote of its stock at the quote's latest
// price. The panel creates the variant for its kind of security: an index
// list counts amounts, a stock or futures list volumes.
#pragma once

#include "quillon/quotes/MiniListTable.h"
#include "quillon/quotes/PriceMap.h"

#include <vector>

class MainFrameServices;

class CMiniPriceDetailTable : public CMiniListTable {
 public:
  void ReloadColors() override;
  void OnReply(const std::uint8_t* packet, std::size_t length) override;
  // Asks for the day's trades.
  void RequestData(bool useCache) override;
  void SetStock(StockEntry31 stock) override;

  // The day's trades replace the distribution.
  virtual void SetTicks(const std::vector<TickRecord26>& ticks);
  // A quote of the stock adds what traded since the last one.
  virtual void AddQuote(const QuoteRecord129& quote);

  const PriceMap& GetPrices() const { return prices_; }

 protected:
  // frame: where requests go; null sends none.
  CMiniPriceDetailTable(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock, PriceMap::Measure measure);

 private:
  void RebuildRows();

  MainFrameServices* frame_;
  PriceMap prices_;
};

class CMiniPriceDetailTableIndex : public CMiniPriceDetailTable {
 public:
  CMiniPriceDetailTableIndex(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock);
};

class CMiniPriceDetailTableStock : public CMiniPriceDetailTable {
 public:
  CMiniPriceDetailTableStock(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock);
};

class CMiniPriceDetailTableFutures : public CMiniPriceDetailTable {
 public:
  CMiniPriceDetailTableFutures(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock);
};
