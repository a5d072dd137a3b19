// An indicator pane of an intraday chart: one line chosen by name ("ADL",
// "多空指标", "量比指标", "筹码去向") from the chart's series, with its
// own value scale and the cursor minute's value in its title.
#pragma once

#include "quillon/intraday/Chart.h"

#include <string>

namespace Zhibiao {

class CChartZhiBiao : public CChart {
 public:
  static constexpr int kColourScaleText = 8;
  static constexpr int kColourLine = 52;

  CChartZhiBiao(CObjectHost* owner, const StockEntry31* stock, CTrendSource* source, int decimals,
                const std::string& name);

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

  // The cursor minute's value as the title shows it; empty without one.
  virtual void FormatCursorValue(std::string& text);
  virtual void CalcRange();
  void AppendScaleState(std::vector<double>& out) const override;
  virtual const Series* GetSeries(int day) const { return source_->GetNamedSeries(name_, day); }

  void SetLineWidth(int width, bool redraw);
  double GetValueAtY(POINT point) const;
  const std::string& GetName() const { return name_; }
  double GetMaximum() const { return maximum_; }
  double GetMinimum() const { return minimum_; }

 protected:
  // A value with the pane's decimals: '+' before a positive value and a
  // space before a negative one when the sign flag is set.
  std::string FormatValue(double value) const;
  void DrawLines(platform::Dc& dc);

  std::string name_;
  double maximum_ = kNoMax;
  double minimum_ = kNoMin;
  COLORREF scaleTextColour_ = 0;
  COLORREF lineColour_ = 0;
  int lineWidth_ = 2;
  int ownDecimals_ = 0;
};

}  // namespace Zhibiao
