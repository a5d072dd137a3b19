// The pane base of the intraday charts: a windowless object that draws one
// horizontal band of a chart (prices, volume or an indicator) in day
// columns, day 0 at the right. It owns no minute data: it reads the series,
// reference prices, cursor and time geometry of its chart (CTrendSource)
// and keeps only its range, colours, fonts, title and rectangles. The
// drawing helpers here are shared by every pane.
#pragma once

#include "quillon/intraday/TrendSource.h"
#include "quillon/objects/BaseObject.h"

#include <QColor>
#include <QFont>

#include <string>
#include <vector>

class QPainter;

// The text of a scale label: the empty mark for 0, else value / divisor
// with the decimals, a leading '+' for positive values with the sign flag.
std::string FormatScaleLabel(double value, double divisor, int decimals, int signFlag);
// Draws one scale label in the box. With decimals and the underlined flag
// a right-aligned box shows the integer part and, right of it and
// underlined, the decimals, without a point; a left-aligned box then
// shows nothing.
void DrawScaleLabel(platform::Dc& dc, RECT box, unsigned format, double value, double divisor, int decimals,
                    int signFlag, int underlinedDecimals);

class CChart : public CBaseObject {
 public:
  // Scheme colours and fonts of the pane.
  static constexpr int kColourHorzLines = 25;
  static constexpr int kColourVertLines = 26;
  static constexpr int kColourCursor = 5;
  static constexpr int kColourTitle = 11;
  static constexpr int kColourUp = 22;  // rises, and the bars above a zero line
  static constexpr int kColourDown = 23;
  static constexpr int kFontScale = 1;
  static constexpr int kFontTitle = 2;
  // Range sentinels of a pane without data.
  static constexpr double kNoMax = -3.4028234663852886e38;
  static constexpr double kNoMin = 3.4028234663852886e38;

  CChart(CObjectHost* owner, const StockEntry31* stock, CTrendSource* source);

  void SetStock(StockEntry31 stock) override;
  void SetRect(const RECT* rect) override;
  void CalcLayout(platform::Dc* dc) override;
  void ReloadColors() override;
  void Draw(platform::Dc* dc, const RECT* clip) override;

  virtual void Recalc() {}
  virtual void DrawGrid(platform::Dc& dc);
  virtual void DrawScales(platform::Dc&) {}
  virtual void DrawTitle(platform::Dc&) {}
  virtual void ResetRange() = 0;
  virtual void SetDayCount(int n);
  // The cursor texts of the left and right scale for the point.
  virtual void FormatCursorText(std::string& first, std::string& second, POINT point);
  // Appends what decides the pane's scale as it would be drawn now, so
  // that the chart can tell whether new data moved it.
  virtual void AppendScaleState(std::vector<double>&) const {}

  void ShowCursor(int show) { cursorShown_ = show; }
  void SetCursorPoint(POINT point);
  // The label boxes of the cursor at the point in the left and right
  // scales; empty when the point is outside the plot or the scale hidden.
  void GetCursorLabelRects(RECT& left, RECT& right, POINT point) const;
  // The plot narrowed to day column k, counted from the right.
  RECT GetDayRect(int day) const;

  int GetGridRows() const { return gridRows_; }
  int GetDayCount() const { return dayCount_; }
  const RECT& GetPlotRect() const { return plotRect_; }
  const RECT& GetTitleRect() const { return titleRect_; }
  double GetRefPrice() const { return refPrice_; }
  int GetCursorShown() const { return cursorShown_; }
  POINT GetCursorPoint() const { return cursorPoint_; }

  // Drawing helpers; each returns at once without data. x of minute i of
  // the day comes from the chart, y from the range over the plot.
  void DrawSeriesLine(platform::Dc& dc, int penWidth, COLORREF colour, const Series* series, int count,
                      double maximum, double minimum, int day) const;
  void DrawVolumeBars(platform::Dc& dc, int penWidth, COLORREF up, COLORREF down, const Series* volumes,
                      const Series* prices, int count, double maximum, double minimum, int day) const;
  void DrawValueScale(platform::Dc& dc, int penWidth, COLORREF text, COLORREF line, double maximum, double minimum,
                      int decimals, double divisor, int signFlag, int underlinedDecimals) const;
  // Widens [minimum, maximum] by the first count values of the series.
  static void ScanMinMax(const Series* series, int count, double& maximum, double& minimum);

 protected:
  // The minutes a day column holds data for: today's count for day 0,
  // the whole day for the others.
  int MinutesOfDay(int day) const;
  const TrendFrame& Frame() const { return source_->GetFrame(); }
  // Whether day column k meets the area being painted: the helpers leave
  // the other columns out, so that repainting one minute's strip stays cheap.
  bool DayInClip(int day) const;
  // Whether the left or right scale column, or a title band, meets it.
  bool InClip(const RECT& rect) const { return !IntersectRects(rect, clip_).IsEmpty(); }
  bool LeftScaleInClip() const { return InClip(RECT{m_rect.left, m_rect.top, plotRect_.left, m_rect.bottom}); }
  bool RightScaleInClip() const { return InClip(RECT{plotRect_.right, m_rect.top, m_rect.right, m_rect.bottom}); }
  // The y lines of a non-price scale: plot bottom - round(q * H / R).
  int ScaleLineY(int q) const;
  // While it lives, what the pane draws stays inside its plot, the bottom
  // grid line included: a line or bar that a range outruns (a fixed
  // percentage axis, a range not yet recomputed) is cut at the plot's edge
  // rather than drawn over the title line or the pane beneath.
  class PlotClip {
   public:
    PlotClip(platform::Dc& dc, const RECT& plot);
    ~PlotClip();
    PlotClip(const PlotClip&) = delete;
    PlotClip& operator=(const PlotClip&) = delete;

   private:
    QPainter& painter_;
  };
  // Text in a box with a font and colour, both restored afterwards; the
  // width of the text.
  int DrawTextIn(platform::Dc& dc, const QFont& font, COLORREF colour, const std::string& text, RECT box,
                 unsigned format) const;
  // Draws the title band's frame lines and the name right-aligned in the
  // left scale column.
  void DrawTitleName(platform::Dc& dc, const std::string& name) const;

  CTrendSource* source_;  // not owned: the chart that holds the pane
  int textHeight_ = 0;
  int dayCount_ = 0;
  double refPrice_ = 0;
  float handSize_ = 1;
  int decimals_ = 0;
  int signFlag_ = 1;
  int underlinedDecimals_ = 0;
  COLORREF horzLineColour_ = 0;
  COLORREF vertLineColour_ = 0;
  COLORREF cursorColour_ = 0;
  COLORREF titleColour_ = 0;
  COLORREF upColour_ = 0;
  COLORREF downColour_ = 0;
  QFont scaleFont_;
  QFont titleFont_;
  RECT titleRect_;
  RECT plotRect_;
  int cursorShown_ = 0;
  POINT cursorPoint_;
  int gridRows_ = 0;
  RECT clip_;  // the area of the paint under way
};
