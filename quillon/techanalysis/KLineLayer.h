// The drawing layer of a technical pane: it computes the value range of the
// visible bars and draws an output buffer over the pane's axis (grid and
// scale, candles and extremes, lines, colour sticks, volume bars, the date
// axis, the title with the values under the cursor), the information and
// ex-rights markers, trading signals and the cursor with its labels.
#pragma once

#include "platform/GdiTypes.h"
#include "quillon/market/records/MarketRecords.h"
#include "quillon/techanalysis/IndicatorOutput.h"

#include <cstdint>
#include <string>
#include <vector>

class CChartAxis;
class CFontColor;
class QBrush;
class QFont;
class QPen;
namespace platform {
class Dc;
}

// Value-range sentinels of an empty range (no non-zero value).
inline constexpr float kRangeEmptyMax = -3.4028233e21f;
inline constexpr float kRangeEmptyMin = 3.4028233e21f;

// Marker kinds of the per-bar flags.
enum : int { kMarkerInfo = 1, kMarkerExRights = 2 };
// An information mark is a box this many pixels square, one pixel below
// the plot's top, centred on its bar.
inline constexpr int kInfoMarkSize = 16;
// Signal kinds of DrawSignals.
enum : int { kSignalBuy = 0, kSignalSell = 1, kSignalColorKLine = 2 };

// The pane's title as the last draw laid it out; the panel scrolls its
// items when they do not fit.
struct TitleState {
  std::string text;
  int overflow = 0;
  RECT leftArrowBox;
  RECT rightArrowBox;
  int itemCount = 0;
  int firstItem = 0;
};

// A rectangle outline drawn edge by edge: top, right, bottom, left.
void DrawRectOutline(platform::Dc& dc, const RECT& rect);
// Swaps the edges so that left <= right and top <= bottom.
void NormalizeRect(RECT& rect);
// The value in a printf format of one number ("%.2lf", "%ld").
std::string FormatAxisValue(const std::string& format, double value);

class CKLineLayer {
 public:
  explicit CKLineLayer(TitleState* title) : title_(title) {}
  // The colours and fonts the layer draws with, its pane's owner's; the
  // built-in ones while null.
  void SetScheme(CFontColor* scheme) { scheme_ = scheme; }

  // Lays the axis out; false when the margins or the scale fill the pane,
  // or the plot is too small for bar positions: the layer then draws
  // nothing.
  bool Prepare(CChartAxis* axis);
  void SetAxis(CChartAxis* axis) { axis_ = axis; }
  // Computes the value range of [first, end) when the range moved or the
  // output was rebuilt, and gives the axis the range and the bar dates.
  void SetRange(IndicatorOutput output, int first, int end);

  int SetCursorFromX(int x);
  int GetCursorX() const { return GetBarXAt(cursorBar); }
  int GetBarXAt(int index) const;
  int SetCursor(int index, int y);

  void DrawObjects(platform::Dc& dc, IndicatorOutput output, const RECT& clip);
  // Draws the marks of the visible bars and keeps where the information
  // marks went, which the extremes' labels keep clear of; a pane without
  // flags calls it too, with none.
  void DrawMarkers(platform::Dc& dc, const uint8_t* flags, bool showInfo);
  // The date of the marked bar under the point and its kind; 0 and kind 0
  // when none.
  uint32_t HitTestMarker(const uint8_t* flags, int x, int y, bool showInfo, int& kind) const;
  void DrawCursorLine(platform::Dc& dc);
  void DrawCursorValue(platform::Dc& dc, int y);
  void DrawCursorDate(platform::Dc& dc, int x);
  // Marks the listed bars of the visible range next to their bars (highs
  // and lows from the K-line output).
  void DrawSignals(platform::Dc& dc, const std::vector<int32_t>& bars, int kind, IndicatorOutput kline);
  std::string FormatBarTime(uint32_t time) const;

  void SetStock(const StockEntry31* stock) { stock_ = stock; }
  void SetPeriod(uint8_t period) { period_ = period; }
  // The drawn body width: the bar width less one when it is even and above
  // one, so that a body has a middle pixel.
  int BodyWidth() const;
  bool HasRange() const { return maxValue != kRangeEmptyMax && minValue != kRangeEmptyMin; }

  int firstBar = 0;
  int endBar = 0;
  int cursorBar = 0;
  int cursorY = -1;
  int prevCursorY = -1;
  float maxValue = kRangeEmptyMax;
  float minValue = kRangeEmptyMin;
  int markerTextWidth = 0;
  int markerTextHeight = 0;

 private:
  void CalcRange(IndicatorOutput output, int first, int end);
  void DrawGrid(platform::Dc& dc);
  void DrawScaleLabel(platform::Dc& dc, int y, double value);
  void DrawRecord(platform::Dc& dc, IndicatorOutput output, const IndicatorRecord234& record, int firstLine);
  void DrawCandles(platform::Dc& dc, IndicatorOutput output, int firstLine);
  void DrawExtremes(platform::Dc& dc, IndicatorOutput output, int firstLine);
  void DrawPolyline(platform::Dc& dc, IndicatorOutput output, int line, int colourIndex);
  void DrawColorSticks(platform::Dc& dc, IndicatorOutput output, int line);
  void DrawVolumeBars(platform::Dc& dc, IndicatorOutput output, int line);
  void DrawDayAxis(platform::Dc& dc, IndicatorOutput output);
  void DrawMinuteAxis(platform::Dc& dc, IndicatorOutput output);
  void DrawAxisLabel(platform::Dc& dc, int x, const std::string& text, bool longTick);
  void DrawTitle(platform::Dc& dc, IndicatorOutput output, const IndicatorRecord234& record, int firstLine);
  RECT BodyRect(int x, int yA, int yB) const;
  bool MissesClip(const RECT& rect) const;
  // The scheme's colours and fonts.
  COLORREF Colour(int index) const;
  QPen SolidPen(int colourIndex, int width = 1) const;
  QBrush SchemeBrush(int colourIndex) const;
  QFont SchemeFont(int index) const;

  CChartAxis* axis_ = nullptr;
  TitleState* title_;
  CFontColor* scheme_ = nullptr;
  RECT clipRect_;
  std::vector<RECT> infoBoxes_;  // the information marks of the last DrawMarkers
  const StockEntry31* stock_ = nullptr;
  uint8_t period_ = 1;
};
