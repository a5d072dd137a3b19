/*
 * Draws one named series per day as a line on a value scale that the shown days share. CalcRange
 * resets the range and widens it over each day's series; the lines, the scale and the value under
 * the cursor all use that one pair, so it must be current before drawing. Draw lets the base chart
 * paint first, then adds the lines clipped to the plot and last the title strip that CalcLayout
 * cuts from the plot's top.
 */
#include "quillon/intraday/ChartZhiBiao.h"

#include "platform/qt/Gdi.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/uikit/FontColor.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Zhibiao {

CChartZhiBiao::CChartZhiBiao(CObjectHost* owner, const StockEntry31* stock, CTrendSource* source, int decimals,
                             const std::string& name)
    : CChart(owner, stock, source), name_(name), ownDecimals_(decimals) {
  std::strcpy(m_szClassName, "CChartZhiBiao");
  decimals_ = decimals;
  lineWidth_ = CConfigIni(source->GetProgramFolder()).GetVolRatioLineWidth();
  ReloadColors();
}

void CChartZhiBiao::ReloadColors() {
  CChart::ReloadColors();
  scaleTextColour_ = SchemeColor(kColourScaleText);
  lineColour_ = SchemeColor(kColourLine);
}

void CChartZhiBiao::SetStock(StockEntry31 stock) {
  CChart::SetStock(stock);
  // Set after the base call, so the pane's own decimals hold whatever that call leaves here.
  decimals_ = ownDecimals_;
}

void CChartZhiBiao::ResetRange() {
  maximum_ = kNoMax;
  minimum_ = kNoMin;
}

void CChartZhiBiao::SetDayCount(int n) {
  CChart::SetDayCount(n);
  CalcRange();
}

void CChartZhiBiao::CalcRange() {
  ResetRange();
  for (int day = 0; day < dayCount_; ++day) ScanMinMax(GetSeries(day), MinutesOfDay(day), maximum_, minimum_);
}

void CChartZhiBiao::CalcLayout(platform::Dc* dc) {
  CChart::CalcLayout(dc);
  const int height = QFontMetrics(titleFont_).boundingRect(QString::fromStdString(name_)).height();
  // Works on the plotRect_ the base layout has just set: a plot top of 100 and a text height of 14
  // give a title from 100 to 114 and a plot from 114 down.
  titleRect_ = RECT{plotRect_.left, plotRect_.top, plotRect_.right, plotRect_.top + height};
  plotRect_.top = titleRect_.bottom;
}

void CChartZhiBiao::SetLineWidth(int width, bool redraw) {
  if (width == lineWidth_) return;
  lineWidth_ = width;
  if (redraw) Invalidate(true);
}

void CChartZhiBiao::DrawLines(platform::Dc& dc) {
  for (int day = 0; day < dayCount_; ++day)
    DrawSeriesLine(dc, lineWidth_, lineColour_, GetSeries(day), MinutesOfDay(day), maximum_, minimum_, day);
}

void CChartZhiBiao::Draw(platform::Dc* dc, const RECT* clip) {
  if (!clip || IntersectRects(m_rect, *clip).IsEmpty() || gridRows_ < 2) return;
  CChart::Draw(dc, clip);
  if (!dc) return;
  {
    // The clip lasts only for this block; the title lies above plotRect_ and would be cut off
    // inside it.
    const PlotClip inPlot(*dc, plotRect_);
    DrawLines(*dc);
  }
  // The title again, over the lines.
  DrawTitle(*dc);
}

void CChartZhiBiao::DrawScales(platform::Dc& dc) {
  DrawValueScale(dc, 1, scaleTextColour_, horzLineColour_, maximum_, minimum_, decimals_, 1, signFlag_, 0);
}

void CChartZhiBiao::DrawTitle(platform::Dc& dc) {
  DrawTitleName(dc, name_);
  std::string text;
  FormatCursorValue(text);
  DrawTextIn(dc, titleFont_, titleColour_, text, RECT{plotRect_.left, titleRect_.top, titleRect_.right, titleRect_.bottom},
             platform::DT_LEFT | platform::DT_VCENTER | platform::DT_SINGLELINE);
}

std::string CChartZhiBiao::FormatValue(double value) const {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals_, 0, 9), value);
  if (!signFlag_) return text;
  // The sign test uses the unrounded value: with two decimals 0.001 gives "+0.00", while an exact
  // zero gets no prefix.
  if (value > 0) return "+" + std::string(text);
  if (value < 0) return " " + std::string(text);
  return text;
}

void CChartZhiBiao::AppendScaleState(std::vector<double>& out) const { out.insert(out.end(), {maximum_, minimum_}); }

double CChartZhiBiao::GetValueAtY(POINT point) const {
  if (!(minimum_ < maximum_) || plotRect_.Height() <= 0) return 0;
  // Linear from the bottom edge up: a range of 10 to 20, a height of 100 and a point 25 pixels
  // above the bottom give 12.5.
  return minimum_ + (maximum_ - minimum_) / plotRect_.Height() * (plotRect_.bottom - point.y);
}

void CChartZhiBiao::FormatCursorText(std::string& first, std::string& second, POINT point) {
  first = FormatValue(GetValueAtY(point));
  second = first;
}

void CChartZhiBiao::FormatCursorValue(std::string& text) {
  text.clear();
  const int minute = Frame().cursorMinute;
  // A negative cursor day reads day 0; a missing series or a minute outside it leaves the text
  // empty.
  const Series* series = GetSeries(std::max(Frame().cursorDay, 0));
  if (!series || minute < 0 || minute >= static_cast<int>(series->size())) return;
  text = FormatValue((*series)[static_cast<size_t>(minute)]);
}

}  // namespace Zhibiao
