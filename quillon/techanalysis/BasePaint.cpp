/*
 * Keeps a two-point drawing tied to chart bars by holding each end as a bar date and a value.
 * Mouse points enter through ScreenToAnchor, which placing, anchor drags and body drags share, and
 * AnchorToScreen leads back to pixels for painting. Both ask the host for the pane's axis, while
 * moves are counted in bars of the series. A date of zero or less is refused as no bar. ToEntry
 * and FromRecord carry the state to and from its stored form.
 */
#include "quillon/techanalysis/BasePaint.h"

#include "platform/qt/Gdi.h"
#include "quillon/market/model/KLineBarSeries.h"
#include "quillon/techanalysis/PaintGeometry.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/SchemeFonts.h"

#include <QPainter>

#include <cmath>
#include <cstdio>

RECT HandleRect(POINT point) { return RECT{point.x - 2, point.y - 2, point.x + 2, point.y + 2}; }

namespace {

// The right and bottom edges are outside, so the handle of a point at x = 100 takes hits from 98
// to 101.
bool InRect(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

}  // namespace

CBasePaint::CBasePaint(CPaintHost* host, const KLineBarSeries* series, int type, uint16_t paneKind, uint8_t period,
                       COLORREF colour)
    : colour_(colour), host_(host), series_(series), type_(type), paneKind_(paneKind), period_(period) {}

CPaintAxis* CBasePaint::GetAxis() const { return host_ ? host_->GetPaintAxis(paneKind_) : nullptr; }

RECT CBasePaint::Plot() const {
  const CPaintAxis* axis = GetAxis();
  return axis ? axis->Plot() : RECT{0, 0, 0, 0};
}

void CBasePaint::Draw(QPainter& painter, int) { DrawHandles(painter); }

int CBasePaint::HitTest(POINT) { return kHitNone; }

bool CBasePaint::BeginEdit(unsigned, POINT) { return false; }

void CBasePaint::OnDragStep(unsigned flags, POINT point, int hit, PaintAnchor& dragStart) {
  if (hit == kHitBody) {
    PaintAnchor now;
    if (!ScreenToAnchor(point, now)) return;
    // The start advances only after a successful move. When a step is refused at the end of the
    // bars, the next good step still counts from the last accepted position, so the tool catches
    // up with the mouse.
    if (MoveBy(now, dragStart)) dragStart = now;
    return;
  }
  if (hit != kHitFirst && hit != kHitSecond) return;
  // Only the K-line pane snaps, because the targets are the high and low prices of a bar.
  if ((flags & kMkControl) && paneKind_ == kKLinePaneKind) SnapToBar(point);
  if (hit == kHitFirst) {
    SetPoint1(point);
  } else {
    SetPoint2(point);
  }
}

void CBasePaint::XorMove(POINT, POINT to) { SetPoint2(to); }

bool CBasePaint::SetPoint1(POINT point) { return ScreenToAnchor(point, anchor1_); }

bool CBasePaint::SetPoint2(POINT point) { return ScreenToAnchor(point, anchor2_); }

bool CBasePaint::MoveBy(const PaintAnchor& now, const PaintAnchor& start) {
  // This also rules out a missing series, so the -1 CountBars gives in that case is never taken
  // for a bar count.
  if (BarIndex(now.date) < 0 || BarIndex(start.date) < 0) return false;
  const int c = CountBars(now.date, start.date);
  // The count runs from now back to start, hence the minus sign. Both new dates are worked out
  // before either anchor changes, which keeps the tool's shape when one end cannot move.
  const int32_t date1 = BarTimeAfter(anchor1_.date, -c);
  const int32_t date2 = BarTimeAfter(anchor2_.date, -c);
  if (date1 <= 0 || date2 <= 0) return false;
  anchor1_.date = date1;
  anchor2_.date = date2;
  anchor1_.value += now.value - start.value;
  anchor2_.value += now.value - start.value;
  return !(now == start);
}

bool CBasePaint::IsValid() {
  return !(anchor1_.date == anchor2_.date && std::abs(anchor1_.value - anchor2_.value) <= GetValueTolerance());
}

bool CBasePaint::ScreenToAnchor(POINT point, PaintAnchor& anchor) const {
  const CPaintAxis* axis = GetAxis();
  if (!axis) return false;
  const int32_t date = axis->DateFromX(point.x);
  // Leaving before the first write matters, since SetPoint1 and SetPoint2 pass the live anchors
  // and a failed conversion must keep their old position.
  if (date <= 0) return false;
  anchor.date = date;
  anchor.value = axis->YToValue(point.y);
  return true;
}

bool CBasePaint::AnchorToScreen(const PaintAnchor& anchor, POINT& point) const {
  const CPaintAxis* axis = GetAxis();
  if (!axis) return false;
  point.y = axis->ValueToY(anchor.value);
  if (axis->XFromDate(anchor.date, point.x)) return true;
  // A date beside the bars shown is placed by its bar distance from the
  // last bar shown.
  const int n = axis->ShownCount();
  if (n <= 0) return false;
  const int i = BarIndex(anchor.date);
  const int iLast = BarIndex(axis->ShownDate(n - 1));
  if (i < 0 || iLast < 0) return false;
  const int xLast = axis->ShownX(n - 1), xFirst = axis->ShownX(0);
  // With 100 bars shown from x = 10 to x = 510, a bar 10 after the last gives (10 - 510) * 10 /
  // 100 = -50, so x = 560.
  point.x = xLast - ((xFirst - xLast) * (i - iLast)) / n;
  return true;
}

bool CBasePaint::GetScreenPoints(POINT& p1, POINT& p2) const {
  return AnchorToScreen(anchor1_, p1) && AnchorToScreen(anchor2_, p2);
}

bool CBasePaint::DistinctPoints(POINT& p1, POINT& p2) const { return GetScreenPoints(p1, p2) && !(p1 == p2); }

int CBasePaint::HandleHit(POINT point, POINT p1, POINT p2) {
  if (InRect(HandleRect(p1), point)) return kHitFirst;
  if (InRect(HandleRect(p2), point)) return kHitSecond;
  return kHitNone;
}

bool CBasePaint::SnapToBar(POINT& point) const {
  const CPaintAxis* axis = GetAxis();
  if (!axis || !series_) return false;
  const int32_t date = axis->DateFromX(point.x);
  if (date <= 0) return false;
  const KLineBar* bar = series_->GetBar(BarIndex(date));
  int x = 0;
  if (!bar || !axis->XFromDate(date, x)) return false;
  // The high is tried first and wins when both lie within reach, even if the low is nearer.
  for (const float value : {bar->high, bar->low}) {
    const POINT candidate{x, axis->ValueToY(value)};
    if (paint::PointDistance(candidate, point) <= 10) {
      point = candidate;
      return true;
    }
  }
  return false;
}

double CBasePaint::GetValueTolerance() const {
  const int decimals = host_ ? host_->GetPaintPriceDecimals() : 2;
  // Slightly under one price step: two decimals give 9 / 1000 = 0.009, so on one bar 10.00 and
  // 10.01 count as different values.
  return 9 / std::pow(10.0, decimals + 1);
}

int32_t CBasePaint::BarTimeAfter(int32_t date, int n) const {
  return series_ ? static_cast<int32_t>(series_->TimeAfter(static_cast<uint32_t>(date), n)) : -1;
}

int CBasePaint::CountBars(int32_t a, int32_t b) const {
  return series_ ? series_->CountBarsBetween(static_cast<uint32_t>(a), static_cast<uint32_t>(b)) : -1;
}

int CBasePaint::BarIndex(int32_t date) const {
  return series_ ? series_->FindBarByTime(static_cast<uint32_t>(date)) : -1;
}

PaintEntry CBasePaint::ToEntry() const {
  PaintEntry entry{};
  // The values are filled in by position, so their order must follow the fields of PaintRecord39.
  entry.record = PaintRecord39{anchor1_.date, anchor1_.value, anchor2_.date, anchor2_.value, type_, paneKind_,
                               period_,       colour_,        handleColour_};
  entry.text = GetText();
  return entry;
}

void CBasePaint::FromRecord(const PaintRecord39& record) {
  anchor1_ = PaintAnchor{record.date1, record.value1};
  anchor2_ = PaintAnchor{record.date2, record.value2};
  // The pane kind is not taken from the record; it stays as the constructor set it.
  type_ = MapStoredPaintType(record.type);
  period_ = record.period;
  colour_ = record.colour;
  handleColour_ = record.handleColour;
  // New tools start selected; one filled from a record shows no handles until it is chosen.
  selected_ = false;
}

void CBasePaint::DrawHandles(QPainter& painter) const {
  POINT p1, p2;
  if (!selected_ || !GetScreenPoints(p1, p2)) return;
  for (const POINT p : {p1, p2}) painter.fillRect(platform::ToQRect(HandleRect(p)), platform::ToQColor(handleColour_));
}

void CBasePaint::DrawAngleLabel(QPainter& painter, POINT p1, POINT p2) const {
  char text[32];
  std::snprintf(text, sizeof(text), "%5.0f'", paint::DirectionAngle(p1, p2) * 180 / paint::kPi);
  // The font is set before measuring, because the box is sized from the painter's current font.
  // Scheme() needs a host.
  if (const LOGFONT* font = Scheme().GetFont(2)) painter.setFont(ToQFont(*font));
  const QString label = QString::fromLatin1(text);
  const QRect box = painter.fontMetrics().boundingRect(label);
  const QRect rect(p1.x - box.width(), p1.y - box.height(), box.width(), box.height());
  painter.fillRect(rect, platform::ToQColor(Scheme().GetColor(0)));
  painter.setPen(platform::ToQColor(colour_));
  painter.drawText(rect, Qt::AlignRight | Qt::AlignBottom, label);
}
