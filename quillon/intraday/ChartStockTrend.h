// The intraday chart of a stock or fund: the chart with the stock price
// pane (price and average-price lines), and in its full form the volume
// ratio and chip-flow panes chosen with the indicator tabs. It computes the
// average price, volume ratio, chip flow and deal count of every minute
// from the minute replies and realtime quotes.
#pragma once

#include "quillon/intraday/ChartChouMa.h"
#include "quillon/intraday/ChartTrend.h"

class CChartStockTrend : public CChartTrend {
 public:
  // The full chart of an analysis view (kind 0) or a small one (1, 2).
  CChartStockTrend(CObjectHost* owner, CTrendOwner* trendOwner, const StockEntry31& stock, int kind = 0);
  ~CChartStockTrend() override;

  const Series* GetAverageSeries(int day) const override;
  const Series* GetNamedSeries(const std::string& name, int day) const override;
  const std::vector<int>* GetDealCountSeries(int day) const override;

  void CalcLayout(platform::Dc* dc) override;
  void OnReply(const std::uint8_t* packet, std::size_t length) override;
  void OnSelectTab(int tab) override;
  void SetStock(StockEntry31 stock) override;
  int SetMode(int mode) override;
  void SetDayCount(int n) override;
  void OnMinuteData(const MinuteReply& reply) override;
  void OnHistoryMinuteData(const MinuteReply& reply) override;
  void OnQuotePush(const QuoteRecord129& quote, int minute) override;
  void SetAverageLineWidth(int width, bool redraw) override;
  void SetVolumeRatioLineWidth(int width, bool redraw) override;

  // Shows the indicator rows of a state: 0 none, 1 buy/sell, 2 volume
  // ratio, 3 chip flow, 4 all. Choosing the current state again swaps
  // between none and all.
  void SelectIndicatorState(int state);
  int GetIndicatorState() const { return indicatorState_; }
  Zhibiao::CChartZhiBiao* GetVolumeRatioPane() const { return ratioPane_.get(); }
  Zhibiao::CChartChouMa* GetChipFlowPane() const { return chipPane_.get(); }

 private:
  // The per-day series of a stock, one entry a day column.
  struct StockDay {
    double volumeBase = 0;
    Series average;
    Series ratio;
    Series chips;
    std::vector<int> deals;
    void Clear(int minutes);
  };

  void OnRealtimeReply(const std::uint8_t* packet, std::size_t length);
  StockDay* Extra(int day);
  // The indicator values of minute i from a record of the day.
  void TakeRecord(StockDay& day, int i, const MinuteRecord28& r, int& lastDeals);
  double VolumeRatio(double volumeBase, double volume, int minute) const;

  std::vector<StockDay> extras_;
  std::unique_ptr<Zhibiao::CChartZhiBiao> ratioPane_;
  std::unique_ptr<Zhibiao::CChartChouMa> chipPane_;
  int indicatorState_ = 0;
  int lastDeals_ = 0;
};
