/*
 * Implements the drawing tools that sit on a price pane, each fixed by up to two anchors of date
 * and value held in the base class. Draw and HitTest turn the anchors into pixels again on each
 * call and use the same geometry, so a tool follows its pane when the shown bars or the scale
 * change. Hit tests on tools with two handles try those before the body. The regression tools also
 * rewrite their anchors from the bars when a point is set or the tool is moved, and the text tool
 * shares the host's one edit box. CreateToolOfType picks the class for a type number, and several
 * classes serve more than one type and branch on it.
 */
#include "quillon/techanalysis/PaintTools.h"

#include "platform/qt/Gdi.h"
#include "quillon/market/model/KLineBarSeries.h"
#include "quillon/techanalysis/PaintGeometry.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/SchemeFonts.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using paint::IsOnSegment;
using paint::PointDistance;

namespace {

QPoint Q(POINT p) { return QPoint(p.x, p.y); }

// The brush is cleared as well, so a rectangle drawn after this call is an outline and does not
// cover the chart.
void SetPen(QPainter& painter, COLORREF colour, Qt::PenStyle style = Qt::SolidLine) {
  painter.setPen(QPen(platform::ToQColor(colour), 1, style));
  painter.setBrush(Qt::NoBrush);
}

void SetToolFont(QPainter& painter, CFontColor& scheme) {
  if (const LOGFONT* font = scheme.GetFont(2)) painter.setFont(ToQFont(*font));
}

// Right and bottom are excluded, so an empty rectangle contains no point. Tools that cannot be
// placed return an empty rectangle and thereby miss every hit test.
bool InRect(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

RECT Normalized(POINT a, POINT b) {
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool OutsideX(const RECT& plot, int x) { return x < plot.left || x > plot.right; }

}  // namespace

// ---- arrows ----

CPaintArrow::CPaintArrow(CPaintHost* host, const KLineBarSeries* series, int type, uint16_t kind, uint8_t period,
                         COLORREF colour)
    : CBasePaint(host, series, type, kind, period, colour) {
  // Arrows take the up-bar or down-bar outline colour.
  colour_ = Scheme().GetColor(type == 1 ? 1 : 2);
}

// An arrow has a single position, so the second point also replaces the first anchor and the arrow
// ends up where the drag does.
bool CPaintArrow::SetPoint2(POINT point) {
  if (!ScreenToAnchor(point, anchor2_)) return false;
  anchor1_ = anchor2_;
  return true;
}

// The box is 10 by 10 pixels around the anchor and serves both drawing and hit testing. An anchor
// that has no screen position gives the empty box that Draw checks for.
RECT CPaintArrow::ArrowRect() const {
  POINT p{};
  if (!AnchorToScreen(anchor1_, p)) return RECT{0, 0, 0, 0};
  return RECT{p.x - 5, p.y - 5, p.x + 5, p.y + 5};
}

int CPaintArrow::HitTest(POINT point) { return InRect(ArrowRect(), point) ? kHitBody : kHitNone; }

void CPaintArrow::Draw(QPainter& painter, int) {
  const RECT r = ArrowRect();
  if (r.Width() == 0) return;
  const bool up = GetType() == 1;
  const int mid = (r.left + r.right) / 2;
  QPainterPath path;
  // The outline starts at the tip and runs round the head and shaft. For an anchor at (100,50) the
  // up arrow has its tip at (100,45), the base of its head at y = 50 and a shaft from x = 98 to
  // 102; the down arrow is its mirror image.
  if (up) {
    path.moveTo(mid, r.top);
    path.lineTo(r.right, r.top + 5);
    path.lineTo(mid + 2, r.top + 5);
    path.lineTo(mid + 2, r.bottom);
    path.lineTo(mid - 2, r.bottom);
    path.lineTo(mid - 2, r.top + 5);
    path.lineTo(r.left, r.top + 5);
  } else {
    path.moveTo(mid, r.bottom);
    path.lineTo(r.right, r.bottom - 5);
    path.lineTo(mid + 2, r.bottom - 5);
    path.lineTo(mid + 2, r.top);
    path.lineTo(mid - 2, r.top);
    path.lineTo(mid - 2, r.bottom - 5);
    path.lineTo(r.left, r.bottom - 5);
  }
  path.closeSubpath();
  painter.fillPath(path, platform::ToQColor(colour_));
  if (!IsSelected()) return;
  SetPen(painter, handleColour_);
  painter.drawRect(r.left, r.top, r.Width() - 1, r.Height() - 1);
}

// ---- segment and trend line ----

int CPaintLine::HitTest(POINT point) {
  POINT p1, p2;
  if (!DistinctPoints(p1, p2)) return kHitNone;
  // The handles come first because the ends also lie on the segment; testing the body first would
  // make it impossible to grab an end.
  if (const int hit = HandleHit(point, p1, p2)) return hit;
  return IsOnSegment(point, p1, p2) ? kHitBody : kHitNone;
}

void CPaintLine::Draw(QPainter& painter, int flags) {
  POINT p1, p2;
  if (!DistinctPoints(p1, p2)) return;
  SetPen(painter, colour_);
  painter.drawLine(Q(p1), Q(p2));
  // The angle is labelled only while the second point is being dragged.
  if ((flags & kDrawRubber) && (flags & kDrawDragSecond)) DrawAngleLabel(painter, p1, p2);
  DrawHandles(painter);
}

int CPaintTrendLine::HitTest(POINT point) {
  POINT p1, p2;
  if (!DistinctPoints(p1, p2)) return kHitNone;
  if (const int hit = HandleHit(point, p1, p2)) return hit;
  // The distance is taken to the endless line, not to the segment between the anchors, because the
  // tool is drawn out to the edges of the plot.
  return paint::LineDistance(point, p1, p2) <= 2 ? kHitBody : kHitNone;
}

void CPaintTrendLine::Draw(QPainter& painter, int flags) {
  POINT p1, p2;
  if (!DistinctPoints(p1, p2)) return;
  // Copies are stretched, so the angle label still refers to the anchors and not to the plot
  // edges.
  POINT a = p1, b = p2;
  paint::ClipLineToRect(a, b, Plot());
  SetPen(painter, colour_);
  painter.drawLine(Q(a), Q(b));
  if ((flags & kDrawRubber) && (flags & kDrawDragSecond)) DrawAngleLabel(painter, p1, p2);
  DrawHandles(painter);
}

// ---- rectangle ----

int CPaintRect::HitTest(POINT point) {
  POINT p1, p2;
  if (!DistinctPoints(p1, p2)) return kHitNone;
  if (const int hit = HandleHit(point, p1, p2)) return hit;
  const RECT r = Normalized(p1, p2);
  // Only the outline can be hit, with a reach of 1 pixel to either side; a click in the interior
  // falls through to whatever lies behind.
  const bool onSide = (std::abs(point.x - r.left) < 2 || std::abs(point.x - r.right) < 2) && r.top < point.y &&
                      point.y <= r.bottom;
  const bool onTopOrBottom = (std::abs(point.y - r.top) < 2 || std::abs(point.y - r.bottom) < 2) &&
                             r.left < point.x && point.x <= r.right;
  return onSide || onTopOrBottom ? kHitBody : kHitNone;
}

void CPaintRect::Draw(QPainter& painter, int) {
  POINT p1, p2;
  if (!DistinctPoints(p1, p2)) return;
  const RECT plot = Plot();
  const POINT corners[] = {p1, p2, {p1.x, p2.y}, {p2.x, p1.y}};
  if (std::none_of(std::begin(corners), std::end(corners), [&](POINT c) { return InRect(plot, c); })) return;
  SetPen(painter, colour_);
  const QPoint outline[] = {Q(p1), QPoint(p1.x, p2.y), Q(p2), QPoint(p2.x, p1.y), Q(p1)};
  painter.drawPolyline(outline, 5);
  DrawHandles(painter);
}

// ---- ratio levels ----

int CPaintGold::HitTest(POINT point) {
  POINT p1, p2;
  if (!DistinctPoints(p1, p2)) return kHitNone;
  if (const int hit = HandleHit(point, p1, p2)) return hit;
  // The two anchor heights are lines of their own and are not in the ratio table, so they are
  // tested separately.
  if (std::abs(point.y - p1.y) <= 2 || std::abs(point.y - p2.y) <= 2) return kHitBody;
  for (const paint::Level& level : paint::RatioLevels(GetType()))
    if (std::abs(point.y - paint::LevelY(p1.y, p2.y, level.ratio)) <= 2) return kHitBody;
  return kHitNone;
}

void CPaintGold::Draw(QPainter& painter, int flags) {
  POINT p1, p2;
  if (!GetScreenPoints(p1, p2)) return;
  // Anchors at one height would put all levels on top of each other, so only the handles are drawn
  // then.
  if (p1.y != p2.y) {
    const RECT plot = Plot();
    SetPen(painter, colour_);
    for (const int y : {p1.y, p2.y}) painter.drawLine(plot.left, y, plot.right, y);
    SetToolFont(painter, Scheme());
    for (const paint::Level& level : paint::RatioLevels(GetType())) {
      // Ratios run from the first anchor towards the second, and those above 1 go beyond it: with
      // anchors at y = 100 and 200, 0.618 lies at 161 and 1.618 at 261. HitTest uses the same
      // truncated height, so the line drawn and the line hit agree.
      const int y = paint::LevelY(p1.y, p2.y, level.ratio);
      if (y < plot.top || y >= plot.bottom) continue;
      SetPen(painter, colour_, Qt::DotLine);
      painter.drawLine(plot.left, y, plot.right, y);
      if (flags & kDrawRubber) continue;
      SetPen(painter, colour_);
      // The box ends at the level and its text is aligned to the bottom, which places the label
      // just above the line.
      painter.drawText(QRect(plot.left, y - 60, plot.Width(), 60), Qt::AlignLeft | Qt::AlignBottom,
                       QString::fromLatin1(level.label));
    }
  }
  DrawHandles(painter);
}

// The anchors must differ in value by more than the tolerance, because the levels divide the
// distance between them.
bool CPaintGold::IsValid() { return std::abs(anchor1_.value - anchor2_.value) > GetValueTolerance(); }

// ---- cycle and Fibonacci time lines ----

int32_t CPaintCyc::StepBars(int n, int index) const {
  const KLineBarSeries* series = Series();
  // The result -1 marks a bar before the first or after the last one; the walk in Lines stops on
  // it.
  if (!series || index + n < 0 || index + n >= series->GetCount()) return -1;
  return static_cast<int32_t>(series->GetBar(index + n)->time);
}

// Type 13 needs only a start bar, so one point sets both anchors. Type 12 takes the distance
// between its anchors as the period and goes through the base class.
bool CPaintCyc::SetPoint1(POINT point) {
  if (GetType() != 13) return CBasePaint::SetPoint1(point);
  if (!ScreenToAnchor(point, anchor1_)) return false;
  anchor2_ = anchor1_;
  return true;
}

bool CPaintCyc::SetPoint2(POINT point) { return GetType() == 13 ? SetPoint1(point) : CBasePaint::SetPoint2(point); }

// Type 13 has no second date to compare; type 12 repeats forwards only, so its second date must be
// the later one.
bool CPaintCyc::IsValid() { return GetType() == 13 || anchor1_.date < anchor2_.date; }

// Finds the vertical lines that both Draw and HitTest use, as x positions with labels. Positions
// are counted in bars and then looked up by date, so gaps in the calendar do not change the
// spacing.
std::vector<CPaintCyc::Line> CPaintCyc::Lines() const {
  std::vector<Line> lines;
  POINT p1, p2;
  const CPaintAxis* axis = GetAxis();
  const KLineBarSeries* series = Series();
  if (!axis || !series || !GetScreenPoints(p1, p2)) return lines;
  const int first = BarIndex(anchor1_.date);
  if (first < 0) return lines;
  const RECT plot = Plot();
  // Each line's bar as offset and label; the walk ends outside the plot
  // or past the last bar.
  auto walk = [&](int offset, int label) {
    const int32_t date = StepBars(offset, first);
    if (date < 0) return false;
    int x = 0;
    if (!axis->XFromDate(date, x)) {
      POINT p{};
      // The value 0 is a filler, as only the x of this position is used.
      if (!AnchorToScreen(PaintAnchor{date, 0}, p) || OutsideX(plot, p.x)) return false;
      return true;  // a bar inside the plot's span that is not shown is skipped
    }
    if (OutsideX(plot, x)) return false;
    lines.push_back({x, label});
    return true;
  };
  if (GetType() == 13) {
    // The limit is the number of bars from the first anchor to the end: with 250 bars and the
    // anchor on bar 240 it is 10, which gives the bars 240, 241, 242, 244 and 247.
    for (const paint::TimeLine& line : paint::FibonacciLines(series->GetCount() - first))
      if (!walk(line.offset, line.label)) break;
    return lines;
  }
  const int n = CountBars(anchor1_.date, anchor2_.date);
  // A step of zero would repeat the same bar without end, so it is refused before the loop. With
  // the first anchor on bar 10 and a step of 5, the lines fall on bars 10, 15, 20 and so on.
  if (p1.x >= p2.x || n <= 0) return lines;
  for (int offset = 0; first + offset < series->GetCount(); offset += n)
    if (!walk(offset, 0)) break;
  return lines;
}

int CPaintCyc::HitTest(POINT point) {
  POINT p1, p2;
  if (!GetScreenPoints(p1, p2)) return kHitNone;
  if (const int hit = HandleHit(point, p1, p2)) return hit;
  const RECT plot = Plot();
  // Each line can be hit over the full height of the plot, not just near the anchors.
  for (const Line& line : Lines())
    if (IsOnSegment(point, POINT{line.x, plot.bottom}, POINT{line.x, plot.top})) return kHitBody;
  return kHitNone;
}

void CPaintCyc::Draw(QPainter& painter, int flags) {
  const RECT plot = Plot();
  SetToolFont(painter, Scheme());
  for (const Line& line : Lines()) {
    SetPen(painter, colour_);
    painter.drawLine(line.x, plot.top, line.x, plot.bottom);
    // Only type 13 numbers its lines, and not while it is being dragged.
    if (GetType() != 13 || (flags & kDrawRubber)) continue;
    const QString label = QString::number(line.label);
    const QRect box = painter.fontMetrics().boundingRect(label);
    painter.drawText(QRect(line.x + 2, plot.bottom - box.height(), box.width(), box.height()),
                     Qt::AlignRight | Qt::AlignBottom, label);
  }
  DrawHandles(painter);
}

// ---- regression line ----

bool CPaintLineReg::SetPoint1(POINT point) { return CBasePaint::SetPoint1(point) && (CalcRegression() || true); }

// The refit is run for its effect on the anchors and its result is dropped. A point that was
// accepted therefore counts even when no line can be fitted yet, as when both anchors share one x.
bool CPaintLineReg::SetPoint2(POINT point) { return CBasePaint::SetPoint2(point) && (CalcRegression() || true); }

bool CPaintLineReg::MoveBy(const PaintAnchor& now, const PaintAnchor& start) {
  if (!CBasePaint::MoveBy(now, start)) return false;
  // The move puts the anchors on other bars, so their values must be fitted again.
  CalcRegression();
  return true;
}

// Fits a least-squares line through the bars between the two anchor dates and moves the anchors'
// values onto it. The dates stay as they were, so the height at which the user clicked has no
// influence once a fit succeeds. The fit is made in pixels of the current axis, and the anchor
// heights are cut to whole pixels before they become values again.
bool CPaintLineReg::CalcRegression() {
  POINT p1, p2;
  const CPaintAxis* axis = GetAxis();
  if (!axis || !GetScreenPoints(p1, p2) || p1.x == p2.x) return false;
  const int i1 = BarIndex(anchor1_.date), i2 = BarIndex(anchor2_.date);
  if (i1 < 0 || i2 < 0) return false;
  std::vector<POINT> points;
  // The anchors may be in either order while dragging, so the range is sorted here.
  for (int i = std::min(i1, i2); i <= std::max(i1, i2); ++i) {
    const KLineBar& bar = *Series()->GetBar(i);
    POINT p{};
    // The close counts twice: open 10, high 12, low 9 and close 11 give (10 + 12 + 9 + 22) / 5 =
    // 10.6.
    const double price = (bar.open + bar.high + bar.low + 2.0 * bar.close) / 5;
    if (AnchorToScreen(PaintAnchor{static_cast<int32_t>(bar.time), price}, p)) points.push_back(p);
  }
  if (points.empty()) return false;
  paint::LineFit fit;
  // Points that share one pixel column have no slope; the anchors then keep their values and the
  // call still counts as done.
  if (!paint::FitLine(points, fit)) return true;
  for (PaintAnchor* anchor : {&anchor1_, &anchor2_}) {
    POINT p{};
    AnchorToScreen(*anchor, p);
    anchor->value = axis->YToValue(static_cast<int>(p.x * fit.slope + fit.intercept));
  }
  return true;
}

int CPaintLineReg::HitTest(POINT point) {
  POINT p1, p2;
  if (!GetScreenPoints(p1, p2) || p1.x == p2.x) return kHitNone;
  if (const int hit = HandleHit(point, p1, p2)) return hit;
  return IsOnSegment(point, p1, p2) ? kHitBody : kHitNone;
}

// Dotted verticals show which end moves during a drag: at P1 when the first point is dragged, at
// P2 when the second is, and at both when neither flag is set.
void CPaintLineReg::DrawGuides(QPainter& painter, int flags, POINT p1, POINT p2) const {
  if (!(flags & kDrawRubber)) return;
  const RECT plot = Plot();
  SetPen(painter, colour_, Qt::DotLine);
  if (flags & kDrawDragFirst) {
    painter.drawLine(p1.x, plot.top, p1.x, plot.bottom);
    return;
  }
  painter.drawLine(p2.x, plot.top, p2.x, plot.bottom);
  if (!(flags & kDrawDragSecond)) painter.drawLine(p1.x, plot.top, p1.x, plot.bottom);
}

void CPaintLineReg::Draw(QPainter& painter, int flags) {
  POINT p1, p2;
  // The line is drawn only when the first date is earlier, so a drag to the left of the start
  // shows nothing.
  if (!GetScreenPoints(p1, p2) || anchor1_.date >= anchor2_.date) return;
  SetPen(painter, colour_);
  painter.drawLine(Q(p1), Q(p2));
  DrawGuides(painter, flags, p1, p2);
  DrawHandles(painter);
}

// ---- regression band and channel ----

bool CPaintLineRegStrip::CalcRegression() {
  // The fit must come first, because CalcStrip measures the bars against the anchor values that it
  // writes.
  const bool done = CPaintLineReg::CalcRegression();
  CalcStrip();
  return done;
}

// Computes the two parallels of the regression line from the bar furthest above it and the one
// furthest below it. If an anchor's bar is not found, or both fall on one bar, the previous
// parallels stay in place.
void CPaintLineRegStrip::CalcStrip() {
  int i0 = BarIndex(anchor1_.date), i1 = BarIndex(anchor2_.date);
  if (i0 < 0 || i1 < 0 || i0 == i1) return;
  double v0 = anchor1_.value, v1 = anchor2_.value;
  // BandOffsets expects the values in bar order, so the values are swapped along with the indices.
  if (i0 > i1) std::swap(i0, i1), std::swap(v0, v1);
  std::vector<double> highs, lows;
  for (int i = i0; i <= i1; ++i) {
    highs.push_back(Series()->GetBar(i)->high);
    lows.push_back(Series()->GetBar(i)->low);
  }
  const paint::StripOffsets offsets = paint::BandOffsets(highs, lows, v0, v1);
  // The same offset is applied at both ends, which keeps the lines parallel: values 10 and 12 with
  // up = 2 and down = 1 give 12 to 14 above and 9 to 11 below. Offsets do not depend on direction,
  // so the anchors can be used in their own order here.
  upperStart_ = PaintAnchor{anchor1_.date, anchor1_.value + offsets.up};
  upperEnd_ = PaintAnchor{anchor2_.date, anchor2_.value + offsets.up};
  lowerStart_ = PaintAnchor{anchor1_.date, anchor1_.value - offsets.down};
  lowerEnd_ = PaintAnchor{anchor2_.date, anchor2_.value - offsets.down};
  stripReady_ = true;
}

void CPaintLineRegStrip::DrawStripLine(QPainter& painter, const PaintAnchor& a, const PaintAnchor& b) const {
  POINT p, q;
  if (!AnchorToScreen(a, p) || !AnchorToScreen(b, q) || p.x == q.x) return;
  SetPen(painter, colour_);
  painter.drawLine(Q(p), Q(q));
  // Type 11 goes on as a dotted line from the second anchor to the edge of the plot; type 10 ends
  // at its anchors.
  if (GetType() != 11) return;
  POINT from = p, to = q;
  // ClipLineToRect puts the right-hand end in its second argument, so to is the end of the
  // extension.
  paint::ClipLineToRect(from, to, Plot());
  SetPen(painter, colour_, Qt::DotLine);
  painter.drawLine(Q(q), Q(to));
}

void CPaintLineRegStrip::Draw(QPainter& painter, int flags) {
  POINT p1, p2;
  if (!GetScreenPoints(p1, p2) || anchor1_.date >= anchor2_.date) return;
  // Until the parallels have been computed once they hold no usable anchors, so the first drawing
  // catches up on it.
  if (!stripReady_) CalcStrip();
  DrawStripLine(painter, anchor1_, anchor2_);
  DrawStripLine(painter, upperStart_, upperEnd_);
  DrawStripLine(painter, lowerStart_, lowerEnd_);
  DrawGuides(painter, flags, p1, p2);
  DrawHandles(painter);
}

int CPaintLineRegStrip::HitTest(POINT point) {
  POINT p1, p2;
  if (!GetScreenPoints(p1, p2) || p1.x == p2.x) return kHitNone;
  if (const int hit = HandleHit(point, p1, p2)) return hit;
  // The points are stretched only after the handles were tested, since the handles stay at the
  // anchors. Only the middle line can be hit, not the parallels.
  if (GetType() == 11) paint::ClipLineToRect(p1, p2, Plot());
  return IsOnSegment(point, p1, p2) ? kHitBody : kHitNone;
}

// ---- text ----

void CPaintText::SetText(const std::string& text) { text_ = text.substr(0, std::min(text.size(), kPaintTextMax)); }

// The anchor is the lower left corner of the text, which grows upwards and to the right: a 40 by
// 14 text at (200,100) covers 200 to 240 and 86 to 100. The edit box measures the text, so without
// one the rectangle is empty.
RECT CPaintText::GetTextRect() const {
  POINT p{};
  CPaintTextEdit* edit = Host() ? Host()->GetPaintTextEdit() : nullptr;
  if (!edit || !AnchorToScreen(anchor1_, p)) return RECT{0, 0, 0, 0};
  const PaintTextSize size = edit->TextExtent(text_);
  return RECT{p.x, p.y - size.cy, p.x + size.cx, p.y};
}

void CPaintText::PlaceEdit() {
  CPaintTextEdit* edit = Host() ? Host()->GetPaintTextEdit() : nullptr;
  if (!edit) return;
  RECT r = GetTextRect();
  // An empty or very short text would give a box too small to type in. The height grows upwards so
  // that the bottom stays on the anchor: an empty text of size zero at (200,100) gets 200 to 250
  // by 80 to 100, plus a border of 1 pixel.
  if (r.Height() <= 2) r.top = r.bottom - 20;
  if (r.Width() <= 20) r.right = r.left + 50;
  edit->ShowAt(RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, text_);
}

bool CPaintText::SetPoint1(POINT point) {
  if (!ScreenToAnchor(point, anchor1_)) return false;
  PlaceEdit();
  return true;
}

// The point is ignored: for a text the second point means that typing is over, so the typed text
// is taken.
bool CPaintText::SetPoint2(POINT) {
  SyncEditText(true);
  return true;
}

// With take set, the text in the edit box becomes the tool's, cut to its maximum length, and the
// box is hidden; otherwise the tool's text is copied into the box. Both anchors are made equal
// because a text has only one position.
void CPaintText::SyncEditText(bool take) {
  CPaintTextEdit* edit = Host() ? Host()->GetPaintTextEdit() : nullptr;
  if (!edit) return;
  if (!take) {
    edit->SetText(text_);
    return;
  }
  SetText(edit->Text());
  anchor2_ = anchor1_;
  edit->Hide();
  SetSelected(false);
}

bool CPaintText::BeginEdit(unsigned, POINT point) {
  if (HitTest(point) != kHitBody) return false;
  PlaceEdit();
  // The edit box needs no null check here: without one the text rectangle is empty and the hit
  // test above has already failed.
  Host()->GetPaintTextEdit()->SelectAll();
  return true;
}

int CPaintText::HitTest(POINT point) { return InRect(GetTextRect(), point) ? kHitBody : kHitNone; }

void CPaintText::Draw(QPainter& painter, int flags) {
  POINT p{};
  if (text_.empty() || !AnchorToScreen(anchor1_, p)) return;
  const RECT r = GetTextRect();
  SetToolFont(painter, Scheme());
  // While the tool is being dragged only the frame is drawn, without the text.
  if (!(flags & kDrawRubber)) {
    SetPen(painter, colour_);
    painter.drawText(platform::ToQRect(r), Qt::AlignLeft | Qt::AlignBottom, QString::fromStdString(text_));
  }
  if (!IsSelected() && !(flags & kDrawRubber)) return;
  SetPen(painter, handleColour_);
  painter.drawRect(r.left, r.top, r.Width() - 1, r.Height() - 1);
}

// ---- arc ----

CPaintArc::ArcShape CPaintArc::CalcArcRect(POINT p1, POINT p2) {
  ArcShape shape{};
  // This case has P2 to the lower left or upper right of P1. The half ellipse starts at P1, bulges
  // sideways through P2 and ends at P1's x: (100,50) and (60,80) give the box 60 to 140 by 50 to
  // 110 and the end (100,110). Otherwise it bulges up or down through P2 and ends at P1's height.
  if ((p2.x < p1.x && p1.y < p2.y) || (p1.x < p2.x && p2.y < p1.y)) {
    shape.corner = POINT{p2.x, 2 * p2.y - p1.y};
    shape.end = POINT{p1.x, 2 * p2.y - p1.y};
    shape.rect = Normalized(POINT{2 * p1.x - p2.x, p1.y}, shape.corner);
  } else {
    shape.corner = POINT{2 * p2.x - p1.x, p2.y};
    shape.end = POINT{2 * p2.x - p1.x, p1.y};
    shape.rect = Normalized(POINT{p1.x, 2 * p1.y - p2.y}, shape.corner);
  }
  return shape;
}

void CPaintArc::Draw(QPainter& painter, int flags) {
  POINT p1, p2;
  if (!DistinctPoints(p1, p2)) return;
  const ArcShape shape = CalcArcRect(p1, p2);
  const QRectF box = platform::ToQRect(shape.rect);
  const QPointF centre = box.center();
  auto angleOf = [&](POINT p) {
    // The y difference is negated because screen y grows downwards while the painter's angles run
    // counter-clockwise.
    return std::atan2(-(p.y - centre.y()), p.x - centre.x()) * 180 / paint::kPi;
  };
  // Counter-clockwise on the screen from P1 to the end point.
  double start = angleOf(p1), span = angleOf(shape.end) - start;
  // A start near 90 degrees and an end near -90 give -180, which becomes 180, so the arc passes
  // through the side where P2 lies.
  if (span <= 0) span += 360;
  SetPen(painter, colour_);
  // Qt takes arc angles in sixteenths of a degree.
  painter.drawArc(box, static_cast<int>(start * 16), static_cast<int>(span * 16));
  if ((flags & kDrawRubber) && (flags & kDrawDragSecond)) DrawAngleLabel(painter, p1, p2);
  DrawHandles(painter);
}

int CPaintArc::HitTest(POINT point) {
  POINT p1, p2;
  if (!DistinctPoints(p1, p2)) return kHitNone;
  if (const int hit = HandleHit(point, p1, p2)) return hit;
  const ArcShape shape = CalcArcRect(p1, p2);
  const double cx = (shape.rect.left + shape.rect.right) / 2.0, cy = (shape.rect.top + shape.rect.bottom) / 2.0;
  const double rx = shape.rect.Width() / 2.0, ry = shape.rect.Height() / 2.0;
  // On the ellipse d equals rx * ry, and scaling this way avoids dividing by a radius. With radii
  // 40 and 30 that is 1200, so a point 6 pixels inside the left end gives 1020 and hits, while 7
  // pixels give 990 and miss.
  const double d = std::sqrt((point.x - cx) * (point.x - cx) * ry * ry + (point.y - cy) * (point.y - cy) * rx * rx);
  // P1 and the corner span the half of the box that holds the arc; the undrawn half must not be
  // hit.
  const RECT half = Normalized(p1, shape.corner);
  const bool inside = point.x >= half.left && point.x <= half.right && point.y >= half.top && point.y <= half.bottom;
  return std::abs(d - rx * ry) <= 200 && inside ? kHitBody : kHitNone;
}

// ---- ratio half circles ----

namespace {

constexpr double kArcRatios[] = {0.236, 0.382, 0.5, 0.618, 0.809};

}  // namespace

void CPaintMultiArc::Draw(QPainter& painter, int) {
  POINT p1, p2;
  if (!DistinctPoints(p1, p2)) return;
  const double radius = PointDistance(p1, p2);
  SetPen(painter, colour_, Qt::DotLine);
  painter.drawLine(Q(p1), Q(p2));
  SetPen(painter, colour_);
  for (const double k : kArcRatios) {
    // The distance between the anchors is the full radius: 100 pixels give circles of 23, 38, 50,
    // 61 and 80 around P1.
    const int r = static_cast<int>(radius * k);
    if (r == 0) continue;
    // The half circle on P2's side of the horizontal through P1.
    const int start = p1.y < p2.y ? 180 : 0;
    painter.drawArc(QRect(p1.x - r, p1.y - r, 2 * r, 2 * r), start * 16, 180 * 16);
  }
  DrawHandles(painter);
}

int CPaintMultiArc::HitTest(POINT point) {
  POINT p1, p2;
  if (!DistinctPoints(p1, p2)) return kHitNone;
  if (const int hit = HandleHit(point, p1, p2)) return hit;
  if (IsOnSegment(point, p1, p2)) return kHitBody;
  const bool sameSide = p2.y >= p1.y ? point.y >= p1.y : point.y <= p1.y;
  if (!sameSide) return kHitNone;
  const double radius = PointDistance(p1, p2), d = PointDistance(p1, point);
  for (const double k : kArcRatios)
    if (std::abs(d - radius * k) <= 2) return kHitBody;
  return kHitNone;
}

// ---- rays ----

bool CPaintRadial::SetPoint2(POINT point) {
  POINT p1{};
  // The point is moved onto the 45-degree diagonal before it is stored. One to the left of the
  // first anchor is refused, as the rays open to the right only.
  if (!AnchorToScreen(anchor1_, p1) || !paint::SnapToDiagonal(p1, point)) return false;
  return CBasePaint::SetPoint2(point);
}

bool CPaintRadial::IsValid() {
  return !(anchor1_.date < anchor2_.date && std::abs(anchor1_.value - anchor2_.value) <= GetValueTolerance());
}

std::vector<double> CPaintRadial::RayAngles(POINT p1, POINT p2) const {
  std::vector<double> angles;
  const double direction = paint::DirectionAngle(p1, p2);
  if (direction >= paint::kPi / 2 && direction < 3 * paint::kPi / 2) return angles;
  // The table holds angles for a falling direction, so a rising one mirrors them at the
  // horizontal: 26.25 degrees becomes 333.75. P2 decides only between these two cases and does not
  // change the angles themselves.
  const bool rising = direction >= 3 * paint::kPi / 2;
  for (const double degrees : paint::RayAngles(GetType()))
    angles.push_back((rising ? 360 - degrees : degrees) * paint::kPi / 180);
  return angles;
}

void CPaintRadial::Draw(QPainter& painter, int) {
  POINT p1, p2;
  if (!DistinctPoints(p1, p2)) return;
  const std::vector<double> angles = RayAngles(p1, p2);
  if (angles.empty()) return;
  const RECT plot = Plot();
  for (size_t i = 0; i < angles.size(); ++i) {
    // The table's first angle is the 45-degree ray, drawn solid as the main line; the others are
    // dotted.
    SetPen(painter, colour_, i == 0 ? Qt::SolidLine : Qt::DotLine);
    painter.drawLine(Q(p1), Q(paint::RayEndPoint(p1, angles[i], plot)));
  }
  DrawHandles(painter);
}

int CPaintRadial::HitTest(POINT point) {
  POINT p1, p2;
  if (!DistinctPoints(p1, p2)) return kHitNone;
  // All rays start at P1, so a hit there counts as the body and moves the whole tool; only the
  // second point can be dragged on its own.
  if (HandleHit(point, p1, p2) == kHitSecond) return kHitSecond;
  const RECT plot = Plot();
  for (const double angle : RayAngles(p1, p2))
    if (IsOnSegment(point, paint::RayEndPoint(p1, angle, plot), p1)) return kHitBody;
  return kHitNone;
}

// ---- factory ----

std::unique_ptr<CBasePaint> CreateToolOfType(int type, CPaintHost* host, const KLineBarSeries* series, uint16_t kind,
                                             uint8_t period, COLORREF colour) {
  // The types built here are the ones IsPaintToolType accepts. Any other, including 5 and the
  // values 0, 21 and 22 that MapStoredPaintType can return, gives null, which the caller must
  // check.
  switch (type) {
    case 1:
    case 2: return std::make_unique<CPaintArrow>(host, series, type, kind, period, colour);
    case 3: return std::make_unique<CPaintLine>(host, series, type, kind, period, colour);
    case 4: return std::make_unique<CPaintTrendLine>(host, series, type, kind, period, colour);
    case 6:
    case 7:
    case 8: return std::make_unique<CPaintGold>(host, series, type, kind, period, colour);
    case 9: return std::make_unique<CPaintLineReg>(host, series, type, kind, period, colour);
    case 10:
    case 11: return std::make_unique<CPaintLineRegStrip>(host, series, type, kind, period, colour);
    case 12:
    case 13: return std::make_unique<CPaintCyc>(host, series, type, kind, period, colour);
    case 14: return std::make_unique<CPaintText>(host, series, type, kind, period, colour);
    case 15: return std::make_unique<CPaintRect>(host, series, type, kind, period, colour);
    case 16: return std::make_unique<CPaintArc>(host, series, type, kind, period, colour);
    case 17: return std::make_unique<CPaintMultiArc>(host, series, type, kind, period, colour);
    case 18:
    case 19: return std::make_unique<CPaintRadial>(host, series, type, kind, period, colour);
    default: return nullptr;
  }
}
