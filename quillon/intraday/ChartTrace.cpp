/*
 * Keeps the price range of an intraday chart and draws what must agree with it: the grid and its
 * labels, the price and overlay lines, and the cursor's figures. Recalc takes the previous close
 * into refPrice_ while CalcRange collects the raw range from the trend source. Draw then turns
 * that into the visible range and stores it, so DrawScales, GetValueAtY and GetCursorY work on the
 * same scale as the lines. DrawExtra is the hook through which the stock pane adds its average
 * line and the index pane its bars and second line.
 */
#include "quillon/intraday/ChartTrace.h"

#include "platform/Trace.h"
#include "platform/CodePage.h"
#include "platform/qt/Gdi.h"
#include "quillon/intraday/PaneBars.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/objects/BaseTable.h"
#include "quillon/uikit/FontColor.h"

#include <QFontMetrics>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

QPen ThinPen(COLORREF colour) { return QPen(platform::ToQColor(colour), 1); }

}  // namespace

CChartTrace::CChartTrace(CObjectHost* owner, const StockEntry31* stock, CTrendSource* source)
    : CChart(owner, stock, source) {
  std::strcpy(m_szClassName, "CChartTrace");
  signFlag_ = 0;
  underlinedDecimals_ = 1;
  const CConfigIni config(source->GetProgramFolder());
  priceLineWidth_ = config.GetPriceDistLineWidth();
  axisType_ = config.GetTrendAxisType();
  // The setting is a whole percentage and the member a fraction: 10 becomes 0.1.
  percent_ = config.GetTrendPercent() / 100.0;
  ReloadColors();
}

void CChartTrace::ReloadColors() {
  CChart::ReloadColors();
  flatColour_ = SchemeColor(kColourFlat);
  averageColour_ = SchemeColor(kColourAverage);
  priceColour_ = SchemeColor(kColourPrice);
  nameColour_ = SchemeColor(kColourName);
}

// The range is reset through the virtual ResetRange, so an index pane drops its bar range as well
// and no scale of the previous stock survives.
void CChartTrace::SetStock(StockEntry31 stock) {
  ResetRange();
  CChart::SetStock(stock);
  // The name is a field of fixed size in the ANSI code page, so its size goes along with it. It is
  // converted once here, and DrawTitle and GetTitleText use the UTF-8 result.
  title_ = platform::AnsiToUtf8(std::string(FixedFieldText(stock.name, sizeof stock.name)));
}

// The title line fills the gap between the chart's top and the plot, so the base class must have
// placed plotRect_ first. A new layout also hands the cursor text back to the mouse position.
void CChartTrace::CalcLayout(platform::Dc* dc) {
  CChart::CalcLayout(dc);
  titleRect_ = RECT{plotRect_.left, Frame().bounds.top, plotRect_.right, plotRect_.top};
  cursorByKey_ = 0;
}

void CChartTrace::ResetRange() { range_ = EmptyPriceRange(); }

void CChartTrace::Recalc() {
  CalcRange();
  // Drawing, the scale labels and the cursor figures centre on this copy of the previous close and
  // do not ask the source again.
  refPrice_ = source_->GetRefPrice(0);
  // Once more with the reference price of the day just loaded.
  CalcRange();
}

// Builds the raw range from the loaded minutes of each shown day. With an axis type other than 0
// the range stays as it is, and VisiblePriceRange gets the axis type and the percentage to work
// with instead.
void CChartTrace::CalcRange() {
  if (axisType_ != 0) return;
  range_ = EmptyPriceRange();
  for (int day = 0; day < dayCount_; ++day) {
    WidenByDay(range_, source_->GetPriceSeries(day), MinutesOfDay(day));
    // An index has no average line in CChartStockTrace::DrawExtra, so its average values must not
    // widen the scale either.
    if (!source_->IsIndexStock()) WidenByDay(range_, source_->GetAverageSeries(day), MinutesOfDay(day));
  }
  const double c = source_->GetRefPrice(0);
  double overlayMove = 0;
  for (const OverlayStock& overlay : source_->GetOverlays())
    overlayMove = std::max(overlayMove, OverlayMove(overlay, Frame().minuteCount));
  // The overlays count through one figure, the largest of their moves, which stays 0 when there
  // are none.
  StretchForOverlays(range_, c, overlayMove);
}

void CChartTrace::SetDayCount(int n) {
  const int old = dayCount_;
  CChart::SetDayCount(n);
  // Dropped days may have held the extremes, so the range is collected again at once. When days
  // are added CChartTrend requests their minutes only after telling the panes, so there is nothing
  // new to scan yet.
  if (n > 0 && n < old) CalcRange();
}

// Layers go from back to front: what the base class draws, the overlays, the stock's own price
// lines, then the subclass's additions. Without a clip rectangle that meets the pane nothing
// happens, and the stored range stays as it was.
void CChartTrace::Draw(platform::Dc* dc, const RECT* clip) {
  if (!clip || IntersectRects(m_rect, *clip).IsEmpty() || gridRows_ < 1) return;
  // The visible range replaces the stored one: drawing again without new
  // data gives the same range.
  range_ = VisiblePriceRange(range_, axisType_, refPrice_, gridRows_, decimals_, percent_);
  // The visible range has to be stored by now, because the scales and the lines both read range_.
  CChart::Draw(dc, clip);
  if (!dc) return;
  const PlotClip inPlot(*dc, plotRect_);
  const TrendFrame& frame = Frame();
  for (const OverlayStock& overlay : source_->GetOverlays()) {
    const double r = overlay.stock.prevClose;
    // Without a previous close an overlay cannot be put on the main scale.
    if (r == 0) continue;
    const int count = std::min(frame.minuteCount, static_cast<int>(overlay.prices.size()));
    // The scaling works on a copy, so the overlay keeps its own prices. A negative count is raised
    // to 0, since the end iterator would otherwise lie before the beginning.
    Series scaled(overlay.prices.begin(), overlay.prices.begin() + std::max(count, 0));
    // Puts the overlay's relative change on the main stock's scale: with closes of 20 for the
    // overlay and 10 for the stock, an overlay price of 21 is drawn at 10.5.
    for (double& price : scaled) price = price / r * refPrice_;
    DrawSeriesLine(*dc, priceLineWidth_, overlay.colour, &scaled, count, range_.maximum, range_.minimum, 0);
  }
  for (int day = 0; day < dayCount_; ++day)
    DrawSeriesLine(*dc, priceLineWidth_, priceColour_, source_->GetPriceSeries(day), MinutesOfDay(day),
                   range_.maximum, range_.minimum, day);
  DrawExtra(*dc);
}

// Spreads the rows evenly around the previous close, using the larger of the two distances to the
// range's ends. With a close of 10, a range of 9.8 to 10.4 and 4 rows, the distance is 0.4 and the
// step 0.2, so the labels run 10.4, 10.2, 10.0, 9.8, 9.6.
void CChartTrace::DrawScales(platform::Dc& dc) {
  if (gridRows_ < 1) return;
  const double c = refPrice_;
  const int rows = gridRows_;
  const double stepValue = 2 * std::max(std::fabs(range_.maximum - c), std::fabs(c - range_.minimum)) / rows;
  const double rowHeight = static_cast<double>(plotRect_.Height()) / rows;
  const int labelHeight = dc.GetTextExtent("H").height();
  // The grid is drawn in any case. Labels need a valid range, a previous close to measure changes
  // from, and at least one of the two scales inside the clip.
  const bool labels = range_.IsValid() && c != 0 && (LeftScaleInClip() || RightScaleInClip());
  const unsigned line = platform::DT_VCENTER | platform::DT_SINGLELINE;
  QPainter& painter = dc.Painter();
  const QPen oldPen = painter.pen();
  painter.setPen(ThinPen(horzLineColour_));
  const COLORREF oldText = dc.GetTextColor();
  int middleY = plotRect_.top;
  for (int i = 0; i <= rows; ++i) {
    const int y = plotRect_.top + static_cast<int>(std::lround(i * rowHeight));
    painter.drawLine(plotRect_.left, y, plotRect_.right - 1, y);
    // The middle row stands for the previous close and gets a line three pixels thick. Its y is
    // kept as the zero point for the older days' closes below.
    if (i == rows / 2) {
      middleY = y;
      painter.drawLine(plotRect_.left, y - 1, plotRect_.right - 1, y - 1);
      painter.drawLine(plotRect_.left, y + 1, plotRect_.right - 1, y + 1);
    }
    if (!labels) continue;
    dc.SetTextColor(i < rows / 2 ? upColour_ : i == rows / 2 ? flatColour_ : downColour_);
    const double value = (rows / 2 - i) * stepValue + c;
    const int top = y - labelHeight / 2;
    DrawScaleLabel(dc, RECT{m_rect.left, top, plotRect_.left, top + labelHeight}, platform::DT_RIGHT | line, value,
                   1, decimals_, signFlag_, underlinedDecimals_);
    RECT right{plotRect_.right + 2, top, m_rect.right, top + labelHeight};
    dc.DrawText(FormatChangeLabel(value, c, decimals_, signFlag_), right, platform::DT_LEFT | line);
  }
  dc.SetTextColor(oldText);
  // Each older day's own previous close as a thick segment over its column.
  const double span = range_.maximum - range_.minimum;
  // Day 0 is left out because the middle line already shows its close. The test on span keeps the
  // division below from dividing by zero.
  if (dayCount_ > 1 && span > 0) {
    const PlotClip inPlot(dc, plotRect_);
    for (int day = 1; day < dayCount_; ++day) {
      const RECT column = GetDayRect(day);
      // The distance from the middle is proportional to the difference of the closes: with 10 for
      // today, 10.2 for the older day, a span of 0.8 and a plot 200 pixels high, the segment lies
      // 50 pixels above the middle.
      const int y = static_cast<int>(middleY - (source_->GetRefPrice(day) - c) / span * plotRect_.Height());
      for (int dy = -1; dy <= 1; ++dy) painter.drawLine(column.left, y + dy, column.right - 1, y + dy);
    }
  }
  painter.setPen(oldPen);
}

// The date is a decimal number whose last two digits are the day, the two before them the month
// and the rest the year. Kind 1 gets a single blank, since its title line carries the figures of
// GetTitleFigures instead.
std::string CChartTrace::DateText() const {
  const int d = source_->GetDayDate(0);
  char text[96];
  if (dayCount_ > 1) {
    std::snprintf(text, sizeof text, "%d日分时走势%02d/%02d/%02d", dayCount_, d / 10000, d % 10000 / 100, d % 100);
  } else if (Frame().kind == 2) {
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", d / 10000, d % 10000 / 100, d % 100);
  } else if (Frame().kind == 1) {
    return " ";
  } else {
    std::snprintf(text, sizeof text, "分时走势  %02d/%02d/%02d", d / 10000, d % 10000 / 100, d % 100);
  }
  return text;
}

// Writes the parts from left to right, moving box.left past each one, so every width must be
// measured in the title font selected at the start. Colour and font of the device context are put
// back at the end.
void CChartTrace::DrawTitle(platform::Dc& dc) {
  const QFont oldFont = dc.SelectFont(titleFont_);
  const COLORREF oldText = dc.SetTextColor(nameColour_);
  const unsigned format = platform::DT_LEFT | platform::DT_VCENTER | platform::DT_SINGLELINE;
  RECT box = titleRect_;
  dc.DrawText(title_, box, format);
  box.left += dc.GetTextExtent(QString::fromStdString(title_)).width() + 20;
  const std::string date = DateText();
  dc.SetTextColor(titleColour_);
  dc.DrawText(date, box, format);
  box.left += dc.GetTextExtent(QString::fromStdString(date)).width();
  const TitleFigures figures = GetTitleFigures();
  if (!figures.text.empty()) {
    dc.SetTextColor(figures.colour);
    dc.DrawText(figures.text, box, format);
  }
  if (Frame().kind == 0) {
    for (const OverlayStock& overlay : source_->GetOverlays()) {
      char text[96];
      const std::string name =
          platform::AnsiToUtf8(std::string(FixedFieldText(overlay.stock.name, sizeof overlay.stock.name)));
      std::snprintf(text, sizeof text, "[%s : %.3f]", name.c_str(), overlay.lastPrice);
      const int width = dc.GetTextExtent(QString::fromUtf8(text)).width();
      // Keeps 60 pixels free at the right end of the line. The first overlay that does not fit
      // ends the list, even if a shorter one follows.
      if (box.left + width > titleRect_.right - 60) break;
      dc.SetTextColor(overlay.colour);
      dc.DrawText(std::string(text), box, format);
      box.left += width + 2;
    }
  }
  dc.SetTextColor(oldText);
  dc.SelectFont(oldFont);
}

// The result is compared as a whole by CChartTrend::RepaintAfterPush to learn whether the title
// line has to be drawn again, so it holds just what is visible: the text and its colour.
CChartTrace::TitleFigures CChartTrace::GetTitleFigures() const {
  const TrendFrame& frame = Frame();
  const Series* today = source_->GetPriceSeries(0);
  if (frame.kind != 1 || !today || frame.minuteCount <= 0 || static_cast<int>(today->size()) < frame.minuteCount)
    return {};
  const double last = (*today)[static_cast<size_t>(frame.minuteCount - 1)];
  const double c = refPrice_;
  char text[96];
  // The percentage is shown without a sign and the change with one: a last price of 9.8 on a close
  // of 10 gives " [9.800 %2.00 -0.200]". A close of 0 shows 0 percent instead of dividing by it.
  std::snprintf(text, sizeof text, " [%.3f %%%.2f %.3f]", last, c == 0 ? 0 : std::fabs(last - c) / c * 100, last - c);
  return {text, last > c ? RGB(200, 50, 50) : last < c ? RGB(50, 200, 50) : RGB(100, 100, 100)};
}

void CChartTrace::InvalidateTitle() {
  // The view draws a pane only where a paint meets the pane's own
  // rectangle, which begins under the title line: the pane's top row goes
  // with the line.
  const RECT line{titleRect_.left, titleRect_.top, titleRect_.right, m_rect.top + 1};
  InvalidateArea(&line, true);
}

// Reports the range as it would be drawn, without storing it. After a recalculation range_ holds
// raw extremes until the next Draw, and comparing those would report changes that leave the
// visible scale alone.
void CChartTrace::AppendScaleState(std::vector<double>& out) const {
  const PriceRange shown = VisiblePriceRange(range_, axisType_, refPrice_, gridRows_, decimals_, percent_);
  out.insert(out.end(), {shown.maximum, shown.minimum, refPrice_});
}

// Reverses the spacing of DrawScales: with a close of 10, a largest distance of 0.4 and a plot 200
// pixels high, a point 50 pixels below the plot's top gives 10.2. The result is 0 when there is no
// data, previous close or height, and FormatCursorText passes that on as no price.
double CChartTrace::GetValueAtY(POINT point) const {
  const double c = refPrice_;
  const int height = plotRect_.Height();
  if ((Frame().mode == 0 && Frame().minuteCount == 0) || c == 0 || height <= 0) return 0;
  const double half = std::max(std::fabs(range_.maximum - c), std::fabs(c - range_.minimum));
  return c + 2 * half / height * (height / 2 - point.y + plotRect_.top);
}

int CChartTrace::GetCursorY() const {
  const TrendFrame& frame = Frame();
  const Series* series = source_->GetPriceSeries(std::max(frame.cursorDay, 0));
  if (!series || !(range_.minimum < range_.maximum) || frame.cursorMinute < 0) return -1;
  const double value =
      frame.cursorMinute < static_cast<int>(series->size()) ? (*series)[static_cast<size_t>(frame.cursorMinute)] : 0;
  // Measures up from the bottom of the plot: in a range of 9.6 to 10.4 over 200 pixels, 10.2 lies
  // 150 pixels above it. The added 0.5 rounds to the nearest pixel.
  return static_cast<int>(plotRect_.bottom + 0.5 -
                          plotRect_.Height() / (range_.maximum - range_.minimum) * (value - range_.minimum));
}

// Under a cursor moved by key the figures are the minute's own price; under the mouse they are the
// price at the pointer's height. The second text stays empty without a previous close, as there is
// no change to show.
void CChartTrace::FormatCursorText(std::string& first, std::string& second, POINT point) {
  first.clear();
  second.clear();
  const TrendFrame& frame = Frame();
  if (frame.cursorMinute < 0) return;
  double value = 0;
  if (cursorByKey_) {
    const Series* series = source_->GetPriceSeries(std::max(frame.cursorDay, 0));
    if (series && frame.cursorMinute < static_cast<int>(series->size()))
      value = (*series)[static_cast<size_t>(frame.cursorMinute)];
  } else {
    value = GetValueAtY(point);
  }
  // No price (a minute without a trade under a cursor moved by key) is no
  // figure.
  first = PriceFigure(value, FormatPrice(value, decimals_, signFlag_));
  if (refPrice_ != 0) second = PriceFigure(value, FormatChangeLabel(value, refPrice_, decimals_, signFlag_));
}

void CChartTrace::Invalidate(bool erase) {
  // The pane, its title line up to the chart's top and a time label's
  // width below it, cut to the chart: an area reaching into a neighbour
  // (the charts of the multi-stock view touch) would repaint a slice of
  // that chart's title line apart from the rest of it.
  const RECT& chart = Frame().bounds;
  const int below = QFontMetrics(scaleFont_).horizontalAdvance("00:00");
  const RECT grown{m_rect.left, chart.top, m_rect.right, m_rect.bottom + below};
  const RECT area = IntersectRects(grown, chart);
  InvalidateArea(&area, erase);
}

// This and OnKeyDown only record which input moved the cursor last, for FormatCursorText.
// CChartTrend forwards its presses and keys here.
int CChartTrace::OnLButtonDown(unsigned, int, int) {
  cursorByKey_ = 0;
  return 0;
}

int CChartTrace::OnKeyDown(unsigned, unsigned) {
  cursorByKey_ = 1;
  return 0;
}

void CChartTrace::SetPriceLineWidth(int width, bool redraw) {
  if (width == priceLineWidth_) return;
  priceLineWidth_ = width;
  if (redraw) Invalidate(true);
}

void CChartTrace::SetAxisType(int type, bool redraw) {
  if (type == axisType_) return;
  axisType_ = type;
  CalcRange();
  // The same height now stands for another price, so a visible cursor has to be placed again to
  // renew its labels.
  source_->ReplaceCursor();
  if (redraw) Invalidate(true);
  // The chart shows the axis either way; only the next start's choice is lost.
  if (!CConfigIni(source_->GetProgramFolder()).SetTrendAxisType(type)) platform::Trace("trend: the axis type was not stored");
}

void CChartTrace::SetPercent(int percent) {
  // Fractions are compared with a tolerance because they come from a division; neighbouring whole
  // percentages differ by 0.01, far above it.
  if (std::fabs(percent / 100.0 - percent_) <= 1e-6) return;
  percent_ = percent / 100.0;
  // Cleared here because CalcRange returns at once on a fixed axis, and Draw has left the range of
  // the old percentage in range_.
  range_ = EmptyPriceRange();
  CalcRange();
  source_->ReplaceCursor();
  if (!CConfigIni(source_->GetProgramFolder()).SetTrendPercent(percent)) platform::Trace("trend: the axis percent was not stored");
}

CChartStockTrace::CChartStockTrace(CObjectHost* owner, const StockEntry31* stock, CTrendSource* source)
    : CChartTrace(owner, stock, source) {
  std::strcpy(m_szClassName, "CChartStockTrace");
  averageLineWidth_ = CConfigIni(source->GetProgramFolder()).GetAvgLineWidth();
}

void CChartStockTrace::SetAverageLineWidth(int width, bool redraw) {
  if (width == averageLineWidth_) return;
  averageLineWidth_ = width;
  if (redraw) Invalidate(true);
}

// Runs after the price lines, so the average lies over them.
void CChartStockTrace::DrawExtra(platform::Dc& dc) {
  if (source_->IsIndexStock()) return;
  for (int day = 0; day < dayCount_; ++day)
    DrawSeriesLine(dc, averageLineWidth_, averageColour_, source_->GetAverageSeries(day), MinutesOfDay(day),
                   range_.maximum, range_.minimum, day);
}

CChartIndexTrace::CChartIndexTrace(CObjectHost* owner, const StockEntry31* stock, CTrendSource* source)
    : CChartTrace(owner, stock, source) {
  std::strcpy(m_szClassName, "CChartIndexTrace");
}

void CChartIndexTrace::ResetRange() {
  CChartTrace::ResetRange();
  barMax_ = kNoMax;
  barMin_ = kNoMin;
}

// Adds the second line to the price range, then collects the bars' own range.
void CChartIndexTrace::CalcRange() {
  CChartTrace::CalcRange();
  // The bars have a scale of their own, from every day shown, whatever the
  // axis: a percentage axis fixes only the price range, so keeping the bar
  // range there would leave bars sized to earlier minutes or fewer days
  // (or none at all, after a reset).
  barMax_ = kNoMax;
  barMin_ = kNoMin;
  for (int day = 0; day < dayCount_; ++day) {
    const Series* second = source_->GetSecondLineSeries(day);
    // On a fixed axis the price range must not follow the data, so the second line widens it only
    // for axis type 0.
    if (second && axisType_ == 0) {
      PriceRange lineRange = EmptyPriceRange();
      const int n = std::min(MinutesOfDay(day), static_cast<int>(second->size()));
      for (int i = 0; i < n; ++i) {
        const double v = (*second)[static_cast<size_t>(i)];
        // A zero is a minute without a value; counting it would pull the bottom of the scale down
        // to 0.
        if (v == 0) continue;
        lineRange.maximum = std::max(lineRange.maximum, v);
        lineRange.minimum = std::min(lineRange.minimum, v);
      }
      range_.maximum = std::max(range_.maximum, lineRange.maximum);
      range_.minimum = std::min(range_.minimum, lineRange.minimum);
    }
    ScanMinMax(source_->GetLongShortSeries(day), MinutesOfDay(day), barMax_, barMin_);
  }
}

// The bar range goes along so that a push which rescales the bars leads to a full repaint, not
// just a strip with bars of a new size beside old ones.
void CChartIndexTrace::AppendScaleState(std::vector<double>& out) const {
  CChartTrace::AppendScaleState(out);
  out.insert(out.end(), {barMax_, barMin_});
}

// The base class has already drawn the price line, but the bars cover it, so it is drawn again
// over them, day by day.
void CChartIndexTrace::DrawExtra(platform::Dc& dc) {
  for (int day = 0; day < dayCount_; ++day) {
    DrawLongShortBars(dc, day);
    DrawSeriesLine(dc, priceLineWidth_, priceColour_, source_->GetPriceSeries(day), MinutesOfDay(day),
                   range_.maximum, range_.minimum, day);
    DrawSeriesLine(dc, 1, averageColour_, source_->GetSecondLineSeries(day), MinutesOfDay(day), range_.maximum,
                   range_.minimum, day);
  }
}

void CChartIndexTrace::DrawLongShortBars(platform::Dc& dc, int day) const {
  const Series* values = source_->GetLongShortSeries(day);
  const int count = MinutesOfDay(day);
  // The test for a larger maximum fails when no value was found, and it also rules out that both
  // ends are 0, which would divide by zero below.
  if (!values || count <= 0 || !(barMax_ > barMin_) || !DayInClip(day)) return;
  const RECT band = ShrinkBand(plotRect_);
  // Pixels per unit, chosen so that the longer side fills half the band: with values from -100 to
  // 300 and a band of 120 pixels it is 0.2, and the bar for 300 is 60 pixels long.
  const double scale = band.Height() / (2 * std::max(std::fabs(barMax_), std::fabs(barMin_)));
  // The bars start from the same middle row that DrawScales marks as the previous close.
  const int zero = plotRect_.top + static_cast<int>(std::lround(static_cast<double>(gridRows_ / 2) *
                                                                plotRect_.Height() / std::max(gridRows_, 1)));
  DrawBarsFromZero(dc, *values, count, zero, scale, upColour_, downColour_,
                   [this, day](int minute) { return source_->GetMinuteX(minute, day); });
}
