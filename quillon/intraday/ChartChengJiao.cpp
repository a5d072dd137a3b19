/*
 * Draws the volume bars of all shown days from a zero base against one shared maximum, so days can
 * be compared by height. CalcRange finds that maximum, and Draw may raise it before anything is
 * painted. The scale and the cursor text read the same maximum and divide by handSize_.
 */
#include "quillon/intraday/ChartChengJiao.h"

#include "platform/qt/Gdi.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/uikit/FontColor.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

CChartChengJiao::CChartChengJiao(CObjectHost* owner, const StockEntry31* stock, CTrendSource* source)
    : CChart(owner, stock, source) {
  std::strcpy(m_szClassName, "CChartChengJiao");
  decimals_ = 0;
  signFlag_ = 0;
  barWidth_ = CConfigIni(source->GetProgramFolder()).GetVolumeLineWidth();
  ReloadColors();
}

void CChartChengJiao::ReloadColors() {
  CChart::ReloadColors();
  scaleTextColour_ = SchemeColor(kColourScaleText);
}

void CChartChengJiao::SetStock(StockEntry31 stock) {
  CChart::SetStock(stock);
  decimals_ = 0;
  // Set after the base call so that this unit is the one that stays.
  if (source_->IsIndexStock()) handSize_ = 10000;
}

void CChartChengJiao::CalcRange() {
  maximum_ = kNoMax;
  // Needed only as an argument of the scan; the result is dropped because the axis starts at 0.
  double minimum = kNoMin;
  for (int day = 0; day < dayCount_; ++day)
    ScanMinMax(source_->GetVolumeSeries(day), Frame().minutesPerDay, maximum_, minimum);
}

void CChartChengJiao::SetDayCount(int n) {
  const int old = dayCount_;
  CChart::SetDayCount(n);
  // Only a smaller day count rebuilds the maximum, since a dropped day may have held it.
  if (n <= 0 || n >= old) return;
  ResetRange();
  CalcRange();
}

void CChartChengJiao::Draw(platform::Dc* dc, const RECT* clip) {
  if (!clip || IntersectRects(m_rect, *clip).IsEmpty() || gridRows_ < 1) return;
  // A grid row is never less than one hand.
  maximum_ = std::max(maximum_, static_cast<double>(handSize_) * gridRows_);
  CChart::Draw(dc, clip);
  if (!dc) return;
  const PlotClip inPlot(*dc, plotRect_);
  for (int day = 0; day < dayCount_; ++day)
    DrawVolumeBars(*dc, barWidth_, upColour_, downColour_, source_->GetVolumeSeries(day),
                   source_->GetPriceSeries(day), MinutesOfDay(day), maximum_, 0, day);
}

void CChartChengJiao::DrawScales(platform::Dc& dc) {
  DrawValueScale(dc, 1, scaleTextColour_, horzLineColour_, maximum_, 0, 0, handSize_, 0, 1);
}

void CChartChengJiao::Invalidate(bool erase) {
  const int grow = QFontMetrics(scaleFont_).horizontalAdvance("00:00");
  // Reaches past the pane by the width of a time text on both sides and by 30 pixels above and
  // below.
  const RECT area{m_rect.left - grow, m_rect.top - 30, m_rect.right + grow, m_rect.bottom + 30};
  InvalidateArea(&area, erase);
}

void CChartChengJiao::AppendScaleState(std::vector<double>& out) const {
  // Applies the same floor as Draw without storing it, so the reported state is the same before
  // and after painting.
  out.push_back(std::max(maximum_, static_cast<double>(handSize_) * gridRows_));
}

void CChartChengJiao::SetLineWidth(int width, bool redraw) {
  if (width == barWidth_) return;
  barWidth_ = width;
  if (redraw) Invalidate(true);
}

double CChartChengJiao::GetValueAtY(POINT point) const {
  if ((Frame().mode == 0 && Frame().minuteCount == 0) || maximum_ <= 0 || plotRect_.Height() <= 0) return 0;
  // With a maximum of 400 on a plot 80 high, a point 20 pixels above the bottom gives 100.
  return maximum_ / plotRect_.Height() * (plotRect_.bottom - point.y);
}

void CChartChengJiao::FormatCursorText(std::string& first, std::string& second, POINT point) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", GetValueAtY(point) / handSize_);
  first = text;
  second = first;
}
