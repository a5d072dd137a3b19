// The intraday chart of a stock or fund: the chart with the stock price
// pane (price and average-price lines), and in its full form the volume
// ratio and chip-flow panes chosen with the indicator tabs. It computes the
// average price, volume ratio, chip flow and deal count of every minute
// from the minute replies and realtime quotes, and shows the exchange's
// trend tag of the stock with its explanation.
#pragma once

#include "quillon/intraday/ChartChouMa.h"
#include "quillon/intraday/ChartTrend.h"
#include "quillon/intraday/TrendTag.h"

#include <string>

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
  int OnKeyDown(unsigned key, unsigned flags) override;
  void Draw(platform::Dc* dc, const RECT* clip) override;
  int OnMouseMove(unsigned flags, int x, int y) override;
  int OnLButtonDown(unsigned flags, int x, int y) override;
  void MoveCursorToPoint(POINT point, bool show) override;
  void UpdateValueBox() override;
  void SetStock(StockEntry31 stock) override;
  int SetMode(int mode) override;
  void SetDayCount(int n) override;
  void OnMinuteData(const MinuteReply& reply) override;
  void OnHistoryMinuteData(const MinuteReply& reply) override;
  void OnQuotePush(const QuoteRecord129& quote, int minute) override;
  void SetAverageLineWidth(int width, bool redraw) override;
  void SetVolumeRatioLineWidth(int width, bool redraw) override;

  // The trend tag as shown, and the explanation its tooltip gives.
  const std::string& GetTrendTag() const { return trendTag_; }
  const TrendTagTip& GetTagTip() const { return tagTip_; }
  bool IsTagTipShown() const { return tagTipShown_; }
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
  void OnMinuteReply(const std::uint8_t* packet, std::size_t length);
  void OnTrendTagReply(const std::uint8_t* packet, std::size_t length);
  void RequestTrendTag();
  StockDay* Extra(int day);
  // The indicator values of minute i from a record of the day.
  void TakeRecord(StockDay& day, int i, const MinuteRecord28& r, int& lastDeals);
  double VolumeRatio(double volumeBase, double volume, int minute) const;

  std::vector<StockDay> extras_;
  std::unique_ptr<Zhibiao::CChartZhiBiao> ratioPane_;
  std::unique_ptr<Zhibiao::CChartChouMa> chipPane_;
  int lastDeals_ = 0;
  std::string trendTag_;
  TrendTagTip tagTip_;
  bool tagTipShown_ = false;
};
