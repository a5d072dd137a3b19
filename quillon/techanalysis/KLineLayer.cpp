/*
 * Turns an indicator output buffer into the picture of one chart pane. Prepare or SetAxis attaches
 * the axis, SetRange reduces the visible bars to a highest and a lowest value and hands these and
 * the bar times to the axis, and the drawing methods then get their x and y from that same axis,
 * so the calls belong in this order. DrawObjects is the main path: the grid, then the records by
 * the kinds of their lines, then the titles. DrawMarkers leaves the boxes of its information marks
 * behind for the extremes' labels drawn within DrawObjects, so it has to run first. The cursor and
 * the signals are separate calls that work on the same bar range.
 */
#include "quillon/techanalysis/KLineLayer.h"

#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/qt/Gdi.h"
#include "quillon/intraday/ChartAxis.h"
#include "quillon/market/model/KLineBarSeries.h"
#include "quillon/market/records/TradingCalendar.h"
#include "quillon/market/settings/SharedHelpers.h"
#include "quillon/uikit/DrawHelpers.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/SchemeFonts.h"

#include <algorithm>
#include <climits>
#include <cstring>

using platform::Dc;

namespace {

// Scheme colours of the chart.
enum : int {
  // kColourLine0 is the base of a run of ten: curves and title items add an index modulo 10, so
  // they reach 12 to 21, and no other colour may be given a number in that run.
  kColourRisePen = 1, kColourFallPen = 2, kColourRiseBrush = 3, kColourFallBrush = 4, kColourCursor = 5,
  kColourGrid = 7, kColourScaleText = 8, kColourLabelText = 9, kColourLabelFill = 10, kColourTitle = 11,
  kColourLine0 = 12, kColourScalePen = 53, kColourExRights = 62, kColourColorKLine = 63, kColourSell = 64,
  kColourBuy = 65,
};

// Decides how a bar time is read: for these periods as a date number, for other values as a packed
// minute time. The two layouts can't be told apart from the number itself.
bool IsDayPeriod(uint8_t period) { return period == 1 || period == 2 || period == 4; }

// Parts of a packed minute time.
int MinuteMonth(uint32_t t) { return (t >> 16) & 15; }
// The minute occupies bits 0 to 5, the hour 6 to 10, the day 11 to 15, the month 16 to 19 and the
// year the bits from 20 up. 2024/03/15 09:30 is thus 0x7E837A5E: shifted right by 11 and masked
// with 31 it gives 15. The type must stay unsigned, as years from 2048 on set the top bit.
int MinuteDay(uint32_t t) { return (t >> 11) & 31; }
int MinuteHour(uint32_t t) { return (t >> 6) & 31; }
int MinuteOfHour(uint32_t t) { return t & 63; }

// Two rectangles share no pixel.
bool Apart(const RECT& a, const RECT& b) {
  // Right and bottom edges are exclusive, so rectangles that merely touch are apart: one ending at
  // x 10 and one starting at x 10 have no column in common.
  return a.right <= b.left || a.left >= b.right || a.bottom <= b.top || a.top >= b.bottom;
}

}  // namespace

// Draws with whatever pen the caller selected. The right and bottom coordinates are themselves
// lines of the outline here, not exclusive edges as in Apart.
void DrawRectOutline(Dc& dc, const RECT& rect) {
  dc.MoveTo(rect.left, rect.top);
  dc.LineTo(rect.right, rect.top);
  dc.LineTo(rect.right, rect.bottom);
  dc.LineTo(rect.left, rect.bottom);
  dc.LineTo(rect.left, rect.top);
}

void NormalizeRect(RECT& rect) {
  if (rect.left > rect.right) std::swap(rect.left, rect.right);
  if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
}

// The scheme is asked at each call and nothing is cached, so a scheme set later shows at the next
// draw.
COLORREF CKLineLayer::Colour(int index) const {
  return scheme_ ? scheme_->GetColor(index) : GetBuiltinSchemeColor(index);
}

QPen CKLineLayer::SolidPen(int colourIndex, int width) const {
  QPen pen(platform::ToQColor(Colour(colourIndex)));
  pen.setWidth(width);
  return pen;
}

QBrush CKLineLayer::SchemeBrush(int colourIndex) const { return QBrush(platform::ToQColor(Colour(colourIndex))); }

QFont CKLineLayer::SchemeFont(int index) const {
  return scheme_ ? GetSchemeQFont(*scheme_, index) : ToQFont(GetBuiltinSchemeFont(index));
}

// The letter d anywhere in the format selects the long argument, so it may occur only as an
// integral conversion: in "%.2lf d" it would pass a long where printf expects a double. The cast
// cuts the fraction off, so 1234.9 prints as 1234 with "%ld".
std::string FormatAxisValue(const std::string& format, double value) {
  // The formats are the panel's own: one conversion, integral or real.
  if (format.find('d') != std::string::npos) return platform::Printf(format.c_str(), static_cast<long>(value));
  return platform::Printf(format.c_str(), value);
}

// The size check comes before the axis is stored: when it fails, the layer still holds the axis it
// had before.
bool CKLineLayer::Prepare(CChartAxis* axis) {
  if (axis->topMargin >= axis->outer.Height() || axis->scaleWidth >= axis->outer.Width()) return false;
  axis_ = axis;
  // A plot too small for bar positions keeps the positions of an earlier
  // layout; nothing is drawn over them.
  return axis->UpdateLayout() == 1;
}

// An axis bar width of 8 gives 7 and 2 gives 1; zero and a missing axis give 1, so a body never
// vanishes.
int CKLineLayer::BodyWidth() const {
  const int width = axis_ ? axis_->barWidth : 1;
  return width > 1 && width % 2 == 0 ? width - 1 : std::max(width, 1);
}

// Bar indexes are absolute positions in the output, with end exclusive. The order matters: the
// range is computed first, then widened for an overlay, then given to the axis, which maps values
// to y with it.
void CKLineLayer::SetRange(IndicatorOutput output, int first, int end) {
  if (!output || axis_ == nullptr) return;
  // When more bars are asked for than fit, the newest are kept: with room for 100, the range 0 to
  // 250 becomes 150 to 250. This precedes the comparison below because firstBar holds the trimmed
  // start.
  if (axis_->GetBarCount() < end - first) first = end - axis_->GetBarCount();
  if (first == firstBar && end == endBar && !output.Changed()) return;
  output.ClearChanged();
  // CalcRange overwrites both members, so the range of the preceding call has to be saved here for
  // the overlay case.
  const float previousMax = maxValue, previousMin = minValue;
  CalcRange(output, first, end);
  // An overlay shares the pane with what set the range before it, so the two ranges are joined: 10
  // to 20 and then 12 to 23 give 10 to 23. If the earlier range was empty its sentinels lose both
  // comparisons and the overlay's own range stands.
  const bool overlay = output.Records() > 0 && output.Record(0).mainChart != 0;
  if (overlay) {
    maxValue = std::max(maxValue, previousMax);
    minValue = std::min(minValue, previousMin);
  }
  // Volume bars stand on the plot's bottom, so the scale has to start at zero for their heights to
  // be in proportion. With no values at all the maximum is still the sentinel, and HasRange stays
  // false.
  if (output.Records() > 0 && output.Record(0).lineKinds[0] == kLineKindVolumeStick) minValue = 0;
  axis_->maxValue = maxValue;
  axis_->minValue = minValue;
  firstBar = first;
  endBar = end;
  // A cursor outside the data moves to the last bar, for example to 249 when end is 250, and to 0
  // when there are no bars. A cursor left of the visible range but not negative is kept.
  if (cursorBar < 0 || cursorBar >= end) cursorBar = std::max(end - 1, 0);
  // The axis keeps the times as the signed 32-bit values of its record and
  // compares them as unsigned.
  std::vector<int32_t> dates;
  // The first entry belongs to the first visible bar, as GetBarXAt also counts the axis's slots
  // from there. The bounds are limited to bars the output really has.
  for (int i = std::max(first, 0); i < std::min(end, output.Bars()); ++i)
    dates.push_back(static_cast<int32_t>(output.Time(i)));
  axis_->SetBarDates(dates.data(), static_cast<int>(dates.size()));
}

// The sentinels are reversed, the maximum hugely negative and the minimum hugely positive, so the
// first non-zero value replaces both. Passing the bounds back in lets each line widen what the
// lines before it found. An invalid or too long range leaves the sentinels, which HasRange reports
// as empty.
void CKLineLayer::CalcRange(IndicatorOutput output, int first, int end) {
  maxValue = kRangeEmptyMax;
  minValue = kRangeEmptyMin;
  if (first < 0 || first >= end || output.Bars() < end) return;
  for (int line = 0; line < output.Lines(); ++line)
    maxValue = GetNonZeroRange(output.Line(line), first, end, maxValue, minValue);
}

// The axis counts slots from the first visible bar: with firstBar 150, slot 9 is bar 159. The
// result is held between 0 and the last bar, and without an axis the cursor stays where it was.
int CKLineLayer::SetCursorFromX(int x) {
  if (axis_ == nullptr) return -1;
  cursorBar = std::clamp(firstBar + axis_->GetBarIndexFromX(x), 0, std::max(endBar - 1, 0));
  return cursorBar;
}

// A negative result means there is no position to draw at; the drawing loops skip such bars.
int CKLineLayer::GetBarXAt(int index) const { return axis_ ? axis_->GetBarX(index - firstBar) : -1; }

// The old y is saved before it is overwritten. The index is stored unchecked, unlike in
// SetCursorFromX, so code that reads data at cursorBar has to limit it, as DrawTitle does.
int CKLineLayer::SetCursor(int index, int y) {
  cursorBar = index;
  prevCursorY = cursorY;
  cursorY = y;
  return GetCursorX();
}

// The two y values may come in either order. With a width of 7 and x 100 the body covers columns
// 97 to 103, with x in the middle. The added row keeps a body one pixel high when both values fall
// on the same y.
RECT CKLineLayer::BodyRect(int x, int yA, int yB) const {
  const int width = BodyWidth();
  const int left = x - width / 2;
  return RECT{left, std::min(yA, yB), left + width, std::max(yA, yB) + 1};
}

void CKLineLayer::DrawObjects(Dc& dc, IndicatorOutput output, const RECT& clip) {
  if (!output || output.Records() < 1 || axis_ == nullptr) return;
  const IndicatorRecord234 first = output.Record(0);
  // Without a range values can't be mapped to y, so nothing is drawn. A date axis needs x
  // positions only and goes on.
  if (!HasRange() && first.lineKinds[0] != kLineKindDate) return;
  clipRect_ = clip;
  DrawGrid(dc);
  // Curves stay inside the plot.
  const RECT& plot = axis_->GetPlotRect();
  QPainter& painter = dc.Painter();
  painter.save();
  // The clip starts one row below the plot's top, so curves don't run over the top grid line. The
  // grid is drawn before the clip is set, as its scale labels lie outside the plot.
  painter.setClipRect(QRect(plot.left, plot.top + 1, plot.Width(), plot.Height() - 1));
  int firstLine = 0;
  for (int r = 0; r < output.Records(); ++r) {
    const IndicatorRecord234 record = output.Record(r);
    DrawRecord(dc, output, record, firstLine);
    firstLine += record.lineCount;
  }
  // The clip has to go before the titles are drawn, since they start at the pane's outer top edge.
  painter.restore();
  firstLine = 0;
  for (int r = 0; r < output.Records(); ++r) {
    const IndicatorRecord234 record = output.Record(r);
    DrawTitle(dc, output, record, firstLine);
    firstLine += record.lineCount;
  }
}

// Rows come from the axis's own scale values if it has any, otherwise from a count whose sign bit
// marks it as automatic. A count that isn't negative gives no rows, and then just the top and
// bottom values are labelled.
void CKLineLayer::DrawGrid(Dc& dc) {
  const RECT& plot = axis_->GetPlotRect();
  const QPen oldPen = dc.SelectPen(SolidPen(kColourScalePen, axis_->lineWidth));
  QPen dotted = SolidPen(kColourGrid);
  dotted.setStyle(Qt::DotLine);
  std::vector<std::pair<int, double>> rows;  // y and the value shown there
  const bool labels = axis_->scaleShown && axis_->showScaleValues;
  const std::vector<float>& scale = axis_->GetScaleValues();
  if (!scale.empty()) {
    for (const float value : scale) rows.emplace_back(axis_->ValueToY(value), value);
  } else if (axis_->gridLineCount < 0) {
    // An automatic grid: the low bits hold the row count the panel derived.
    const int n = axis_->gridLineCount & INT_MAX;
    // The division rounds down: a height of 203 in 4 rows gives steps of 50, at 0, 50, 100 and 150
    // below the top. The plot's bottom is therefore drawn as a line of its own further on. A count
    // of zero must not reach the division.
    const int step = n > 0 ? plot.Height() / n : 0;
    for (int k = 0; k < n; ++k) rows.emplace_back(plot.top + k * step, axis_->YToValue(plot.top + k * step));
  }
  if (rows.size() > 1) {
    dc.SelectPen(dotted);
    for (const auto& row : rows) {
      dc.MoveTo(plot.left, row.first);
      dc.LineTo(plot.right, row.first);
    }
    dc.MoveTo(plot.left, plot.bottom);
    dc.LineTo(plot.right, plot.bottom);
  }
  if (labels) {
    if (!scale.empty()) {
      for (const auto& row : rows) DrawScaleLabel(dc, row.first, row.second);
    } else {
      // Row 0 lies on the plot's top, which is labelled below with the exact maximum, so starting
      // at 0 would print two texts over each other.
      for (size_t k = 1; k < rows.size(); ++k) DrawScaleLabel(dc, rows[k].first, rows[k].second);
      DrawScaleLabel(dc, plot.bottom, axis_->minValue);
      DrawScaleLabel(dc, plot.top, axis_->maxValue);
    }
  }
  if (axis_->scaleShown) {
    dc.SelectPen(SolidPen(kColourScalePen, axis_->lineWidth));
    dc.MoveTo(axis_->GetAxisX(), axis_->outer.top);
    dc.LineTo(axis_->GetAxisX(), axis_->outer.bottom);
  }
  dc.SelectPen(oldPen);
}

// The box is 16 pixels high and centred on y, with a gap of 2 pixels to the axis line. The text is
// aligned towards that line, whichever side the scale is on.
void CKLineLayer::DrawScaleLabel(Dc& dc, int y, double value) {
  const int scaleX = axis_->GetAxisX();
  RECT box = axis_->scaleOnRight ? RECT{scaleX + 2, y - 8, axis_->outer.right, y + 8}
                                 : RECT{axis_->outer.left, y - 8, scaleX - 2, y + 8};
  const QFont oldFont = dc.SelectFont(SchemeFont(1));
  dc.SetTextColor(Colour(kColourScaleText));
  dc.SetBkMode(platform::TRANSPARENT);
  const unsigned align = axis_->scaleOnRight ? platform::DT_LEFT : platform::DT_RIGHT;
  dc.DrawText(FormatAxisValue(axis_->valueFormat, value), box, align | platform::DT_VCENTER | platform::DT_SINGLELINE);
  dc.SelectFont(oldFont);
}

void CKLineLayer::DrawRecord(Dc& dc, IndicatorOutput output, const IndicatorRecord234& record, int firstLine) {
  // A K-line record is drawn as a whole from its four lines, so its other kinds aren't looked at.
  // The extremes come second so that their text lies over the candles.
  if (record.lineKinds[0] == kLineKindKLine) {
    DrawCandles(dc, output, firstLine);
    DrawExtremes(dc, output, firstLine);
    return;
  }
  for (int i = 0; i < record.lineCount && firstLine + i < output.Lines(); ++i) {
    switch (record.lineKinds[i]) {
      case kLineKindCurve:
        // The colour follows the curve's place in its record, the same index that DrawTitle uses
        // for the names, so a curve and its title item match.
        DrawPolyline(dc, output, firstLine + i, i % 10);
        break;
      case kLineKindColorStick:
        DrawColorSticks(dc, output, firstLine + i);
        break;
      case kLineKindVolumeStick:
        DrawVolumeBars(dc, output, firstLine + i);
        break;
      case kLineKindDate: {
        const QFont oldFont = dc.SelectFont(SchemeFont(1));
        const QPen oldPen = dc.SelectPen(SolidPen(kColourScalePen, axis_->lineWidth));
        dc.SetTextColor(Colour(kColourScaleText));
        dc.SetBkMode(platform::TRANSPARENT);
        if (IsDayPeriod(period_)) {
          DrawDayAxis(dc, output);
        } else {
          DrawMinuteAxis(dc, output);
        }
        dc.SelectPen(oldPen);
        dc.SelectFont(oldFont);
        break;
      }
      default:
        break;
    }
  }
}

void CKLineLayer::DrawCandles(Dc& dc, IndicatorOutput output, int firstLine) {
  // The four lines are open, close, high and low, in that order; with fewer there is no candle to
  // draw.
  if (firstLine + 4 > output.Lines()) return;
  const int end = std::min(endBar, output.Bars());
  for (int i = std::max(firstBar, 0); i < end; ++i) {
    const int x = GetBarXAt(i);
    if (x < 0) continue;
    const float open = output.Value(firstLine, i), close = output.Value(firstLine + 1, i);
    const RECT body = BodyRect(x, axis_->ValueToY(open), axis_->ValueToY(close));
    if (MissesClip(body)) continue;
    // A bar that closes where it opened counts as rising.
    const bool rising = close >= open;
    dc.SelectPen(SolidPen(rising ? kColourRisePen : kColourFallPen));
    dc.SelectBrush(SchemeBrush(rising ? kColourRiseBrush : kColourFallBrush));
    dc.MoveTo(x, axis_->ValueToY(output.Value(firstLine + 2, i)));
    // Ending one row below the low gives the line some length even when high and low are equal.
    // The body is drawn afterwards and covers the part of the line inside it.
    dc.LineTo(x, axis_->ValueToY(output.Value(firstLine + 3, i)) + 1);
    dc.Rectangle(body);
  }
}

bool CKLineLayer::MissesClip(const RECT& rect) const { return Apart(rect, clipRect_); }

void CKLineLayer::DrawExtremes(Dc& dc, IndicatorOutput output, int firstLine) {
  if (firstLine + 4 > output.Lines()) return;
  const int end = std::min(endBar, output.Bars());
  int highBar = -1, lowBar = -1;
  // The starting values lose to ordinary prices. If no high is above 0 or no low is under 1e9, the
  // index stays -1 and that mark is left out.
  float high = 0, low = 1e9f;
  for (int i = std::max(firstBar, 0); i < end; ++i) {
    // The index is stored inside the argument, so value and bar change together. The strict
    // comparison keeps the leftmost of equal extremes.
    if (output.Value(firstLine + 2, i) > high) high = output.Value(firstLine + 2, highBar = i);
    if (output.Value(firstLine + 3, i) < low) low = output.Value(firstLine + 3, lowBar = i);
  }
  const QPen oldPen = dc.SelectPen(QPen(Qt::white, 2));
  const QFont oldFont = dc.SelectFont(SchemeFont(2));
  dc.SetTextColor(RGB(255, 255, 255));
  dc.SetBkMode(platform::TRANSPARENT);
  // For bars 100 to 200 the middle is 150. A bar at x 300 left of it gets its tip at 302 and its
  // text from 316; one right of it gets its tip at 298 and its text ends at 284.
  const int middle = (firstBar + endBar) / 2;
  // The arrow points at the bar from the side with more room; the head
  // strokes run from its tip, the text sits at its tail.
  auto mark = [&](int bar, float value, int y, int headUp, int headDown, int textY) {
    const int x = GetBarXAt(bar);
    if (x < 0) return;
    const int dir = bar <= middle ? 1 : -1;
    const int tipX = x + 2 * dir;
    dc.MoveTo(tipX, y);
    dc.LineTo(x + 16 * dir, y);
    dc.MoveTo(tipX, y);
    dc.LineTo(x + 6 * dir, y + headDown);
    dc.MoveTo(tipX, y);
    dc.LineTo(x + 6 * dir, y + headUp);
    const QString text = QString::fromStdString(platform::Printf("%.3f", static_cast<double>(value)));
    const QSize extent = dc.GetTextExtent(text);
    const int left = dir > 0 ? x + 16 : x - 16 - extent.width();
    // The highest high lies at the plot's top, in the row of the
    // information marks: a text that would run through one of them goes
    // just below the row instead.
    const RECT box{left, textY, left + extent.width(), textY + extent.height()};
    // The boxes are those of the last DrawMarkers call, so they fit the bars now shown only if it
    // ran after the range was set.
    if (std::any_of(infoBoxes_.begin(), infoBoxes_.end(), [&](const RECT& info) { return !Apart(box, info); }))
      textY = axis_->GetPlotRect().top + kInfoMarkSize + 2;
    dc.TextOut(left, textY, text);
  };
  if (highBar >= 0) {
    const int y = axis_->ValueToY(high) + 1;
    mark(highBar, high, y, -4, 4, y);
  }
  if (lowBar >= 0) {
    const int y = axis_->ValueToY(low) - 1;
    // The text of the low starts 14 pixels above the arrow's row, while that of the high starts on
    // it, so both extend towards the inside of the bar's height.
    mark(lowBar, low, y, -4, 4, y - 14);
  }
  dc.SelectFont(oldFont);
  dc.SelectPen(oldPen);
}

void CKLineLayer::DrawPolyline(Dc& dc, IndicatorOutput output, int line, int colourIndex) {
  const QPen oldPen = dc.SelectPen(SolidPen(kColourLine0 + colourIndex));
  QPolygon points;
  const int end = std::min(endBar, output.Bars());
  for (int i = std::max(firstBar, 0); i < end; ++i) {
    const float value = output.Value(line, i);
    const int x = GetBarXAt(i);
    // Zero stands for no value. The point is left out but the line isn't broken: 10, 0, 12 is
    // drawn as one straight stroke from the first bar to the third.
    if (value == 0 || x < 0) continue;
    points << QPoint(x, axis_->ValueToY(value));
  }
  dc.Painter().drawPolyline(points);
  dc.SelectPen(oldPen);
}

void CKLineLayer::DrawColorSticks(Dc& dc, IndicatorOutput output, int line) {
  const int zeroY = axis_->ValueToY(0);
  const int end = std::min(endBar, output.Bars());
  for (int i = std::max(firstBar, 0); i < end; ++i) {
    const float value = output.Value(line, i);
    const int x = GetBarXAt(i);
    if (value == 0 || x < 0) continue;
    const int y = axis_->ValueToY(value);
    if (MissesClip(BodyRect(x, y, zeroY))) continue;
    // Screen y grows downwards, so a smaller y than the zero line means a positive value and the
    // rising colour.
    dc.SelectPen(SolidPen(y < zeroY ? kColourRisePen : kColourFallPen));
    dc.MoveTo(x, zeroY);
    dc.LineTo(x, y);
  }
}

void CKLineLayer::DrawVolumeBars(Dc& dc, IndicatorOutput output, int line) {
  const int bottom = axis_->GetPlotRect().bottom;
  const int end = std::min(endBar, output.Bars());
  for (int i = std::max(firstBar, 0); i < end; ++i) {
    const int x = GetBarXAt(i);
    if (x < 0) continue;
    // BodyRect adds a row below the lower y, so bottom - 1 is passed to make the bar end exactly
    // at the plot's bottom edge.
    const RECT bar = BodyRect(x, axis_->ValueToY(output.Value(line, i)), bottom - 1);
    if (MissesClip(bar)) continue;
    const bool rising = output.Sign(i) >= 0;
    dc.SelectPen(SolidPen(rising ? kColourRisePen : kColourFallPen));
    dc.SelectBrush(SchemeBrush(rising ? kColourRiseBrush : kColourFallBrush));
    dc.Rectangle(bar);
  }
}

// Pen, font and text colour are those DrawRecord selected. An empty text leaves just the tick, and
// a long tick reaches half the plot's height.
void CKLineLayer::DrawAxisLabel(Dc& dc, int x, const std::string& text, bool longTick) {
  const RECT& plot = axis_->GetPlotRect();
  dc.MoveTo(x, plot.top);
  dc.LineTo(x, longTick ? plot.top + plot.Height() / 2 : plot.top + 2);
  if (!text.empty()) dc.TextOut(x + 1, plot.top + 2, QString::fromStdString(text));
}

void CKLineLayer::DrawDayAxis(Dc& dc, IndicatorOutput output) {
  const int right = axis_->GetPlotRect().right;
  int32_t previous = 0;
  bool yearPending = true;
  // The far negative start lets the first label pass the distance tests, wherever the first bar
  // lies.
  int yearX = -1000, monthX = -1000, tickX = -1000;
  const int end = std::min(endBar, output.Bars());
  for (int i = std::max(firstBar, 0); i < end; ++i) {
    const int32_t date = static_cast<int32_t>(output.Time(i));
    const int x = GetBarXAt(i);
    if (x < 0) continue;
    // A year label waits for a month change with room for it.
    if (previous == 0 || IsOtherYear(previous, date)) yearPending = true;
    const bool monthChanged = previous == 0 || IsOtherMonth(previous, date) || IsOtherYear(previous, date);
    // Labels keep pixel gaps so that they don't run into each other. With December labelled at x
    // 10 and January starting at 40, the gap of 30 is too small and the year stays pending;
    // February at 70 is 60 away, so it carries the new year.
    if (yearPending && monthChanged && right - x > 40 && x - yearX > 50 && x - monthX > 35) {
      DrawAxisLabel(dc, x, FormatYearMonth(date), true);
      yearX = monthX = tickX = x;
      yearPending = false;
    } else if (monthChanged && x - monthX > 80 && right - x > 35) {
      DrawAxisLabel(dc, x, FormatMonth(date), true);
      monthX = tickX = x;
    } else if (GetDayOfWeek(date) == 1 && x - tickX > 5) {
      DrawAxisLabel(dc, x, {}, false);
    }
    previous = date;
  }
}

void CKLineLayer::DrawMinuteAxis(Dc& dc, IndicatorOutput output) {
  const int right = axis_->GetPlotRect().right;
  int lastDay = 0, lastX = -1000;
  const int end = std::min(endBar, output.Bars());
  for (int i = std::max(firstBar, 0); i < end; ++i) {
    const uint32_t t = output.Time(i);
    const int x = GetBarXAt(i);
    if (x < 0) continue;
    const int day = MinuteDay(t);
    // lastDay changes only when a date is really drawn. If a new day starts too close to the last
    // label, its later bars try again, and until then no time is printed that would seem to belong
    // to the day before.
    if (day != lastDay && right - x > 50 && x - lastX > 80) {
      DrawAxisLabel(dc, x, platform::Printf("%04d/%02d/%02d", static_cast<int>(t >> 20), MinuteMonth(t), day), true);
      lastDay = day;
      lastX = x;
    } else if (day == lastDay && x - lastX > 80) {
      DrawAxisLabel(dc, x, platform::Printf("%02d:%02d", MinuteHour(t), MinuteOfHour(t)), false);
      lastX = x;
    }
  }
}

void CKLineLayer::DrawTitle(Dc& dc, IndicatorOutput output, const IndicatorRecord234& record, int firstLine) {
  if (record.lineCount < 1 || record.lineKinds[0] == kLineKindDate) return;
  const RECT& plot = axis_->GetPlotRect();
  const int top = axis_->outer.top;
  const QFont oldFont = dc.SelectFont(SchemeFont(2));
  dc.SetBkMode(platform::TRANSPARENT);
  int x = plot.left + 16;
  // Draws at the current x and returns the width without moving x, so the callers add it together
  // with their own gap.
  auto put = [&](const std::string& text, COLORREF colour) {
    const QString q = QString::fromStdString(text);
    dc.SetTextColor(colour);
    dc.TextOut(x, top, q);
    return dc.GetTextExtent(q).width();
  };
  if (axis_->showStockName && stock_ != nullptr) {
    const std::string name(stock_->name, strnlen(stock_->name, sizeof(stock_->name)));
    // The name may fill its array with no terminating zero, hence the bounded length. It is
    // converted to UTF-8 because the text is built into a QString from UTF-8.
    x += put(GetPeriodName(period_) + "   " + platform::AnsiToUtf8(name), Colour(kColourTitle)) + 5;
  }
  const std::string recordName(record.name, strnlen(record.name, sizeof(record.name)));
  const int nameWidth = dc.GetTextExtent(QString::fromStdString(recordName)).width();
  if (x + nameWidth < plot.right) x += put(recordName, Colour(kColourTitle)) + 5;

  const std::vector<std::string> names = SplitOutputNames(record);
  std::vector<std::string> items;
  int total = 0;
  // The cursor may lie past the end of an output with fewer bars; the last bar's values are then
  // shown.
  const int bar = std::clamp(cursorBar, 0, std::max(output.Bars() - 1, 0));
  for (size_t k = 0; k < names.size(); ++k) {
    const int line = firstLine + static_cast<int>(k);
    // A line the output lacks is treated like a zero value, and both print as a dash.
    const float value = line < output.Lines() && output.Bars() > 0 ? output.Value(line, bar) : 0;
    std::string item = names[k] + (value == 0 ? std::string("-") : FormatAxisValue(axis_->valueFormat, value));
    if (k + 1 < names.size()) item += ", ";
    total += dc.GetTextExtent(QString::fromStdString(item)).width() + 2;
    items.push_back(std::move(item));
  }
  // The K-line record has no items: the overlay drawn before it keeps the
  // pane's title state.
  if (items.empty()) {
    dc.SelectFont(oldFont);
    return;
  }
  title_->itemCount = static_cast<int>(items.size());
  // 16 pixels are kept free at each end for the arrows: x started that far from the left. With x
  // at 116, a total of 300 and the plot's right at 400, the end at 416 passes 384 and the arrows
  // are shown.
  title_->overflow = x + total > plot.right - 16;
  if (title_->overflow) {
    title_->leftArrowBox = RECT{plot.left + 1, top + 1, plot.left + 15, top + 15};
    title_->rightArrowBox = RECT{plot.right - 15, top + 1, plot.right - 1, top + 15};
    dc.SelectPen(SolidPen(kColourTitle));
    dc.SelectBrush(SchemeBrush(kColourTitle));
    const QPoint left[3] = {{plot.left + 1, top + 8}, {plot.left + 14, top + 2}, {plot.left + 14, top + 14}};
    const QPoint right[3] = {{plot.right - 1, top + 8}, {plot.right - 14, top + 2}, {plot.right - 14, top + 14}};
    dc.Polygon(left, 3);
    dc.Polygon(right, 3);
  } else {
    // When all items fit, the scroll position is reset, so the next overflow starts at the first
    // item again.
    title_->firstItem = 0;
  }
  // The colour goes by the item's own index, not its place on screen, so it doesn't change as the
  // title is scrolled.
  for (int k = title_->overflow ? title_->firstItem : 0; k < static_cast<int>(items.size()); ++k) {
    const int width = dc.GetTextExtent(QString::fromStdString(items[k])).width();
    if (x + width > plot.right - 16) break;
    x += put(items[k], Colour(kColourLine0 + k % 10)) + 2;
  }
  // The text takes in the items that didn't fit as well.
  for (const std::string& item : items) title_->text += item;
  dc.SelectFont(oldFont);
}

void CKLineLayer::DrawMarkers(Dc& dc, const uint8_t* flags, bool showInfo) {
  // Clearing comes before the early return, so a pane without flags doesn't keep boxes of an
  // earlier draw.
  infoBoxes_.clear();
  if (flags == nullptr || axis_ == nullptr) return;
  const RECT& plot = axis_->GetPlotRect();
  const QFont oldFont = dc.SelectFont(SchemeFont(2));
  const QSize extent = dc.GetTextExtent("$");
  // The size of the sign is kept for HitTestMarker, which builds the same box from it without a
  // Dc.
  markerTextWidth = extent.width();
  markerTextHeight = extent.height();
  dc.SetBkMode(platform::TRANSPARENT);
  // The flags are indexed by absolute bar and nothing else limits the loop, so the array must have
  // at least endBar entries.
  for (int i = std::max(firstBar, 0); i < endBar; ++i) {
    const int x = GetBarXAt(i);
    if (x < 0) continue;
    if (showInfo && KLineBarSeries::BarHasInfo(flags[i])) {
      // The information mark: a small boxed "i" above the bar.
      RECT icon{x - 8, plot.top + 1, x + 8, plot.top + 1 + kInfoMarkSize};
      // The full box is stored, not the smaller frame drawn inside it, so labels keep some
      // distance from the frame.
      infoBoxes_.push_back(icon);
      dc.SelectPen(SolidPen(kColourTitle));
      DrawRectOutline(dc, RECT{icon.left + 2, icon.top + 2, icon.right - 3, icon.bottom - 3});
      dc.SetTextColor(Colour(kColourTitle));
      dc.DrawText(std::string("i"), icon, platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
    }
    if (KLineBarSeries::BarHasExRights(flags[i])) {
      RECT box{x - 8, plot.bottom - markerTextHeight - 1, x - 8 + markerTextWidth + 1, plot.bottom};
      dc.SetTextColor(Colour(kColourExRights));
      dc.DrawText(std::string("$"), box, platform::DT_CENTER | platform::DT_SINGLELINE);
    }
  }
  dc.SelectFont(oldFont);
}

// The boxes repeat the geometry of DrawMarkers and have to change along with it. Where bars are
// closer than the boxes are wide, the leftmost marked bar wins: with marks at 95, 100 and 105, a
// point at x 100 finds the one at 95. On one bar the information mark is tested first.
uint32_t CKLineLayer::HitTestMarker(const uint8_t* flags, int x, int y, bool showInfo, int& kind) const {
  kind = 0;
  if (flags == nullptr || axis_ == nullptr) return 0;
  const RECT& plot = axis_->GetPlotRect();
  for (int i = std::max(firstBar, 0); i < endBar; ++i) {
    const int barX = GetBarXAt(i);
    if (barX < 0) continue;
    const RECT info{barX - 8, plot.top + 1, barX + 8, plot.top + 1 + kInfoMarkSize};
    const RECT exRights{barX - 8, plot.bottom - markerTextHeight - 1, barX - 8 + markerTextWidth + 1, plot.bottom};
    if (showInfo && KLineBarSeries::BarHasInfo(flags[i]) && info.Contains(x, y)) {
      kind = kMarkerInfo;
    } else if (KLineBarSeries::BarHasExRights(flags[i]) && exRights.Contains(x, y)) {
      kind = kMarkerExRights;
    } else {
      continue;
    }
    return static_cast<uint32_t>(axis_->GetDateFromX(barX));
  }
  return 0;
}

void CKLineLayer::DrawCursorLine(Dc& dc) {
  const int x = GetCursorX();
  // This also covers a missing axis, for which the position is -1, so axis_ can be used below.
  if (x == -1) return;
  const QPen oldPen = dc.SelectPen(SolidPen(kColourCursor));
  dc.MoveTo(x, axis_->outer.top);
  dc.LineTo(x, axis_->outer.bottom);
  const RECT& plot = axis_->GetPlotRect();
  // The horizontal line is drawn strictly inside the plot, so a cursor on another pane leaves just
  // the vertical one here.
  if (cursorY > plot.top && cursorY < plot.bottom) {
    dc.MoveTo(plot.left, cursorY);
    dc.LineTo(plot.right, cursorY);
  }
  dc.SelectPen(oldPen);
}

// The value is read back from the pixel row, so it is the scale's value at the cursor and not that
// of a bar. The filled box hides the scale label beneath it.
void CKLineLayer::DrawCursorValue(Dc& dc, int y) {
  if (!axis_->scaleShown || !axis_->showScaleValues) return;
  const int scaleX = axis_->GetAxisX();
  RECT box = axis_->scaleOnRight ? RECT{scaleX + 2, y - 10, axis_->outer.right, y + 4}
                                 : RECT{axis_->outer.left, y - 10, scaleX - 2, y + 4};
  const QFont oldFont = dc.SelectFont(SchemeFont(0));
  dc.FillSolidRect(box, Colour(kColourLabelFill));
  dc.SetTextColor(Colour(kColourLabelText));
  dc.SetBkMode(platform::TRANSPARENT);
  const unsigned align = axis_->scaleOnRight ? platform::DT_LEFT : platform::DT_RIGHT;
  dc.DrawText(FormatAxisValue(axis_->valueFormat, axis_->YToValue(y)), box, align | platform::DT_SINGLELINE);
  dc.SelectFont(oldFont);
}

void CKLineLayer::DrawCursorDate(Dc& dc, int x) {
  if (!axis_->showCursorDate) return;
  const auto time = static_cast<uint32_t>(axis_->GetDateFromX(x));
  // A time of zero means the axis has no date for this x, and no label is drawn.
  if (time == 0) return;
  const int top = axis_->outer.top + 2, bottom = axis_->outer.bottom - 1;
  // The label extends towards the scale's side: with x 200 and a scale width of 50 it covers 184
  // to 280 with the scale on the right and 134 to 230 with it on the left.
  RECT box = axis_->scaleOnRight ? RECT{x - 16, top, x + axis_->scaleWidth + 30, bottom}
                                 : RECT{x - axis_->scaleWidth - 16, top, x + 30, bottom};
  const QFont oldFont = dc.SelectFont(SchemeFont(0));
  dc.FillSolidRect(box, Colour(kColourLabelFill));
  dc.SetTextColor(Colour(kColourLabelText));
  dc.SetBkMode(platform::TRANSPARENT);
  const unsigned align = axis_->scaleOnRight ? platform::DT_LEFT : platform::DT_RIGHT;
  dc.DrawText(FormatBarTime(time), box, align | platform::DT_SINGLELINE);
  dc.SelectFont(oldFont);
}

// The period must fit the time passed in. A packed minute time prints without its year, for
// example 03/15 09:30.
std::string CKLineLayer::FormatBarTime(uint32_t time) const {
  if (IsDayPeriod(period_)) {
    const int32_t date = static_cast<int32_t>(time);
    return platform::Printf("%s,%d", FormatDateSlashed(date).c_str(), GetDayOfWeek(date));
  }
  return platform::Printf("%02d/%02d %02d:%02d", MinuteMonth(time), MinuteDay(time), MinuteHour(time),
                          MinuteOfHour(time));
}

void CKLineLayer::DrawSignals(Dc& dc, const std::vector<int32_t>& bars, int kind, IndicatorOutput kline) {
  if (!kline || kline.Lines() < 4) return;
  static const struct {
    const char* letter;
    int colour;
  } kinds[] = {{"B", kColourBuy}, {"S", kColourSell}, {"K", kColourColorKLine}};
  // A kind outside the table takes the nearest entry's look. The position depends on the sell kind
  // alone, so all others are drawn below the bar.
  const auto& look = kinds[std::clamp(kind, 0, 2)];
  const QFont oldFont = dc.SelectFont(SchemeFont(2));
  dc.SelectPen(SolidPen(look.colour));
  dc.SelectBrush(SchemeBrush(look.colour));
  dc.SetTextColor(Colour(look.colour));
  dc.SetBkMode(platform::TRANSPARENT);
  for (int32_t bar : bars) {
    if (bar < firstBar || bar >= endBar || bar >= kline.Bars()) continue;
    const int x = GetBarXAt(bar);
    if (x < 0) continue;
    const bool sell = kind == kSignalSell;
    const int edge = axis_->ValueToY(kline.Value(sell ? 2 : 3, bar));
    RECT box = sell ? RECT{x - 5, edge - 14, x + 5, edge} : RECT{x - 5, edge, x + 5, edge + 14};
    DrawArrow(dc, box, !sell);
    const int shift = sell ? -14 : 14;
    RECT text{box.left, box.top + shift, box.right, box.bottom + shift};
    // The box is just 10 pixels wide, so clipping is off to keep a wider letter whole.
    dc.DrawText(std::string(look.letter), text, platform::DT_RIGHT | platform::DT_SINGLELINE | platform::DT_NOCLIP);
  }
  dc.SelectFont(oldFont);
}
