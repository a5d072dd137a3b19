/*
 * Adds bars of deal counts to an indicator pane and paints them before its lines. The two use
 * separate scales: the left one runs from minimum_ to maximum_, the right one from 0 to
 * maxDealCount_. ResetRange and CalcRange call the base version first and then handle the count. A
 * maxDealCount_ of 0 or less means no counts, which turns off the bars, the right scale and the
 * cursor count.
 */
#include "quillon/intraday/ChartChouMa.h"

#include "platform/qt/Gdi.h"
#include "quillon/uikit/FontColor.h"

#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Zhibiao {

CChartChouMa::CChartChouMa(CObjectHost* owner, const StockEntry31* stock, CTrendSource* source)
    : CChartZhiBiao(owner, stock, source, 0, "筹码去向") {
  // The base constructor cannot reach this class's override, so the two extra colours are loaded
  // here.
  ReloadColors();
}

void CChartChouMa::ReloadColors() {
  CChartZhiBiao::ReloadColors();
  lineColour_ = SchemeColor(kColourChipLine);
  barColour_ = SchemeColor(kColourBars);
}

void CChartChouMa::ResetRange() {
  CChartZhiBiao::ResetRange();
  // Starts far below zero, so the first count scanned replaces it and a scan without data leaves
  // it negative.
  maxDealCount_ = -2147483647;
}

void CChartChouMa::CalcRange() {
  CChartZhiBiao::CalcRange();
  for (int day = 0; day < dayCount_; ++day) {
    const std::vector<int>* counts = source_->GetDealCountSeries(day);
    // Only this day is passed over; later days still count.
    if (!counts) continue;
    const size_t n = std::min(static_cast<size_t>(std::max(MinutesOfDay(day), 0)), counts->size());
    for (size_t i = 0; i < n; ++i) maxDealCount_ = std::max(maxDealCount_, (*counts)[i]);
  }
}

void CChartChouMa::Draw(platform::Dc* dc, const RECT* clip) {
  if (!clip || IntersectRects(m_rect, *clip).IsEmpty() || gridRows_ < 2) return;
  // Calls CChart::Draw and not that of the direct base, because the bars, lines and title are
  // painted here in this class's own order.
  CChart::Draw(dc, clip);
  if (!dc) return;
  {
    // The inner block ends this object's life before DrawTitle runs, so it covers only the bars
    // and lines.
    const PlotClip inPlot(*dc, plotRect_);
    for (int day = 0; day < dayCount_; ++day) DrawCountBars(*dc, day);
    DrawLines(*dc);
  }
  DrawTitle(*dc);
}

void CChartChouMa::DrawCountBars(platform::Dc& dc, int day) const {
  const std::vector<int>* counts = source_->GetDealCountSeries(day);
  const int count = MinutesOfDay(day);
  // A day whose reference price is practically zero gets no bars, even if it has counts.
  if (!counts || count <= 0 || maxDealCount_ <= 0 || std::fabs(source_->GetRefPrice(day)) <= 1e-6 || !DayInClip(day))
    return;
  const double k = static_cast<double>(plotRect_.Height()) / maxDealCount_;
  QPainter& painter = dc.Painter();
  const QPen oldPen = painter.pen();
  // The width is at least 1, and the flat cap keeps a thick bar from running past its end points.
  painter.setPen(QPen(platform::ToQColor(barColour_), std::max(lineWidth_, 1), Qt::SolidLine, Qt::FlatCap));
  const size_t n = std::min(static_cast<size_t>(count), counts->size());
  for (size_t i = 0; i < n; ++i) {
    const int deals = (*counts)[i];
    if (deals == 0) continue;
    const int x = source_->GetMinuteX(static_cast<int>(i), day);
    // With a plot 100 high and a maximum of 50, k is 2, so 10 deals end 20 pixels above the
    // bottom.
    painter.drawLine(x, plotRect_.bottom - 1, x, static_cast<int>(plotRect_.bottom + 0.5 - k * deals));
  }
  painter.setPen(oldPen);
}

void CChartChouMa::DrawScales(platform::Dc& dc) {
  if (gridRows_ <= 0) return;
  const TrendFrame& frame = Frame();
  const int labelHeight = dc.GetTextExtent("HHHHHH").height();
  const COLORREF oldText = dc.SetTextColor(scaleTextColour_);
  QPainter& painter = dc.Painter();
  const QPen oldPen = painter.pen();
  painter.setPen(QPen(platform::ToQColor(horzLineColour_), 1));
  const unsigned line = platform::DT_VCENTER | platform::DT_SINGLELINE;
  // Includes both ends, so 4 rows give 5 lines.
  for (int q = 0; q <= gridRows_; ++q) {
    const int y = ScaleLineY(q);
    painter.drawLine(plotRect_.left, y, plotRect_.right - 1, y);
    const int top = y - labelHeight / 2;
    if (frame.leftScaleShown && minimum_ < maximum_ && LeftScaleInClip())
      DrawScaleLabel(dc, RECT{m_rect.left, top, plotRect_.left, top + labelHeight}, platform::DT_RIGHT | line,
                     minimum_ + q * (maximum_ - minimum_) / gridRows_, handSize_, decimals_, signFlag_, 0);
    if (frame.rightScaleShown && maxDealCount_ > 0 && RightScaleInClip()) {
      RECT box{plotRect_.right + 2, top, m_rect.right, top + labelHeight};
      // Rounded to the nearest whole deal: a maximum of 50 over 4 rows labels the lines with a
      // dash, 13, 25, 38 and 50.
      const int deals = static_cast<int>(static_cast<double>(q) * maxDealCount_ / gridRows_ + 0.5);
      dc.DrawText(deals == 0 ? std::string("  －  ") : std::to_string(deals), box, platform::DT_LEFT | line);
    }
  }
  painter.setPen(oldPen);
  dc.SetTextColor(oldText);
}

double CChartChouMa::GetCountAtY(POINT point) const {
  if (maxDealCount_ <= 0 || plotRect_.Height() <= 0) return 0;
  // A point 30 pixels above the bottom of a plot 100 high, with a maximum of 50, gives 15.
  return static_cast<double>(maxDealCount_) / plotRect_.Height() * (plotRect_.bottom - point.y);
}

std::string CChartChouMa::FormatCount(double count) const {
  char text[64];
  std::snprintf(text, sizeof text, "%.*d", std::clamp(decimals_, 0, 9), static_cast<int>(count));
  return text;
}

void CChartChouMa::FormatCursorText(std::string& first, std::string& second, POINT point) {
  // The first text belongs to the left scale and the second to the right one.
  first = FormatValue(GetValueAtY(point));
  second = FormatCount(GetCountAtY(point));
}

void CChartChouMa::FormatCursorValue(std::string& text) {
  text = "  筹码:";
  const int minute = Frame().cursorMinute;
  // Without a cursor minute both captions appear with no numbers.
  if (minute < 0) {
    text += "  成交笔数:";
    return;
  }
  // A negative cursor day is read as day 0.
  const int day = std::max(Frame().cursorDay, 0);
  const Series* chips = GetSeries(day);
  if (!chips) return;
  // A minute past the end of the series counts as 0, as it does for the deals below, while a
  // missing chip series leaves just the first caption.
  const double chip = minute < static_cast<int>(chips->size()) ? (*chips)[static_cast<size_t>(minute)] : 0;
  text += FormatValue(chip / handSize_);
  const std::vector<int>* counts = source_->GetDealCountSeries(day);
  const int deals = counts && minute < static_cast<int>(counts->size()) ? (*counts)[static_cast<size_t>(minute)] : 0;
  text += "   成交笔数:" + FormatCount(deals);
}

}  // namespace Zhibiao
