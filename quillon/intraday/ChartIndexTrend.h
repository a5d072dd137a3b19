// The intraday chart of an index: the chart with the index price pane
// (price line, the unweighted index line and the long/short bars), and in
// its full form the ADL and long/short panes chosen with the indicator
// tabs. It computes the unweighted index, the long/short value and the
// advancing-minus-declining count of every minute from the minute replies
// and realtime quotes, and fills its overlay stocks as the stock chart does.
#pragma once

#include "quillon/intraday/ChartTrend.h"
#include "quillon/intraday/ChartZhiBiao.h"

class CChartIndexTrend : public CChartTrend {
 public:
  // The full chart of an analysis view (kind 0) or a small one (1, 2).
  CChartIndexTrend(CObjectHost* owner, CTrendOwner* trendOwner, const StockEntry31& stock, int kind = 0);
  ~CChartIndexTrend() override;

  const Series* GetSecondLineSeries(int day) const override;
  const Series* GetLongShortSeries(int day) const override;
  const Series* GetNamedSeries(const std::string& name, int day) const override;
  const Series* GetAdlSeries(int day) const;

  void CalcLayout(platform::Dc* dc) override;
  void OnReply(const std::uint8_t* packet, std::size_t length) override;
  int OnKeyDown(unsigned key, unsigned flags) override;
  int GetContextMenuIndex() const override { return kIndexTrendPopup; }
  void MoveCursorToPoint(POINT point, bool show) override;
  void UpdateValueBox() override;
  void SetStock(StockEntry31 stock) override;
  void SetDayCount(int n) override;
  void OnMinuteData(const MinuteReply& reply) override;
  void OnHistoryMinuteData(const MinuteReply& reply) override;
  void OnQuotePush(const QuoteRecord129& quote, int minute) override;

  Zhibiao::CChartZhiBiao* GetAdlPane() const { return adlPane_.get(); }
  Zhibiao::CChartZhiBiao* GetLongShortPane() const { return longShortPane_.get(); }

 private:
  struct IndexDay {
    Series longShort;
    Series second;
    Series adl;
    void Clear(int minutes);
  };

  IndexDay* Extra(int day);
  const IndexDay* Extra(int day) const;
  // The three series of a day from its minute records.
  void FillDay(int day, const MinuteReply& reply, int count);

  std::vector<IndexDay> extras_;
  std::unique_ptr<Zhibiao::CChartZhiBiao> adlPane_;
  std::unique_ptr<Zhibiao::CChartZhiBiao> longShortPane_;
};
