// The volume pane of an intraday chart: one bar a minute, red when the
// price rose into the minute and green when it fell, with a scale in hands
// (in units of 10000 for an index, whose pane shows the amount).
#pragma once

#include "quillon/intraday/Chart.h"

class CChartChengJiao : public CChart {
 public:
  static constexpr int kColourScaleText = 40;

  CChartChengJiao(CObjectHost* owner, const StockEntry31* stock, CTrendSource* source);

  void SetStock(StockEntry31 stock) override;
  void ReloadColors() override;
  void Draw(platform::Dc* dc, const RECT* clip) override;
  void DrawScales(platform::Dc& dc) override;
  void Invalidate(bool erase = true) override;
  void Recalc() override { CalcRange(); }
  void ResetRange() override { maximum_ = -1.7976931348623157e308; }
  void SetDayCount(int n) override;
  void FormatCursorText(std::string& first, std::string& second, POINT point) override;

  void AppendScaleState(std::vector<double>& out) const override;
  void CalcRange();
  void SetLineWidth(int width, bool redraw);
  double GetValueAtY(POINT point) const;
  double GetMaximum() const { return maximum_; }
  int GetLineWidth() const { return barWidth_; }

 private:
  double maximum_ = kNoMax;
  COLORREF scaleTextColour_ = 0;
  int barWidth_ = 2;
};
