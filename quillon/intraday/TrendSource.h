// What a pane of an intraday chart reads from the chart that holds it: the
// per-day series, reference prices and dates, the x pixel of every minute,
// and the chart's mode, cursor and scale geometry. The chart implements it;
// the panes never own minute data, and tests drive them through a small
// source of their own.
#pragma once

#include "platform/GdiTypes.h"
#include "quillon/market/records/MarketRecords.h"

#include <string>
#include <vector>

using Series = std::vector<double>;

// A value that means "no data": within 0.000001 of 0.000001, in the
// precision of the value (a float from a record, a double of a series).
template <typename T>
bool IsEmptyValue(T v) {
  const T mark = static_cast<T>(0.000001);
  return (v < mark ? mark - v : v - mark) <= mark;
}

// A stock drawn over the chart's own price line, scaled to its previous close.
struct OverlayStock {
  StockEntry31 stock;
  COLORREF colour = 0;
  double lastPrice = 0;
  Series prices;
};

// The chart's state that every pane reads.
struct TrendFrame {
  int kind = 0;          // 0 analysis view, 1 multi-stock view, 2 price panel
  int mode = 0;          // 0 today, 1 several days, 2 one past day
  int minuteCount = 0;   // minutes of day 0 that carry data
  int minutesPerDay = 0;
  int cursorMinute = 0;  // negative: no cursor
  int cursorDay = 0;
  int leftScaleShown = 1;
  int rightScaleShown = 0;
  int leftScaleWidth = 0;
  int rightScaleWidth = 0;
  int titleLineHeight = 10;
  int timeLabelWidth = 0;
  RECT bounds;  // the chart object's rectangle: its panes draw and repaint within it
};

class CTrendSource {
 public:
  virtual const TrendFrame& GetFrame() const = 0;
  virtual double GetRefPrice(int day) const = 0;
  virtual int GetDayDate(int day) const = 0;
  // The day's series, null outside the loaded days or when the chart has
  // no such series.
  virtual const Series* GetPriceSeries(int day) const = 0;
  // What the volume pane draws: the amount for an index class, else the volume.
  virtual const Series* GetVolumeSeries(int day) const = 0;
  virtual const Series* GetBuySeries(int day) const = 0;
  virtual const Series* GetSellSeries(int day) const = 0;
  virtual const Series* GetAverageSeries(int) const { return nullptr; }
  virtual const Series* GetSecondLineSeries(int) const { return nullptr; }
  virtual const Series* GetLongShortSeries(int) const { return nullptr; }
  // An indicator pane's series by the pane's name.
  virtual const Series* GetNamedSeries(const std::string&, int) const { return nullptr; }
  virtual const std::vector<int>* GetDealCountSeries(int) const { return nullptr; }
  virtual const std::vector<OverlayStock>& GetOverlays() const = 0;
  // Whether the chart's stock belongs to an index class.
  virtual bool IsIndexStock() const = 0;
  virtual int GetMinuteX(int minute, int day) const = 0;
  virtual int GetCursorX() const = 0;
  // Half-hour sections of a day.
  virtual int GetTimeSectionCount() const = 0;
  // The folder whose config/config.ini holds the chart settings.
  virtual std::string GetProgramFolder() const = 0;
  // Places the cursor again after the range changed, so that its labels
  // follow the new scale.
  virtual void ReplaceCursor() {}

 protected:
  ~CTrendSource() = default;
};
