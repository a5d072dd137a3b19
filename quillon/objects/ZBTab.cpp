#include "quillon/objects/ZBTab.h"

#include "platform/qt/Gdi.h"
#include "quillon/uikit/FontColor.h"

#include <QPoint>

#include <cstring>

namespace {

constexpr int kTabPadding = 16;  // on top of the caption's width
constexpr int kSlant = 6;        // the slanted edge between two tabs

}  // namespace

CZBTab::CZBTab(CObjectHost* owner, CBaseObject* target) : CTabObj(owner), target_(target) {
  std::strcpy(m_szClassName, "CZBTab");
  m_nCurTab = 0;
  ReloadColors();
}

void CZBTab::ReloadColors() {
  CTabObj::ReloadColors();
  outlineFill_ = SchemeColor(53);
}

void CZBTab::CalcLayout(platform::Dc* dc) {
  CBaseObject::CalcLayout(dc);
  m_Geometry.band = m_rect;
  // GetWidth is the caption plus 6; the row gives each tab 16.
  const std::vector<int> widths = MeasureTabWidths(dc);
  m_TabRects.assign(widths.size(), RECT{});
  int left = m_rect.left;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const int width = widths[i] - 6 + kTabPadding;
    m_TabRects[i] = RECT{left, m_rect.top, left + width, m_rect.bottom};
    m_Tabs[i]->m_rect = m_TabRects[i];
    left += width;
  }
  m_bNeedLayout = 0;
}

int CZBTab::TabAt(int x) const {
  for (int i = 0; i < static_cast<int>(m_TabRects.size()); ++i)
    if (x >= m_TabRects[i].left && x < m_TabRects[i].right) return i;
  return -1;
}

int CZBTab::OnLButtonDown(unsigned, int x, int y) {
  if (x < m_rect.left || x >= m_rect.right || y < m_rect.top || y >= m_rect.bottom) return 0;
  if (m_bNeedLayout) CalcLayout(nullptr);
  const int tab = TabAt(x);
  if (tab < 0 || tab == m_nCurTab) return 1;
  m_nCurTab = tab;
  if (target_) target_->OnSelectTab(tab);
  Invalidate(true);
  return 1;
}

void CZBTab::Draw(platform::Dc* dc, const RECT* clip) {
  CBaseObject::Draw(dc, clip);
  if (!dc || !m_bVisible) return;
  if (m_bNeedLayout) CalcLayout(dc);
  dc->FillSolidRect(m_rect, m_crBack);
  const QFont oldFont = dc->SelectFont(m_Font);
  const QPen oldPen = dc->SelectPen(QPen(platform::ToQColor(m_crLines)));
  const QBrush oldBrush = dc->SelectBrush(QBrush(platform::ToQColor(outlineFill_)));
  const COLORREF oldText = dc->GetTextColor();
  const int top = m_rect.top;
  const int bottom = m_rect.bottom - 1;
  const int middle = (top + bottom) / 2;
  int shown = 0;
  // Tabs hang from the top line; each has slanted sides. The current tab
  // is drawn last so that its neighbours' edges stop at half height beside
  // it, as if it lay in front of them.
  auto drawTab = [&](int i) {
    const RECT& r = m_TabRects[i];
    const bool current = i == m_nCurTab;
    if (current) {
      const QPoint outline[4] = {QPoint(r.left, top), QPoint(r.left + kSlant, bottom),
                                 QPoint(r.right - kSlant, bottom), QPoint(r.right, top)};
      dc->Polygon(outline, 4);
    } else {
      const bool besideLeft = i + 1 == m_nCurTab;
      const bool besideRight = i - 1 == m_nCurTab;
      dc->MoveTo(besideRight ? r.left + kSlant / 2 : r.left, besideRight ? middle : top);
      dc->LineTo(r.left + kSlant, bottom);
      dc->LineTo(r.right - kSlant, bottom);
      dc->LineTo(besideLeft ? r.right - kSlant / 2 : r.right, besideLeft ? middle : top);
    }
    RECT text{r.left + 6, r.top + 2, r.right - 2, r.bottom - 2};
    dc->SetTextColor(current ? m_crCurText : m_crText);
    dc->DrawText(m_Tabs[i]->GetName(), text, platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
  };
  for (int i = 0; i < GetTabCount(); ++i) {
    if (m_TabRects[i].left >= m_rect.right) break;
    shown = i + 1;
    if (i != m_nCurTab) drawTab(i);
  }
  if (m_nCurTab >= 0 && m_nCurTab < shown) drawTab(m_nCurTab);
  // After the last tab: one more slanted edge, and the top line to the end.
  const int end = shown > 0 ? m_TabRects[shown - 1].right : m_rect.left;
  if (end < m_rect.right) {
    dc->MoveTo(end, top);
    dc->LineTo(std::min<int>(end + kSlant, m_rect.right - 1), bottom);
  }
  dc->MoveTo(m_rect.left, top);
  dc->LineTo(m_rect.right, top);
  dc->SetTextColor(oldText);
  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
  dc->SelectFont(oldFont);
}
