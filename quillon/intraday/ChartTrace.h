// The price pane of an intraday chart: the minute price line of each shown
// day between a price scale (left) and a change scale (right), symmetric
// around the previous close, the title line with the stock's name and
// date, and the cursor's price. CChartStockTrace adds the average-price
// line, CChartIndexTrace the second index line and the long/short bars.
#pragma once

#include "quillon/intraday/Chart.h"
#include "quillon/intraday/TraceRange.h"

#include <string>

class CChartTrace : public CChart {
 public:
  static constexpr int kColourFlat = 24;
  static constexpr int kColourAverage = 51;
  static constexpr int kColourPrice = 50;
  static constexpr int kColourName = 43;

  CChartTrace(CObjectHost* owner, const StockEntry31* stock, CTrendSource* source);

  void SetStock(StockEntry31 stock) override;
  void ReloadColors() override;
  void CalcLayout(platform::Dc* dc) override;
  void Draw(platform::Dc* dc, const RECT* clip) override;
  void DrawScales(platform::Dc& dc) override;
  void DrawTitle(platform::Dc& dc) override;
  void Recalc() override;
  void ResetRange() override;
  void SetDayCount(int n) override;
  void FormatCursorText(std::string& first, std::string& second, POINT point) override;
  // The pane with its title line, within its chart.
  void Invalidate(bool erase = true) override;
  int OnLButtonDown(unsigned flags, int x, int y) override;
  int OnKeyDown(unsigned key, unsigned flags) override;

  // The figures the title line of a small chart shows after the date:
  // " [last %change change]" in the colour of the change; no text when
  // today's last minute is not loaded or the chart is no small one.
  struct TitleFigures {
    std::string text;
    COLORREF colour = 0;
    friend bool operator==(const TitleFigures&, const TitleFigures&) = default;
  };
  TitleFigures GetTitleFigures() const;
  // Repaints the whole title line, for figures that changed.
  void InvalidateTitle();

  virtual void CalcRange();
  void AppendScaleState(std::vector<double>& out) const override;
  virtual double GetValueAtY(POINT point) const;
  // The y of the cursor minute's price; -1 without a series or range.
  virtual int GetCursorY() const;

  void SetPriceLineWidth(int width, bool redraw);
  void SetAxisType(int type, bool redraw);
  void SetPercent(int percent);

  double GetMaximum() const { return range_.maximum; }
  double GetMinimum() const { return range_.minimum; }
  int GetAxisType() const { return axisType_; }
  double GetPercent() const { return percent_; }
  int GetPriceLineWidth() const { return priceLineWidth_; }
  const std::string& GetTitleText() const { return title_; }
  int GetCursorByKey() const { return cursorByKey_; }

 protected:
  // What a subclass draws over the price lines, after them.
  virtual void DrawExtra(platform::Dc&) {}
  // The date text after the name.
  std::string DateText() const;

  PriceRange range_ = EmptyPriceRange();
  COLORREF flatColour_ = 0;
  COLORREF averageColour_ = 0;
  COLORREF priceColour_ = 0;
  COLORREF nameColour_ = 0;
  std::string title_;
  int priceLineWidth_ = 1;
  int axisType_ = 0;
  int cursorByKey_ = 0;
  double percent_ = 0.1;
};

class CChartStockTrace : public CChartTrace {
 public:
  CChartStockTrace(CObjectHost* owner, const StockEntry31* stock, CTrendSource* source);
  void SetAverageLineWidth(int width, bool redraw);
  int GetAverageLineWidth() const { return averageLineWidth_; }

 protected:
  void DrawExtra(platform::Dc& dc) override;

 private:
  int averageLineWidth_ = 1;
};

class CChartIndexTrace : public CChartTrace {
 public:
  CChartIndexTrace(CObjectHost* owner, const StockEntry31* stock, CTrendSource* source);
  void ResetRange() override;
  void CalcRange() override;
  // The price scale and the bars' own.
  void AppendScaleState(std::vector<double>& out) const override;
  double GetBarMaximum() const { return barMax_; }
  double GetBarMinimum() const { return barMin_; }

 protected:
  void DrawExtra(platform::Dc& dc) override;

 private:
  void DrawLongShortBars(platform::Dc& dc, int day) const;

  double barMax_ = kNoMax;
  double barMin_ = kNoMin;
};
