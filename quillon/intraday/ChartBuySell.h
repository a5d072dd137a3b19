// The buy/sell-force pane (买卖力道): the volumes waiting on the five bid
// levels and on the five ask levels, minute by minute, as two lines, and
// their difference as bars around a zero line. The difference is the one
// series a pane computes and keeps itself.
#pragma once

#include "quillon/intraday/Chart.h"

#include <vector>

namespace Zhibiao {

class CChartBuySell : public CChart {
 public:
  static constexpr int kColourScaleText = 8;
  static constexpr int kColourBuy = 27;
  static constexpr int kColourSell = 28;
  static constexpr int kColourDiffText = 29;

  CChartBuySell(CObjectHost* owner, const StockEntry31* stock, CTrendSource* source);

  void SetStock(StockEntry31 stock) override;
  void ReloadColors() override;
  void CalcLayout(platform::Dc* dc) override;
  void Draw(platform::Dc* dc, const RECT* clip) override;
  void DrawScales(platform::Dc& dc) override;
  void DrawTitle(platform::Dc& dc) override;
  void Recalc() override { CalcRange(); }
  void ResetRange() override;
  void SetDayCount(int n) override;
  void FormatCursorText(std::string& first, std::string& second, POINT point) override;

  void AppendScaleState(std::vector<double>& out) const override;
  void CalcRange();
  double GetValueAtY(POINT point) const;
  const Series* GetDiffSeries(int day) const;
  double GetDiffMax() const { return diffMax_; }
  double GetDiffMin() const { return diffMin_; }
  double GetLineMax() const { return lineMax_; }
  double GetLineMin() const { return lineMin_; }

 private:
  void DrawDiffBars(platform::Dc& dc, int day) const;

  COLORREF scaleTextColour_ = 0;
  COLORREF buyColour_ = 0;
  COLORREF sellColour_ = 0;
  COLORREF diffTextColour_ = 0;
  int minutesPerDay_ = 0;
  std::vector<Series> diffs_;
  double lineMax_ = kNoMax;
  double lineMin_ = kNoMin;
  double diffMax_ = kNoMax;
  double diffMin_ = kNoMin;
};

}  // namespace Zhibiao
