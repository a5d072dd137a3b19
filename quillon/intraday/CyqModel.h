// The chip (cost) distribution of a stock from its daily bars: chips per
// 4-pixel row of the K-line pane's price axis. Each bar first decays every
// row by its turnover and then spreads its volume over the rows between its
// low and high, evenly or as a triangle with its apex at the bar's average
// price. The older bars are spread once (Accumulate); a cursor move only
// re-spreads the bars after them (Refresh). Period layers show the chips as
// they stood N bars ago (mode 1) or the chips of the last N bars (mode 2).
#pragma once

#include "platform/GdiTypes.h"
#include "quillon/market/records/DataFiles.h"

#include <cstdint>
#include <vector>

class CChartAxis;

struct ChipLayer {
  int days = 0;
  COLORREF colour = 0;
  double share = 0;  // percent of the total the layer holds, at most 100
  std::vector<double> rows;
};

// The bars the distribution is computed from, oldest first.
struct ChipBars {
  const KLineBar* bars = nullptr;
  int count = 0;
  bool dayBars = true;
};

class CCyqModel {
 public:
  static constexpr int kRowPixels = 4;
  enum Shape { kUniform, kTriangular };

  void Reset();
  void SetShape(Shape shape) { shape_ = shape; }
  // Turnover in percent per bar used while the float shares are unknown.
  void SetDefaultTurnover(double percent) { defaultTurnover_ = percent; }
  void SetHandSize(float hand) { handSize_ = hand > 0 ? hand : 1; }
  // Float shares in units of 10,000; 0 when unknown.
  void SetFloatShares(double shares) { floatShares_ = shares; }
  void SetMode(int mode) { mode_ = mode; }
  // One layer per distinct positive period, longest first; false for none.
  bool SetLayers(std::vector<int> periods);
  void SetCurrentDate(std::int32_t date) { currentDate_ = date; }
  void SetCursorPrice(float price) { cursorPrice_ = price; }
  void SetValid(bool valid) { valid_ = valid; }

  // Builds the row grid and spreads the first bars (n less the longest
  // layer that fits) into the accumulated rows.
  void Accumulate(const CChartAxis& axis, const ChipBars& bars, int n);
  // The distribution at the current date from the accumulated rows, its
  // layers, visible rows and statistics; false when nothing was computed.
  bool Refresh(const CChartAxis& axis, const ChipBars& bars);
  // Spreads one bar into the rows.
  void SpreadBar(const CChartAxis& axis, const KLineBar& bar, std::vector<double>& rows) const;
  // Percent of the chips in the rows below the price's row.
  double ProfitRatioAt(const CChartAxis& axis, float price) const;

  const std::vector<double>& GetRows() const { return rows_; }
  const std::vector<ChipLayer>& GetLayers() const { return layers_; }
  int GetPreAccumulated() const { return preCount_; }
  int GetBaseY() const { return baseY_; }
  int GetFirstVisibleRow() const { return firstRow_; }
  int GetRowEnd() const { return rowEnd_; }
  double GetMaximum() const { return maximum_; }
  double GetTotal() const { return total_; }
  double GetAverageCost() const { return averageCost_; }
  double GetProfitAtCursor() const { return profitCursor_; }
  double GetProfitAtClose() const { return profitClose_; }
  float GetLower90() const { return lower90_; }
  float GetUpper90() const { return upper90_; }
  float GetLower70() const { return lower70_; }
  float GetUpper70() const { return upper70_; }
  std::int32_t GetCurrentDate() const { return currentDate_; }
  float GetCursorPrice() const { return cursorPrice_; }
  int GetMode() const { return mode_; }
  bool IsValid() const { return valid_; }

 private:
  bool BuildGrid(const CChartAxis& axis, const ChipBars& bars);
  void SpreadRange(const CChartAxis& axis, const ChipBars& bars, int from, int to, std::vector<double>& rows) const;
  void FindVisibleRows(const CChartAxis& axis);
  void CalcStatistics(const CChartAxis& axis, const ChipBars& bars, int m);
  void CalcCostRanges(const CChartAxis& axis);
  // Walks the rows from j (up for direction 1, down for -1) to the rows
  // where 5% and 15% of the chips are passed.
  void ScanBounds(const CChartAxis& axis, int j, int y, int direction, float& at5, float& at15) const;
  double Share(const CChartAxis& axis, int y, float low, float high, float apex, double perRow) const;

  Shape shape_ = kUniform;
  std::vector<double> rows_, accumulated_;
  std::vector<ChipLayer> layers_;
  float cursorPrice_ = 0;
  std::int32_t currentDate_ = 0;
  float handSize_ = 1;
  double floatShares_ = 0;
  double defaultTurnover_ = 0.01;
  int mode_ = 0;
  int firstRow_ = 0, rowEnd_ = 0, preCount_ = 0;
  double maximum_ = 0, total_ = 0;
  float minPrice_ = 0, maxPrice_ = 0;
  int baseY_ = 0, topY_ = 0;
  float rangeHigh_ = 0, rangeLow_ = 0;
  int rangeLowY_ = 0, rangeHighY_ = 0;
  double averageCost_ = 0, profitCursor_ = 0, profitClose_ = 0;
  float upper90_ = 0, lower90_ = 0, upper70_ = 0, lower70_ = 0;
  bool valid_ = true;
};
