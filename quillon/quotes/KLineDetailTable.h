// The bars of one K-line period, row by row: time, open, high, low, close,
// volume and amount. It loads the bars the chart shows (HQ_KLINE) and folds
// every later quote of the stock into the last bar, or starts a new one
// when the quote belongs to the next period.
#pragma once

#include "quillon/market/model/KLineBarSeries.h"
#include "quillon/quotes/DetailTable.h"
#include "quillon/quotes/KLineRequest.h"

#include <array>

class MarketTable;

class CKLineDetailTable : public CDetailTable {
 public:
  static constexpr std::size_t kBarRequestSize = KLineRequest::kSize;

  CKLineDetailTable(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock);

  // Keeps the 29-byte HQ_KLINE request of the bars the chart shows, titles
  // the table after its period and asks for the bars.
  void SetBar(const std::uint8_t* request, std::size_t length);
  void LoadBars(const std::vector<KLineBar>& bars);
  // Folds a quote push of the stock into the last bar.
  void UpdateLastBar(const QuotePushEntry& entry);

  void SetStock(StockEntry31 stock) override;
  void ReloadColors() override;
  void RequestData(bool useCache) override;
  void GetTitle(std::string& out) const override;
  void OnReply(const std::uint8_t* packet, std::size_t length) override;

  std::uint8_t GetPeriod() const { return request_.GetPeriod(); }
  // The kept request; empty before SetBar.
  const std::vector<std::uint8_t>& GetBarRequest() const { return request_.GetBytes(); }
  const KLineBar& GetLastBar() const { return lastBar_; }

 protected:
  const char* GetCellSection() const override { return kKLineDetailSection; }

 private:
  std::array<std::string, 7> RowOf(const KLineBar& bar) const;
  // The market of the stock; null without an owner or an unknown market.
  const MarketTable* GetMarket() const;
  // The day's volume and amount that the loaded bars already hold; the
  // open week or month becomes one bar.
  void TakeRunningTotals(std::vector<KLineBar>& bars);

  KLineRequest request_;
  KLineBar lastBar_{};
  DayTotals running_;
};
