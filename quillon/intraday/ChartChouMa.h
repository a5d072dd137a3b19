// The chip-flow pane (筹码去向): the cumulative active-buy minus
// active-sell volume as a line over bars of the deals made each minute,
// prices on the left scale, deal counts on the right.
#pragma once

#include "quillon/intraday/ChartZhiBiao.h"

namespace Zhibiao {

class CChartChouMa : public CChartZhiBiao {
 public:
  static constexpr int kColourChipLine = 55;
  static constexpr int kColourBars = 40;

  CChartChouMa(CObjectHost* owner, const StockEntry31* stock, CTrendSource* source);

  void ReloadColors() override;
  void Draw(platform::Dc* dc, const RECT* clip) override;
  void DrawScales(platform::Dc& dc) override;
  void ResetRange() override;
  void CalcRange() override;
  void FormatCursorText(std::string& first, std::string& second, POINT point) override;
  void FormatCursorValue(std::string& text) override;

  // The deal count at a y pixel, in floating point so that a maximum
  // below the plot height does not round every count to 0.
  double GetCountAtY(POINT point) const;
  int GetMaxDealCount() const { return maxDealCount_; }

 private:
  void DrawCountBars(platform::Dc& dc, int day) const;
  std::string FormatCount(double count) const;

  COLORREF barColour_ = 0;
  int maxDealCount_ = -2147483647;
};

}  // namespace Zhibiao
