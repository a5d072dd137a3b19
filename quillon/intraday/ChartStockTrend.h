// The intraday chart of a stock or fund: the chart with the stock price
// pane (price and average-price lines), and the average price of every
// minute computed from the minute replies and realtime quotes.
#pragma once

#include "quillon/intraday/ChartTrend.h"

class CChartStockTrend : public CChartTrend {
 public:
  // The full chart of an analysis view (kind 0) or a small one (1, 2).
  CChartStockTrend(CObjectHost* owner, CTrendOwner* trendOwner, const StockEntry31& stock, int kind = 0);

  const Series* GetAverageSeries(int day) const override;

  void CalcLayout(platform::Dc* dc) override;
  void OnReply(const std::uint8_t* packet, std::size_t length) override;
  void SetStock(StockEntry31 stock) override;
  int SetMode(int mode) override;
  void SetDayCount(int n) override;
  void OnMinuteData(const MinuteReply& reply) override;
  void OnHistoryMinuteData(const MinuteReply& reply) override;
  void OnQuotePush(const QuoteRecord129& quote, int minute) override;
  void SetAverageLineWidth(int width, bool redraw) override;

 private:
  void OnRealtimeReply(const std::uint8_t* packet, std::size_t length);
  Series* Average(int day);

  std::vector<Series> averages_;
};
