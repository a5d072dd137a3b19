/*
 * Gives the intraday panes their common layout, painting order and drawing helpers. SetRect and
 * CalcLayout turn the pane's rectangle into a plot between the two scale columns; Draw then paints
 * grid, scales, cursor and title through virtual methods that the panes fill in. The helpers take
 * minute positions from the source and map values to y from the range that the caller passes.
 * Layout has to come before painting, and Draw records the clip area first, because the helpers
 * leave out columns that lie outside it.
 */
#include "quillon/intraday/Chart.h"

#include "platform/qt/Gdi.h"
#include "quillon/market/settings/SharedHelpers.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/SchemeFonts.h"

#include <QFontMetrics>
#include <QPen>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const char kEmptyMark[] = "  －  ";

// Qt treats width 0 as a cosmetic pen that stays one pixel wide under any scaling, so smaller
// widths are raised to 1.
QPen Pen(COLORREF colour, int width, Qt::PenStyle style = Qt::SolidLine) {
  return QPen(platform::ToQColor(colour), std::max(width, 1), style, Qt::FlatCap);
}

// The last non-zero colour decides the colour of a flat step.
COLORREF StepColour(double change, COLORREF up, COLORREF down, COLORREF& last) {
  if (change > 0) last = up;
  if (change < 0) last = down;
  return last;
}

}  // namespace

// A divisor of 0 counts as 1 and the decimals are held to 0-9. For example 12500 with divisor
// 10000, two decimals and the sign flag gives "+1.25".
std::string FormatScaleLabel(double value, double divisor, int decimals, int signFlag) {
  if (value == 0) return kEmptyMark;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 9), value / (divisor == 0 ? 1 : divisor));
  return (signFlag && value > 0 ? "+" : "") + std::string(text);
}

void DrawScaleLabel(platform::Dc& dc, RECT box, unsigned format, double value, double divisor, int decimals,
                    int signFlag, int underlinedDecimals) {
  const std::string text = FormatScaleLabel(value, divisor, decimals, signFlag);
  const size_t point = text.find('.');
  // Whatever has no decimals to set apart is drawn whole: no decimals asked for, the flag off, the
  // empty mark of a zero value, or a text without a point.
  if (decimals <= 0 || !underlinedDecimals || value == 0 || point == std::string::npos) {
    dc.DrawText(text, box, format);
    return;
  }
  if (!(format & platform::DT_RIGHT)) return;
  const QString fraction = QString::fromStdString(text.substr(point + 1));
  QFont underlined = dc.GetFont();
  underlined.setUnderline(true);
  const QFont normal = dc.SelectFont(underlined);
  // Measured while the underlined font is selected, since this width decides where the integer
  // part ends. For "12.34" with "34" 14 pixels wide, "12" is right-aligned 14 pixels short of the
  // box's edge.
  const int fractionWidth = dc.GetTextExtent(fraction).width();
  RECT right = box;
  dc.DrawText(fraction, right, format);
  dc.SelectFont(normal);
  RECT left = box;
  left.right -= fractionWidth;
  dc.DrawText(text.substr(0, point), left, format);
}

CChart::CChart(CObjectHost* owner, const StockEntry31* stock, CTrendSource* source)
    : CBaseObject(owner, stock), source_(source) {
  std::strcpy(m_szClassName, "CChart");
  // During construction this call reaches CChart's own version, not a derived override, so a pane
  // with further colours must load them in its own constructor.
  ReloadColors();
}

// The pane keeps copies of the scheme's colours and fonts, so a changed scheme shows only after
// this has run again.
void CChart::ReloadColors() {
  CBaseObject::ReloadColors();
  horzLineColour_ = SchemeColor(kColourHorzLines);
  vertLineColour_ = SchemeColor(kColourVertLines);
  cursorColour_ = SchemeColor(kColourCursor);
  titleColour_ = SchemeColor(kColourTitle);
  upColour_ = SchemeColor(kColourUp);
  downColour_ = SchemeColor(kColourDown);
  scaleFont_ = SchemeFont(kFontScale);
  titleFont_ = SchemeFont(kFontTitle);
}

void CChart::SetStock(StockEntry31 stock) {
  CBaseObject::SetStock(stock);
  // Runs before the fields below are set, so an override of ResetRange still sees the former
  // stock's reference price, unit and decimals.
  ResetRange();
  refPrice_ = stock.prevClose;
  handSize_ = static_cast<float>(stock.GetVolumeUnit());
  decimals_ = GetPriceDecimals(stock.flags);
  cursorShown_ = 0;
}

void CChart::SetRect(const RECT* rect) {
  if (!rect || *rect == m_rect) return;
  // The old area is invalidated before the rectangle changes, so that what was drawn there is
  // repainted; the new area follows below.
  Invalidate(true);
  m_rect = *rect;
  m_bNeedLayout = 1;
  // One row for about 18 pixels, lowered to an even number so that a line falls in the middle: a
  // height of 100 gives 6 rows, and 90 gives 5 and then 4. Below 27 pixels no rows remain, and
  // DrawValueScale then draws nothing.
  gridRows_ = static_cast<int>(std::lround(m_rect.Height() / 18.0));
  if (gridRows_ % 2) --gridRows_;
  if (gridRows_ > 0) Invalidate(true);
}

void CChart::CalcLayout(platform::Dc* dc) {
  CBaseObject::CalcLayout(dc);
  const TrendFrame& frame = Frame();
  plotRect_ = m_rect;
  if (frame.leftScaleShown) plotRect_.left += frame.leftScaleWidth;
  if (frame.rightScaleShown) plotRect_.right -= frame.rightScaleWidth;
  // The sample has both tall and descending letters, so the height fits ordinary label text.
  // GetCursorLabelRects sizes its boxes by it.
  textHeight_ = QFontMetrics(scaleFont_).boundingRect("sample TEXT").height();
}

void CChart::Draw(platform::Dc* dc, const RECT* clip) {
  CBaseObject::Draw(dc, clip);
  if (!dc) return;
  // Must be set before any drawing, because DayInClip and InClip test against it; without a clip
  // the whole pane counts as being painted.
  clip_ = clip ? *clip : m_rect;
  const QFont oldFont = dc->SelectFont(scaleFont_);
  DrawGrid(*dc);
  DrawScales(*dc);
  if (cursorShown_ && Frame().cursorMinute >= 0) {
    const QPen oldPen = dc->SelectPen(Pen(cursorColour_, 1));
    QPainter& painter = dc->Painter();
    // The horizontal line needs the point to be within this plot's height. The vertical line is
    // drawn regardless, at the x the source gives, so it can run through panes that the point is
    // not in.
    if (cursorPoint_.y >= plotRect_.top && cursorPoint_.y <= plotRect_.bottom)
      painter.drawLine(plotRect_.left, cursorPoint_.y, plotRect_.right - 1, cursorPoint_.y);
    const int x = source_->GetCursorX();
    painter.drawLine(x, plotRect_.top, x, plotRect_.bottom - 1);
    dc->SelectPen(oldPen);
  }
  DrawTitle(*dc);
  dc->SelectFont(oldFont);
}

bool CChart::DayInClip(int day) const {
  RECT column = GetDayRect(day);
  // Lines and bars reach a few pixels past their column.
  column.left -= 4;
  column.right += 4;
  return !IntersectRects(column, clip_).IsEmpty();
}

RECT CChart::GetDayRect(int day) const {
  RECT column = plotRect_;
  if (dayCount_ <= 0) return column;
  // Whole-pixel columns are laid from the right, so the remainder stays free at the left. A plot
  // from 10 to 210 with 3 days has columns of 66: day 0 is 144-210, day 2 is 12-78, and 2 pixels
  // are left over.
  const int width = plotRect_.Width() / dayCount_;
  column.right = plotRect_.right - day * width;
  column.left = column.right - width;
  return column;
}

void CChart::DrawGrid(platform::Dc& dc) {
  const int sections = source_->GetTimeSectionCount();
  QPainter& painter = dc.Painter();
  const QPen oldPen = painter.pen();
  for (int day = 0; day < dayCount_; ++day) {
    const RECT column = GetDayRect(day);
    // Day 0 alone gets the time section lines, odd ones dotted. Earlier days get a thicker line at
    // their right edge, and the earliest one also at its left.
    if (day == 0) {
      for (int j = 0; sections > 0 && j <= sections; ++j) {
        // Multiplying before dividing keeps the rounding from adding up: 241 pixels in 4 sections
        // give offsets 0, 60, 120, 180 and 241.
        const int x = column.left + static_cast<int>(static_cast<double>(j) * column.Width() / sections);
        painter.setPen(Pen(vertLineColour_, 1, j % 2 ? Qt::DotLine : Qt::SolidLine));
        painter.drawLine(x, column.bottom - 1, x, column.top);
      }
      continue;
    }
    painter.setPen(Pen(vertLineColour_, 2));
    painter.drawLine(column.right, column.bottom - 1, column.right, column.top);
    if (day == dayCount_ - 1) painter.drawLine(column.left, column.bottom - 1, column.left, column.top);
  }
  painter.setPen(oldPen);
}

void CChart::SetDayCount(int n) {
  // Zero and negative counts are ignored, keeping the former count. It starts at 0, and until it
  // is set DrawGrid draws no columns.
  if (n > 0) dayCount_ = n;
}

void CChart::FormatCursorText(std::string& first, std::string& second, POINT) {
  // A pane that does not override this shows the same fixed text for both scales.
  first = "no override!";
  second = first;
}

void CChart::SetCursorPoint(POINT point) {
  cursorShown_ = 1;
  cursorPoint_ = point;
}

void CChart::GetCursorLabelRects(RECT& left, RECT& right, POINT point) const {
  left = RECT{};
  right = RECT{};
  if (point.x <= plotRect_.left || point.x >= plotRect_.right || point.y < plotRect_.top ||
      point.y > plotRect_.bottom)
    return;
  const TrendFrame& frame = Frame();
  // The box is centred on the point with one extra pixel above the text: y 100 and a text height
  // of 12 give 93 to 106.
  const int top = point.y - textHeight_ / 2 - 1;
  const int bottom = point.y - textHeight_ / 2 + textHeight_;
  if (frame.leftScaleShown) left = RECT{m_rect.left, top, m_rect.left + frame.leftScaleWidth, bottom};
  if (frame.rightScaleShown) right = RECT{m_rect.right - frame.rightScaleWidth, top, m_rect.right, bottom};
}

int CChart::MinutesOfDay(int day) const { return day == 0 ? Frame().minuteCount : Frame().minutesPerDay; }

// The bounds are widened and not reset, so several series can be scanned into one range. The
// caller starts them at kNoMax and kNoMin, which any ordinary value replaces.
void CChart::ScanMinMax(const Series* series, int count, double& maximum, double& minimum) {
  if (!series) return;
  const int n = std::min(count, static_cast<int>(series->size()));
  for (int i = 0; i < n; ++i) {
    maximum = std::max(maximum, (*series)[static_cast<size_t>(i)]);
    minimum = std::min(minimum, (*series)[static_cast<size_t>(i)]);
  }
}

void CChart::DrawSeriesLine(platform::Dc& dc, int penWidth, COLORREF colour, const Series* series, int count,
                            double maximum, double minimum, int day) const {
  // A range narrower than 1e-6 is refused because the scale below divides by it.
  if (!series || count <= 0 || std::fabs(maximum - minimum) < 1e-6 || !DayInClip(day)) return;
  const int n = std::min(count, static_cast<int>(series->size()));
  if (n <= 0) return;
  const double k = (plotRect_.bottom - plotRect_.top) / (maximum - minimum);
  // The 0.5 makes the cast round to the nearest pixel. With the plot from 100 to 200 and a range
  // of 10 to 20, k is 10 and the value 15 lands at 150.
  auto y = [&](double v) { return static_cast<int>(plotRect_.bottom + 0.5 - (v - minimum) * k); };
  QPolygon line;
  line.reserve(n);
  line << QPoint(source_->GetMinuteX(0, day), y((*series)[0]));
  for (int i = 1; i < n; ++i) {
    const double v = (*series)[static_cast<size_t>(i)];
    if (IsEmptyValue(v)) continue;  // bridged by the next segment
    line << QPoint(source_->GetMinuteX(i, day), y(v));
  }
  QPainter& painter = dc.Painter();
  const QPen oldPen = painter.pen();
  painter.setPen(Pen(colour, penWidth));
  // Qt draws nothing for a polyline of one point, so the first minute of a day needs a point of
  // its own.
  if (line.size() == 1)
    painter.drawPoint(line[0]);
  else
    painter.drawPolyline(line);
  painter.setPen(oldPen);
}

void CChart::DrawVolumeBars(platform::Dc& dc, int penWidth, COLORREF up, COLORREF down, const Series* volumes,
                            const Series* prices, int count, double maximum, double minimum, int day) const {
  if (!volumes || !prices || volumes->empty() || prices->empty() || count <= 0 || maximum - minimum <= 0 ||
      !DayInClip(day))
    return;
  const double reference = source_->GetRefPrice(day);
  if (std::fabs(reference) <= 1e-6) return;
  const int n = std::min({count, static_cast<int>(volumes->size()), static_cast<int>(prices->size())});
  const double k = plotRect_.Height() / (maximum - minimum);
  const int base = plotRect_.bottom - 1;
  QPainter& painter = dc.Painter();
  const QPen oldPen = painter.pen();
  // A first minute that equals the reference price has no earlier direction and takes the down
  // colour.
  COLORREF last = down;
  for (int i = 0; i < n; ++i) {
    const double v = (*volumes)[static_cast<size_t>(i)];
    // Bars are coloured by the price step, not by volume: the first minute is compared with the
    // day's reference price, later ones with the minute before. Reference 10 and prices 10.1,
    // 10.1, 10.0 give up, up, down.
    const double change = i == 0 ? (*prices)[0] - reference
                                 : (*prices)[static_cast<size_t>(i)] - (*prices)[static_cast<size_t>(i - 1)];
    // Worked out before the volume test, so a minute without a bar still passes its direction on
    // to a flat one after it.
    const COLORREF colour = StepColour(change, up, down, last);
    if (i == 0 ? v <= 1e-6 : std::fabs(v) <= 1e-6) continue;
    const int x = source_->GetMinuteX(i, day);
    const int y = static_cast<int>(plotRect_.bottom + 0.5 - (v - minimum) * k);
    painter.setPen(Pen(colour, penWidth));
    painter.drawLine(x, base, x, y);
  }
  painter.setPen(oldPen);
}

CChart::PlotClip::PlotClip(platform::Dc& dc, const RECT& plot) : painter_(dc.Painter()) {
  painter_.save();
  // The extra row takes in the bottom grid line, which lies at plot.bottom itself. Intersecting
  // keeps the clip already set for the paint.
  painter_.setClipRect(QRect(plot.left, plot.top, plot.Width(), plot.Height() + 1), Qt::IntersectClip);
}

// Restoring undoes every painter setting made since the constructor, not just the clip, so saves
// and restores in between must balance.
CChart::PlotClip::~PlotClip() { painter_.restore(); }

int CChart::ScaleLineY(int q) const {
  const float row = static_cast<float>(plotRect_.Height()) / static_cast<float>(gridRows_);
  return plotRect_.bottom - static_cast<int>(std::lround(q * row));
}

void CChart::DrawValueScale(platform::Dc& dc, int penWidth, COLORREF text, COLORREF line, double maximum,
                            double minimum, int decimals, double divisor, int signFlag,
                            int underlinedDecimals) const {
  if (gridRows_ <= 0) return;
  const TrendFrame& frame = Frame();
  const int labelHeight = dc.GetTextExtent("HHHHHH").height();
  const COLORREF oldText = dc.SetTextColor(text);
  QPainter& painter = dc.Painter();
  const QPen oldPen = painter.pen();
  painter.setPen(Pen(line, penWidth));
  for (int q = 0; q <= gridRows_; ++q) {
    const int y = ScaleLineY(q);
    painter.drawLine(plotRect_.left, y, plotRect_.right - 1, y);
    // The outermost lines get no label, as half of it would lie beyond the plot. A pane without
    // data, whose minimum sentinel exceeds its maximum, still gets its grid lines but no labels.
    if (q == 0 || q == gridRows_ || !(minimum < maximum)) continue;
    // printf rounds the label at the precision it shows.
    const double value = minimum + q * (maximum - minimum) / gridRows_;
    // Only the top and bottom are used; each scale supplies its own left and right.
    const RECT band{0, y - labelHeight / 2, 0, y - labelHeight / 2 + labelHeight};
    if (frame.leftScaleShown && LeftScaleInClip())
      DrawScaleLabel(dc, RECT{m_rect.left, band.top, plotRect_.left, band.bottom},
                     platform::DT_RIGHT | platform::DT_VCENTER | platform::DT_SINGLELINE, value, divisor, decimals,
                     signFlag, underlinedDecimals);
    if (frame.rightScaleShown && RightScaleInClip())
      DrawScaleLabel(dc, RECT{plotRect_.right + 2, band.top, m_rect.right, band.bottom},
                     platform::DT_LEFT | platform::DT_VCENTER | platform::DT_SINGLELINE, value, divisor, decimals,
                     signFlag, underlinedDecimals);
  }
  painter.setPen(oldPen);
  dc.SetTextColor(oldText);
}

void CChart::DrawTitleName(platform::Dc& dc, const std::string& name) const {
  QPainter& painter = dc.Painter();
  const QPen oldPen = painter.pen();
  painter.setPen(Pen(vertLineColour_, 1));
  painter.drawLine(titleRect_.left, titleRect_.top, titleRect_.left, titleRect_.bottom - 1);
  painter.drawLine(titleRect_.right - 1, titleRect_.top, titleRect_.right - 1, titleRect_.bottom - 1);
  painter.setPen(oldPen);
  DrawTextIn(dc, titleFont_, titleColour_, name, RECT{m_rect.left, titleRect_.top, plotRect_.left, titleRect_.bottom},
             platform::DT_RIGHT | platform::DT_VCENTER | platform::DT_SINGLELINE);
}

int CChart::DrawTextIn(platform::Dc& dc, const QFont& font, COLORREF colour, const std::string& text, RECT box,
                       unsigned format) const {
  const QFont oldFont = dc.SelectFont(font);
  const COLORREF oldText = dc.SetTextColor(colour);
  dc.DrawText(text, box, format);
  // Measured before the old font returns, since the width must be that of the text as drawn.
  const int width = dc.GetTextExtent(QString::fromStdString(text)).width();
  dc.SetTextColor(oldText);
  dc.SelectFont(oldFont);
  return width;
}
