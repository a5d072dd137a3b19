/*
 * Divides a rectangle among panes and lets the user drag the bars between them. Pane sizes are the
 * state that counts: positions are always summed from them, and a bar is just the place where a
 * pane starts. LayoutPanes works the sizes out from the flags, MoveTo only places them in a new
 * rectangle, and OnDrag shifts pixels between two neighbours. Nested splitters share the owner,
 * and layout, drawing, presses and colour changes are passed down to them.
 */
#include "quillon/objects/Splitter.h"

#include "platform/qt/Gdi.h"
#include "quillon/uikit/FontColor.h"

#include <cstring>

CSplitter::CSplitter(CObjectHost* owner) : CBaseObject(owner, nullptr) {
  std::strcpy(m_szClassName, "CSplitter");
  m_crBar = SchemeColor(kColourBar);
}

// Call this before SetPaneInfo and SetPaneObject, since it wipes what they set. Counts outside 0
// to 16 are brought to the nearer limit.
void CSplitter::SetPanes(int orientation, int count) {
  m_nOrientation = orientation;
  m_nPaneCount = count < 0 ? 0 : (count > kMaxPanes ? kMaxPanes : count);
  for (Pane& pane : m_Panes) pane = Pane{};
}

void CSplitter::SetPaneInfo(int pane, std::uint32_t flags, int size, int minSize) {
  if (!IsPane(pane)) return;
  // A bar before pane 0 would have no pane on its other side, and OnDrag reads the pane at bar -
  // 1.
  if (pane == 0) flags &= ~kPaneDraggable;
  m_Panes[pane].flags = flags;
  m_Panes[pane].size = size;
  m_Panes[pane].minSize = minSize;
}

void CSplitter::SetPaneObject(int pane, CSplitter* object) {
  if (!IsPane(pane)) return;
  m_Panes[pane].object = object;
  if (object) object->SetOwner(m_pOwner);
}

int CSplitter::PaneStart(int pane) const {
  int start = m_nOrientation ? m_rect.left : m_rect.top;
  for (int i = 0; i < pane; ++i) start += m_Panes[i].size;
  return start;
}

RECT CSplitter::Band(int from, int to) const {
  RECT band = m_rect;
  if (m_nOrientation) {
    band.left = from;
    band.right = to;
  } else {
    band.top = from;
    band.bottom = to;
  }
  return band;
}

// The result is emptied before the pane is checked, so callers that ignore the return value still
// get a valid, empty rectangle.
bool CSplitter::GetPaneRect(int pane, RECT* out) const {
  if (!out) return false;
  *out = RECT{};
  if (!IsPane(pane)) return false;
  const int start = PaneStart(pane);
  *out = IntersectRects(Band(start, start + m_Panes[pane].size), m_rect);
  return !out->IsEmpty();
}

void CSplitter::GetBarRect(int pane, RECT* out) const {
  if (!out) return;
  // An index outside the panes gives the bar at the splitter's leading edge. A pane starting at
  // 110 has the bar 109 to 111, one pixel in each neighbour.
  const int start = PaneStart(IsPane(pane) ? pane : 0);
  *out = Band(start - 1, start + 1);
}

void CSplitter::LayoutPanes() {
  const int extent = Extent();
  int fixedSum = 0;
  int rest = -1;
  for (int i = 0; i < m_nPaneCount; ++i) {
    Pane& pane = m_Panes[i];
    if (pane.flags & kPanePercent) {
      int percent = static_cast<int>(pane.flags & kPanePercentMask);
      if (percent > 100) percent = 0;
      const int candidate = extent * percent / 100;
      // A percentage that falls below the minimum leaves the old size: 10 percent of 100 is 10, so
      // a pane of 40 with minimum 30 stays at 40.
      if (candidate >= pane.minSize) pane.size = candidate;
    }
    if (pane.flags & kPaneRest) {
      // Only the last rest pane is sized as the rest; an earlier one keeps
      // its size and counts as fixed.
      if (rest >= 0) fixedSum += m_Panes[rest].size;
      rest = i;
    } else {
      fixedSum += pane.size;
    }
  }
  if (rest >= 0) {
    const int size = extent - fixedSum;
    // The minimum wins even when the panes then exceed the extent; GetPaneRect cuts off what
    // sticks out.
    m_Panes[rest].size = size < m_Panes[rest].minSize ? m_Panes[rest].minSize : size;
  }
  // A second pass, because where a pane starts depends on the rest size, which is known only after
  // the first.
  for (int i = 0; i < m_nPaneCount; ++i) {
    CSplitter* object = m_Panes[i].object;
    if (!object) continue;
    GetPaneRect(i, &object->m_rect);
    object->LayoutPanes();
  }
}

CSplitter* CSplitter::FindSplitterAt(POINT point) {
  // The splitter's own bars come before those of nested splitters, the same order as in
  // OnLButtonDown, so the cursor shown matches the bar a press takes.
  if (HitTest(point.x, point.y)) return this;
  if (!m_rect.Contains(point.x, point.y)) return nullptr;
  for (int i = 0; i < m_nPaneCount; ++i) {
    if (!m_Panes[i].object) continue;
    if (CSplitter* found = m_Panes[i].object->FindSplitterAt(point)) return found;
  }
  return nullptr;
}

void CSplitter::ReloadColors() {
  m_crBar = SchemeColor(kColourBar);
  for (int i = 0; i < m_nPaneCount; ++i)
    if (m_Panes[i].object) m_Panes[i].object->ReloadColors();
  CBaseObject::ReloadColors();
}

void CSplitter::SetOwner(CObjectHost* owner) {
  CBaseObject::SetOwner(owner);
  for (int i = 0; i < m_nPaneCount; ++i)
    if (m_Panes[i].object) m_Panes[i].object->SetOwner(owner);
}

int CSplitter::OnLButtonDown(unsigned flags, int x, int y) {
  if (HitTest(x, y)) return CBaseObject::OnLButtonDown(flags, x, y);
  for (int i = 0; i < m_nPaneCount; ++i) {
    CSplitter* object = m_Panes[i].object;
    if (object && object->OnLButtonDown(flags, x, y)) return 1;
  }
  return 0;
}

// Keeps the pane sizes as they are. After a change of extent LayoutPanes must follow for
// percentage and rest panes to fit it.
void CSplitter::MoveTo(const RECT* rect) {
  if (!rect) return;
  m_rect = *rect;
  for (int i = 0; i < m_nPaneCount; ++i) {
    if (!m_Panes[i].object) continue;
    RECT pane;
    GetPaneRect(i, &pane);
    m_Panes[i].object->MoveTo(&pane);
  }
}

void CSplitter::Draw(platform::Dc* dc, const RECT* clip) {
  CBaseObject::Draw(dc, clip);
  if (!dc) return;
  for (int i = 1; i < m_nPaneCount; ++i) {
    if (m_Panes[i].flags & kPaneNoLine) continue;
    RECT bar;
    GetBarRect(i, &bar);
    // Framing a 2-pixel bar with a 1-pixel brush covers all of it.
    bar = IntersectRects(bar, m_rect);
    if (!bar.IsEmpty()) dc->FillSolidRect(bar, m_crBar);
  }
  // Nested splitters are drawn after the lines and so may cover the pixel of a bar that lies in
  // their pane.
  for (int i = 0; i < m_nPaneCount; ++i)
    if (m_Panes[i].object) m_Panes[i].object->Draw(dc, clip);
}

// Where bars overlap, as around a pane of size 0, the lowest draggable one wins. For a pane
// starting at 110 the pixels 108 to 111 count.
int CSplitter::HitTest(int x, int y) {
  for (int i = 1; i < m_nPaneCount; ++i) {
    if (!(m_Panes[i].flags & kPaneDraggable)) continue;
    RECT bar;
    GetBarRect(i, &bar);
    if (m_nOrientation) {
      bar.left -= 1;
      bar.right += 1;
    } else {
      bar.top -= 1;
      bar.bottom += 1;
    }
    if (bar.Contains(x, y)) return i;
  }
  return 0;
}

void CSplitter::OnDrag(int x, int y) {
  if (!m_rect.Contains(x, y)) return;
  // The bar is looked up again from the drag point on each move, so that point has to stay on the
  // bar.
  const int bar = HitTest(m_ptDrag.x, m_ptDrag.y);
  if (bar == 0) return;
  Pane& before = m_Panes[bar - 1];
  Pane& after = m_Panes[bar];
  const int move = m_nOrientation ? x - m_ptDrag.x : y - m_ptDrag.y;
  // The move is cut to what the minimums allow. With sizes 100 and 100, minimum 80 and a move of
  // 30, the second pane would be left with 70, so the change is 20 and the sizes become 120 and
  // 80.
  int change = move;
  if (before.size + move < before.minSize)
    change = before.minSize - before.size;
  else if (after.size - move < after.minSize)
    change = after.size - after.minSize;
  if (change == 0) return;
  before.size += change;
  after.size -= change;
  // The two sizes keep their sum, so panes further along do not move.
  for (int i : {bar - 1, bar}) {
    if (!m_Panes[i].object) continue;
    RECT pane;
    GetPaneRect(i, &pane);
    m_Panes[i].object->MoveTo(&pane);
  }
  if (m_pOwner) m_pOwner->OnLayoutChanged();
  Invalidate(true);
  // The drag point follows the bar, not the mouse.
  (m_nOrientation ? m_ptDrag.x : m_ptDrag.y) += change;
}

bool CSplitter::OnSetCursor(int x, int y) {
  CSplitter* splitter = FindSplitterAt(POINT{x, y});
  if (!splitter) return false;
  if (m_pOwner) m_pOwner->SetViewCursor(splitter->m_nOrientation ? Qt::SizeHorCursor : Qt::SizeVerCursor);
  return true;
}
