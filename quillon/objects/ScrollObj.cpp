/*
 * Turns mouse input on a drawn bar into scroll calls on a target object. A press is resolved to a
 * part by PartFromPoint, which also starts a repeat timer on the owner; each tick sends a new
 * press through the owner and so arrives at OnLButtonDown again. The thumb rectangle is derived
 * from range, page and position in CalcLayout, and the mouse handlers refresh it first when
 * m_bNeedLayout is set. The bar's position changes only through SetScrollPos.
 */
#include "quillon/objects/ScrollObj.h"

#include "platform/qt/Gdi.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/DrawHelpers.h"

#include <cstring>

namespace {

// The one bar of the program whose button is held, for its repeat timer.

void Outline(platform::Dc& dc, const RECT& rect, COLORREF colour, const QBrush& fill) {
  const QPen oldPen = dc.SelectPen(QPen(platform::ToQColor(colour)));
  const QBrush oldBrush = dc.SelectBrush(fill);
  dc.Rectangle(rect);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

}  // namespace

CScrollObj::CScrollObj(CObjectHost* owner, CBaseObject* target, int orientation)
    : CBaseObject(owner, nullptr), m_pTarget(target), m_nOrientation(orientation) {
  std::strcpy(m_szClassName, "CScrollObj");
  ReloadColors();
}

CScrollObj::~CScrollObj() { KillRepeatTimer(); }

// KillRepeatTimer works through m_pOwner, so it has to run while that is still the old owner.
void CScrollObj::SetOwner(CObjectHost* owner) {
  // The repeat timer runs on the window that started it.
  if (owner != m_pOwner) KillRepeatTimer();
  CBaseObject::SetOwner(owner);
}

// The order matters: the page is limited by the range, and the position by both. With range 0 to
// 100, a page of 120 becomes 100 and any position becomes 0. Only the last step redraws.
int CScrollObj::SetScrollInfo(int minimum, int maximum, int page, int position, bool redraw) {
  SetScrollRange(minimum, maximum, false);
  SetPageSize(page);
  return SetScrollPos(position, redraw);
}

int CScrollObj::SetScrollPos(int position, bool redraw) {
  // With range 0 to 100 and page 30, position 90 becomes 70. The minimum is checked second, so it
  // wins when the page is larger than the range.
  if (position > m_nMax - m_nPage) position = m_nMax - m_nPage;
  if (position < m_nMin) position = m_nMin;
  m_nPos = position;
  m_bNeedLayout = 1;
  if (redraw) Invalidate(true);
  return m_nPos;
}

// Page and position are not limited anew here. Without redraw the layout is not marked stale
// either; SetScrollInfo can pass false because its SetScrollPos call does that.
void CScrollObj::SetScrollRange(int minimum, int maximum, bool redraw) {
  m_nMin = minimum;
  m_nMax = maximum;
  if (!redraw) return;
  m_bNeedLayout = 1;
  Invalidate(true);
}

void CScrollObj::SetPageSize(int page) {
  if (page < 0) return;
  m_nPage = page < m_nMax - m_nMin ? page : m_nMax - m_nMin;
}

RECT CScrollObj::FirstArrow() const {
  RECT r = m_rect;
  (m_nOrientation ? r.bottom : r.right) = (m_nOrientation ? r.top : r.left) + kArrowSize;
  return r;
}

RECT CScrollObj::SecondArrow() const {
  RECT r = m_rect;
  (m_nOrientation ? r.top : r.left) = (m_nOrientation ? r.bottom : r.right) - kArrowSize;
  return r;
}

int CScrollObj::TrackStart() const { return (m_nOrientation ? m_rect.top : m_rect.left) + kArrowSize; }
int CScrollObj::TrackEnd() const { return (m_nOrientation ? m_rect.bottom : m_rect.right) - kArrowSize; }

// Example: a horizontal bar from 0 to 240 has a track from 20 to 220. With range 0 to 1000, page
// 50 and position 500, the scale is 0.2 and the thumb runs from 120 to 130. That is under
// kMinThumb, and 500 is not in the first half, so the start moves back to 110.
void CScrollObj::CalcLayout(platform::Dc* dc) {
  CBaseObject::CalcLayout(dc);
  // Cleared first, so that both early returns leave an empty thumb, which Draw and OnDrag test
  // for.
  m_rcThumb = RECT{};
  if (m_nMax == m_nMin) return;
  const int trackStart = TrackStart();
  const int trackEnd = TrackEnd();
  const int track = trackEnd - trackStart;
  const double scale = static_cast<double>(track) / (m_nMax - m_nMin);
  int start = trackStart + static_cast<int>(scale * (m_nPos - m_nMin));
  int end = start + static_cast<int>(scale * m_nPage);
  if (end > trackEnd) end = trackEnd;
  if (end - start >= track) return;  // as long as the track: no thumb
  // A short thumb grows away from the nearer end of the track, so that it does not run over the
  // arrow there.
  if (end - start < kMinThumb) {
    if (m_nPos - m_nMin < (m_nMax - m_nMin) / 2.0)
      end = start + kMinThumb;
    else
      start = end - kMinThumb;
  }
  if (m_nOrientation)
    m_rcThumb = RECT{m_rect.left + 2, start, m_rect.right - 2, end};
  else
    m_rcThumb = RECT{start, m_rect.top + 2, end, m_rect.bottom - 2};
}

void CScrollObj::ReloadColors() {
  for (int i = 0; i < 5; ++i) m_crColors[i] = SchemeColor(kSchemeColours[i]);
  CBaseObject::ReloadColors();
}

int CScrollObj::PartFromPoint(bool leftButton, int x, int y) {
  if (m_bNeedLayout) CalcLayout(nullptr);
  if (!m_rect.Contains(x, y)) {
    // This also happens for a tick's query, so repeating ends once the cursor is off the bar.
    KillRepeatTimer();
    return kNone;
  }
  int part;
  const int along = m_nOrientation ? y : x;
  if (FirstArrow().Contains(x, y))
    part = kFirstArrow;
  else if (SecondArrow().Contains(x, y))
    part = kSecondArrow;
  else if (m_rcThumb.Contains(x, y))
    part = kThumb;
  else
    part = along < (m_nOrientation ? m_rcThumb.top : m_rcThumb.left) ? kTrackBefore : kTrackAfter;
  if (leftButton) {
    // One id is remembered at a time, so the old timer must go before another part's id replaces
    // it.
    KillRepeatTimer();
    if (m_pOwner) {
      const bool arrow = part == kFirstArrow || part == kSecondArrow;
      m_nRepeatTimer = arrow ? kArrowTimer : (part == kThumb ? kThumbTimer : kTrackTimer);
      // The callback holds a bare this pointer; the destructor therefore has to stop the timer
      // before the bar is gone.
      m_pOwner->SetObjectTimer(m_nRepeatTimer, arrow ? 150 : 300, [this](unsigned id) { OnRepeatTick(id); });
    }
  }
  return part;
}

void CScrollObj::KillRepeatTimer() {
  if (m_nRepeatTimer == 0) return;
  if (m_pOwner) m_pOwner->KillObjectTimer(m_nRepeatTimer);
  m_nRepeatTimer = 0;
}

// Ticks of a timer that is no longer the current one are ignored. The query passes false because
// the press sent afterwards restarts the timer itself. PartFromPoint is evaluated before
// m_bPressed, so it can stop the timer even when the button is up.
void CScrollObj::OnRepeatTick(unsigned id) {
  if (!m_pOwner || m_nRepeatTimer != id) return;
  const POINT point = m_pOwner->GetCursorPos();
  // Repeats through the window's own routing, as a fresh press at the point.
  if (PartFromPoint(false, point.x, point.y) != kNone && m_bPressed)
    m_pOwner->HandleLButtonDown(MK_LBUTTON, point.x, point.y);
}

int CScrollObj::OnLButtonDown(unsigned flags, int x, int y) {
  // The flags must be exactly MK_LBUTTON, so a press with Shift or Ctrl held scrolls nothing.
  if (flags == MK_LBUTTON) {
    const int part = PartFromPoint(true, x, y);
    m_bPressed = part != kNone;
    m_bOverThumb = part == kThumb;
    if (m_pTarget) {
      const bool vertical = m_nOrientation != 0;
      // The thumb has no case: it acts through OnDrag. This also ends the paging of a held track
      // press, once the thumb has come under the cursor.
      switch (part) {
        case kFirstArrow: vertical ? m_pTarget->LineUp() : m_pTarget->LineLeft(); break;
        case kSecondArrow: vertical ? m_pTarget->LineDown() : m_pTarget->LineRight(); break;
        case kTrackBefore: vertical ? m_pTarget->PageUp() : m_pTarget->PageLeft(); break;
        case kTrackAfter: vertical ? m_pTarget->PageDown() : m_pTarget->PageRight(); break;
        default: break;
      }
    }
  }
  return CBaseObject::OnLButtonDown(flags, x, y);
}

int CScrollObj::OnLButtonUp(unsigned, int, int) {
  m_bPressed = 0;
  return 0;
}

void CScrollObj::OnDrag(int x, int y) {
  if (!(m_bPressed && m_bOverThumb)) {
    CBaseObject::OnDrag(x, y);
    return;
  }
  if (m_rcThumb.IsEmpty()) return;
  const int thumb = m_nOrientation ? m_rcThumb.Height() : m_rcThumb.Width();
  // The pixels the thumb can travel. With a track of 200 and a thumb of 40 this is 160, so a move
  // of 16 pixels passes the ratio 0.1; moves up or left give negative ratios.
  const int room = TrackEnd() - TrackStart() - thumb;
  if (room <= 0) return;
  const int move = m_nOrientation ? y - m_ptDrag.y : x - m_ptDrag.x;
  if (m_pTarget) m_pTarget->ScrollByRatio(m_nOrientation, static_cast<double>(move) / room, m_nOrientation);
  // The next move is measured from here, so each call passes only the step since the last one, not
  // the whole drag.
  m_ptDrag = POINT{x, y};
}

void CScrollObj::OnEndDrag(int, int, bool) { KillRepeatTimer(); }

int CScrollObj::OnMouseMove(unsigned flags, int x, int y) {
  // The hover tests need a current thumb rectangle.
  if (m_bNeedLayout) CalcLayout(nullptr);
  const int overFirst = FirstArrow().Contains(x, y);
  const int overSecond = SecondArrow().Contains(x, y);
  const int overThumb = m_rcThumb.Contains(x, y);
  m_bPressed = flags == MK_LBUTTON && (overFirst || overSecond || overThumb);
  // Repaints only when the part under the pointer changed, not on every move.
  if (overFirst == m_bOverFirst && overSecond == m_bOverSecond && overThumb == m_bOverThumb) return 0;
  m_bOverFirst = overFirst;
  m_bOverSecond = overSecond;
  m_bOverThumb = overThumb;
  Invalidate(true);
  return 1;
}

void CScrollObj::Draw(platform::Dc* dc, const RECT* clip) {
  CBaseObject::Draw(dc, clip);
  if (!dc) return;
  const QBrush none(Qt::NoBrush);
  dc->FillSolidRect(m_rect, m_crColors[0]);
  const RECT arrows[2] = {FirstArrow(), SecondArrow()};
  const int over[2] = {m_bOverFirst, m_bOverSecond};
  for (int i = 0; i < 2; ++i) {
    Outline(*dc, arrows[i], m_crColors[4], none);
    const RECT inner{arrows[i].left + 3, arrows[i].top + 3, arrows[i].right - 3, arrows[i].bottom - 3};
    const QPen oldPen = dc->SelectPen(QPen(platform::ToQColor(m_crColors[3])));
    // Index 2 is the colour under the pointer, index 1 the normal one; the thumb below uses the
    // same pair.
    const QBrush oldBrush = dc->SelectBrush(QBrush(platform::ToQColor(m_crColors[over[i] ? 2 : 1])));
    if (m_nOrientation)
      DrawDownTriangle(*dc, inner, i == 0);
    else
      DrawUpTriangle(*dc, inner, i == 0);
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
  }
  if (!m_rcThumb.IsEmpty())
    Outline(*dc, m_rcThumb, m_crColors[3], QBrush(platform::ToQColor(m_crColors[m_bOverThumb ? 2 : 1])));
  // Drawn last so that the background, the arrows and the thumb cannot cover the frame.
  Outline(*dc, m_rect, m_crColors[4], none);
}
