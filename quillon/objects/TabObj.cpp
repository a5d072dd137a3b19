/*
 * Two tab strips share the measuring, colours and scroll arrows at the top. Adding or removing
 * tabs only sets m_bNeedLayout; CalcLayout later measures the captions, has m_Geometry place them
 * and fills m_TabRects, which drawing and hit tests read by tab number. Mouse handlers therefore
 * lay out first when the flag is set. A selection changes the strip's state, tells the owner, then
 * asks for a repaint. CTabObjEx also marks the clicked tab, so that a flat index from its menu can
 * be traced back to an item.
 */
#include "quillon/objects/TabObj.h"

#include "platform/MessageBox.h"
#include "platform/qt/FontFaces.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/MessageWindow.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/uikit/DrawHelpers.h"
#include "quillon/uikit/SchemeFonts.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QPalette>

#include <cstring>

namespace {

// The widths of the tabs in the font, measured on the given context or,
// before the first paint, on a scratch one.
template <typename Tabs, typename Get>
std::vector<int> MeasureTabs(platform::Dc* dc, const QFont& font, const Tabs& tabs, Get get) {
  // The order matters because destruction runs backwards: the context goes before the painter it
  // was built on, and the painter before its image.
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter painter;
  std::unique_ptr<platform::Dc> own;
  if (!dc) {
    painter.begin(&scratch);
    own = std::make_unique<platform::Dc>(painter);
    dc = own.get();
  }
  const QFont old = dc->SelectFont(font);
  std::vector<int> widths;
  for (const auto& tab : tabs) widths.push_back(get(tab).GetWidth(dc));
  dc->SelectFont(old);
  return widths;
}

// Uses the pen alone, as callers frame a tab after drawing its fill and caption, and a brush would
// cover both.
void FrameRect(platform::Dc& dc, const RECT& rect, COLORREF colour) {
  const QPen oldPen = dc.SelectPen(QPen(platform::ToQColor(colour)));
  const QBrush oldBrush = dc.SelectBrush(Qt::NoBrush);
  dc.Rectangle(rect);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

// The scroll arrows of a strip whose tabs overflow: triangles pointing left
// and right, the hovered one filled with the hover colour.
void DrawArrows(platform::Dc& dc, const TabStripGeometry& geometry, int hovered, const COLORREF colours[3]) {
  if (geometry.arrows.IsEmpty()) return;
  const QPen oldPen = dc.SelectPen(QPen(platform::ToQColor(colours[2])));
  // Arrow 0 is the left one and 1 the right one, as ArrowAt numbers them; a hovered value of -1
  // leaves both in colours[0].
  for (int arrow = 0; arrow < 2; ++arrow) {
    const QBrush oldBrush = dc.SelectBrush(QBrush(platform::ToQColor(colours[hovered == arrow ? 1 : 0])));
    DrawUpTriangle(dc, arrow == 0 ? geometry.leftArrow : geometry.rightArrow, arrow == 0);
    dc.SelectBrush(oldBrush);
  }
  dc.SelectPen(oldPen);
}

void LoadStripColours(const CBaseObject& strip, COLORREF arrows[3], COLORREF& text, COLORREF& curText,
                      COLORREF& curFill, COLORREF& lines, COLORREF& back) {
  arrows[0] = strip.SchemeColor(57);
  arrows[1] = strip.SchemeColor(58);
  arrows[2] = strip.SchemeColor(59);
  text = strip.SchemeColor(kTabColourText);
  curText = strip.SchemeColor(kTabColourCurText);
  curFill = strip.SchemeColor(kTabColourCurFill);
  lines = strip.SchemeColor(kTabColourLines);
  back = strip.SchemeColor(0);
}

}  // namespace

// ---- CTabObj ----

CTabObj::CTabObj(CObjectHost* owner) : CBaseObject(owner, nullptr) {
  std::strcpy(m_szClassName, "CTabObj");
  ReloadColors();
}

void CTabObj::AddTabs(const std::vector<std::string>& captions) {
  for (const std::string& caption : captions) AddTab(caption);
}

// The new tab has no entry in m_TabRects until the next CalcLayout, so lay out before calling
// GetTabRect for it.
void CTabObj::AddTab(const std::string& caption) {
  m_Tabs.push_back(std::make_unique<CTabProp>(caption, RECT{}));
  m_bNeedLayout = 1;
}

void CTabObj::RemoveAllTabs() {
  m_Tabs.clear();
  m_TabRects.clear();
  m_bNeedLayout = 1;
}

void CTabObj::GetTabsRect(RECT* out) const {
  if (out) *out = m_Geometry.band;
}

// The current index is stored before the message goes out, so a handler reads the new tab from
// GetCurTab, and one that sets the same tab again is stopped by the equality check.
void CTabObj::SetCurTab(int index, bool hover) {
  if (index < 0 || index >= GetTabCount()) return;
  if (hover) {
    if (index == m_nHoverTab) return;
    m_nHoverTab = index;
  } else {
    if (index == m_nCurTab) return;
    m_nCurTab = index;
    if (m_pOwner) platform::SendMessage(m_pOwner->GetSafeHwnd(), WM_TAB_CHANGED, static_cast<platform::WPARAM>(index), 0);
  }
  Invalidate(true);
}

// Unlike SetCurTab, this neither sends WM_TAB_CHANGED nor asks for a repaint. After -1, stepping
// forward by key leads to tab 0, as (-1 + 1) % count is 0.
void CTabObj::SelectByName(const std::string& caption) {
  m_nCurTab = -1;
  for (int i = 0; i < GetTabCount(); ++i) {
    if (m_Tabs[i]->GetName() != caption) continue;
    m_nCurTab = i;
    break;
  }
}

std::vector<int> CTabObj::MeasureTabWidths(platform::Dc* dc) const {
  return MeasureTabs(dc, m_Font, m_Tabs, [](const std::unique_ptr<CTabProp>& tab) -> const CTabProp& { return *tab; });
}

// The geometry needs the widths first, then yields one rectangle per tab. This has to run again
// after a scroll, because the rectangles depend on the first shown tab.
void CTabObj::CalcLayout(platform::Dc* dc) {
  CBaseObject::CalcLayout(dc);
  const std::vector<int> widths = MeasureTabWidths(dc);
  m_Geometry.Layout(m_rect, m_TabRects, widths);
  for (int i = 0; i < GetTabCount(); ++i) m_Tabs[i]->m_rect = m_TabRects[i];
}

void CTabObj::ReloadColors() {
  m_Font = SchemeFont(4);
  LoadStripColours(*this, m_crArrow, m_crText, m_crCurText, m_crCurFill, m_crLines, m_crBack);
  CBaseObject::ReloadColors();
}

int CTabObj::OnLButtonDown(unsigned flags, int x, int y) {
  if (m_bNeedLayout) CalcLayout(nullptr);
  const int tab = m_Geometry.HitTab(m_TabRects, x, y);
  // SetCurTab is virtual; the comparison here keeps an override from being called when the current
  // tab is clicked.
  if (tab >= 0 && tab != m_nCurTab) SetCurTab(tab, false);
  const int arrow = m_Geometry.ArrowAt(x, y);
  if (arrow >= 0 && m_Geometry.Scroll(arrow, m_TabRects)) {
    CalcLayout(nullptr);
    InvalidateBand();
  }
  return CBaseObject::OnLButtonDown(flags, x, y);
}

int CTabObj::OnMouseMove(unsigned, int x, int y) {
  if (m_bNeedLayout) CalcLayout(nullptr);
  const int tab = m_Geometry.HitTab(m_TabRects, x, y);
  const int arrow = m_Geometry.ArrowAt(x, y);
  // Only a change of hovered tab or arrow repaints, not each mouse move. The fields are set
  // directly because leaving the tabs must store -1, which SetCurTab rejects.
  if (tab != m_nHoverTab || arrow != m_nHoverArrow) {
    m_nHoverTab = tab;
    m_nHoverArrow = arrow;
    InvalidateBand();
  }
  return tab >= 0 ? 1 : 0;
}

void CTabObj::SelectByKey(int index) {
  SetCurTab(index, true);
  SetCurTab(index, false);
}

int CTabObj::OnKeyDown(unsigned key, unsigned flags) {
  const int count = GetTabCount();
  // Without tabs the remainders below would divide by zero. Adding count keeps the sum from going
  // negative at tab 0: with 4 tabs, (0 + 4 - 1) % 4 is 3, and from the last tab (3 + 1) % 4 is 0.
  if (count == 0) return 0;
  const bool control = (flags & kKeyControl) != 0;
  const int next = (m_nCurTab + 1) % count;
  const int previous = (m_nCurTab + count - 1) % count;
  if (key == VK_SPACE) {
    SelectByKey(control ? previous : next);
    return 0;  // Space goes on to the other objects
  }
  if (control && key == VK_PRIOR) {
    SelectByKey(previous);
    return 1;
  }
  if (control && key == VK_NEXT) {
    SelectByKey(next);
    return 1;
  }
  return 0;
}

void CTabObj::Draw(platform::Dc* dc, const RECT* clip) {
  CBaseObject::Draw(dc, clip);
  if (!dc) return;
  const QFont oldFont = dc->SelectFont(m_Font);
  dc->FillSolidRect(m_Geometry.band, m_crBack);
  DrawArrows(*dc, m_Geometry, m_nHoverArrow, m_crArrow);
  const COLORREF oldText = dc->GetTextColor();
  // Tabs scrolled off to the left are skipped. A layout must have run since the last AddTab, as
  // m_TabRects is read up to the tab count. The fill comes first or it would hide the caption.
  for (int i = m_Geometry.firstShown; i < GetTabCount(); ++i) {
    RECT tab = m_TabRects[i];
    if (i == m_nCurTab) dc->FillSolidRect(tab, m_crCurFill);
    dc->SetTextColor(i == m_nCurTab || i == m_nHoverTab ? m_crCurText : m_crText);
    RECT text = tab;
    dc->DrawText(m_Tabs[i]->GetName(), text, platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
    FrameRect(*dc, tab, m_crLines);
  }
  FrameRect(*dc, m_Geometry.band, m_crLines);
  dc->SetTextColor(oldText);
  dc->SelectFont(oldFont);
}

// ---- CTabObjEx ----

CTabObjEx::CTabObjEx(CObjectHost* owner) : CBaseObject(owner, nullptr) {
  std::strcpy(m_szClassName, "CTabObjEx");
  // Captions use Qt's menu font instead of a scheme font, so ReloadColors leaves m_Font alone in
  // this class.
  const QFont menu = QApplication::font("QMenu");
  m_Font = menu.family().isEmpty() ? platform::MakeFont("宋体", 12) : menu;
  m_nStyle = CConfigIni().GetTabObjExStyle() == 1 ? 1 : 2;
  ReloadColors();
}

void CTabObjEx::AddTab(int index, const std::string& name, std::uint8_t key) {
  // A new tab goes to the end whatever the gap: index 5 with two tabs creates tab 2. A negative
  // index adds nothing, and an existing tab keeps its own key.
  if (index >= GetTabCount())
    m_Tabs.emplace_back(name, key, RECT{});
  else if (index >= 0)
    m_Tabs[index].AddSubItem(name);
  m_bNeedLayout = 1;
}

void CTabObjEx::AddSubItemPath(int tab, const std::string& text, const std::string& separator, std::uint8_t key) {
  // An empty separator would be found at position 0, so it is ruled out. Only the first separator
  // splits: "A-B-C" gives A and B-C. For "W-" the test is 1 + 1 < 2, which fails, so the whole
  // text goes to AddTab.
  const std::size_t at = separator.empty() ? std::string::npos : text.find(separator);
  if (at != std::string::npos && at + separator.size() < text.size()) {
    AddSubItem(tab, text.substr(0, at), text.substr(at + separator.size()));
    return;
  }
  AddTab(tab, text, key);
}

void CTabObjEx::AddSubItem(int tab, const std::string& subItem, const std::string& item) {
  if (tab < 0 || tab >= GetTabCount()) return;
  m_Tabs[tab].AddSecondLevelItem(subItem, item);
  m_bNeedLayout = 1;
}

void CTabObjEx::RemoveAllTabs() {
  m_Tabs.clear();
  m_TabRects.clear();
  m_bNeedLayout = 1;
}

bool CTabObjEx::RemoveSubItems(std::uint8_t key) {
  int index = -1;
  if (!FindTabByKey(key, index)) return false;
  m_Tabs[index].ClearSubItems();
  m_bNeedLayout = 1;
  return true;
}

int CTabObjEx::SelectTab(int tab, int subItem, int secondItem) {
  if (tab < 0 || tab >= GetTabCount()) return 0;
  CTabPropEx& prop = m_Tabs[tab];
  // Select may refuse the item, so the sub-item is read back from the tab, not taken from the
  // argument. The caption follows the item, hence the new layout. All this precedes SelectClass,
  // so the owner can read the new state during the call.
  prop.Select(subItem, secondItem);
  m_bNeedLayout = 1;
  m_nCurTab = tab;
  m_nCurSub = prop.m_nSelSub;
  const int result = m_pOwner ? m_pOwner->SelectClass(tab, prop.GetFlatIndex()) : 0;
  Invalidate(true);
  return result;
}

int CTabObjEx::SelectFlat(int tab, int flat) {
  if (tab < 0 || tab >= GetTabCount()) return 0;
  CTabPropEx& prop = m_Tabs[tab];
  // With sub-items X, Y (y1, y2) and Z, flat index 2 is y2, so SelectTab receives sub-item 1 and
  // second-level item 1.
  prop.SetFlatIndex(flat);
  return SelectTab(tab, prop.m_nSelSub, prop.m_nSelSecond);
}

// More than a lookup: it moves the marked tab's remembered item and so its caption. It sets no
// layout flag and does not tell the owner; a caller that needs the new width lays out itself.
void CTabObjEx::MapFlatIndex(int flat, int& tab, int& subItem, int& secondItem) {
  tab = subItem = secondItem = -1;
  if (m_nMarkedTab < 0 || m_nMarkedTab >= GetTabCount()) return;
  CTabPropEx& prop = m_Tabs[m_nMarkedTab];
  prop.SetFlatIndex(flat);
  tab = m_nMarkedTab;
  subItem = prop.m_nSelSub;
  secondItem = prop.m_nSelSecond;
}

bool CTabObjEx::GetTabKey(std::uint8_t& key, int tab) const {
  if (tab < 0 || tab >= GetTabCount()) return false;
  key = m_Tabs[tab].m_byKey;
  return true;
}

bool CTabObjEx::FindTabByKey(std::uint8_t key, int& index) const {
  for (int i = 0; i < GetTabCount(); ++i) {
    if (m_Tabs[i].m_byKey != key) continue;
    index = i;
    return true;
  }
  return false;
}

bool CTabObjEx::FindMarketClass(std::uint8_t market, std::uint8_t classCode, int& marketPosition,
                                int& classPosition) const {
  return m_pOwner && m_pOwner->GetDirectory().FindClassPosition(market, classCode, marketPosition, classPosition);
}

void CTabObjEx::GetCurTabText(std::string& out) const {
  out = m_nCurTab >= 0 && m_nCurTab < GetTabCount() ? m_Tabs[m_nCurTab].GetName() : std::string();
}

int CTabObjEx::SetStyle(bool style2, bool redraw) {
  m_nStyle = style2 ? 2 : 1;
  if (redraw) Invalidate(true);
  // The style is shown either way; the user hears that it is not kept.
  if (!CConfigIni().SetTabObjExStyle(m_nStyle))
    platform::MessageBox("标签风格设置无法保存到config.ini。", {}, platform::MB_OK | platform::MB_ICONERROR);
  return m_nStyle;
}

int CTabObjEx::GetTabIndex(POINT point) const { return m_Geometry.HitTab(m_TabRects, point.x, point.y); }

// True means the tab has a menu, not that something was chosen, so callers count the click as used
// even when the menu is dismissed. An answer of 0 sends no command.
bool CTabObjEx::ShowItemMenu(int tab) {
  if (tab < 0 || tab >= GetTabCount() || !m_Tabs[tab].HasMenu()) return false;
  QMenu menu;
  for (const TabMenuEntry& entry : BuildTabMenu(m_Tabs[tab])) {
    if (entry.children.empty()) {
      menu.addAction(QString::fromStdString(entry.text))->setData(entry.id);
      continue;
    }
    QMenu* sub = menu.addMenu(QString::fromStdString(entry.text));
    for (const TabMenuEntry& item : entry.children)
      sub->addAction(QString::fromStdString(item.text))->setData(item.id);
  }
  if (!m_pOwner) return true;
  if (const unsigned id = m_pOwner->TrackPopupMenu(menu, QCursor::pos())) m_pOwner->OnCommand(id);
  return true;
}

void CTabObjEx::CalcLayout(platform::Dc* dc) {
  CBaseObject::CalcLayout(dc);
  const std::vector<int> widths =
      MeasureTabs(dc, m_Font, m_Tabs, [](const CTabPropEx& tab) -> const CTabProp& { return tab; });
  m_Geometry.Layout(m_rect, m_TabRects, widths);
  for (int i = 0; i < GetTabCount(); ++i) m_Tabs[i].m_rect = m_TabRects[i];
}

void CTabObjEx::ReloadColors() {
  LoadStripColours(*this, m_crArrow, m_crText, m_crCurText, m_crCurFill, m_crLines, m_crBack);
  CBaseObject::ReloadColors();
}

int CTabObjEx::OnRButtonDown(unsigned, int x, int y) {
  if (m_bNeedLayout) CalcLayout(nullptr);
  const int tab = GetTabIndex(POINT{x, y});
  if (tab < 0) return 0;
  // The mark is set before the menu opens because the command goes out while ShowItemMenu is still
  // running, and MapFlatIndex needs the tab by then. A result of 0 lets a style 2 left click go on
  // to select.
  m_nMarkedTab = tab;
  return ShowItemMenu(tab) ? 1 : 0;
}

int CTabObjEx::OnLButtonDown(unsigned flags, int x, int y) {
  if (m_bNeedLayout) CalcLayout(nullptr);
  if (m_nStyle == 2 && OnRButtonDown(flags, x, y)) return 1;
  const int tab = GetTabIndex(POINT{x, y});
  m_nMarkedTab = tab;
  if (tab < 0) {
    // The arrows scroll here as they do in the plain strip.
    const int arrow = m_Geometry.ArrowAt(x, y);
    if (arrow >= 0 && m_Geometry.Scroll(arrow, m_TabRects)) {
      CalcLayout(nullptr);
      InvalidateArea(&m_Geometry.band, true);
    }
    CBaseObject::OnLButtonDown(flags, x, y);
    return 1;
  }
  // The menu area is measured from the visible edge. If a tab runs from 100 to 180 in a band
  // ending at 150, its menu opens from x = 140 on; counted from 180 it would be out of reach.
  RECT visible = m_TabRects[tab];
  if (visible.right > m_Geometry.band.right) visible.right = m_Geometry.band.right;
  if (x >= visible.right - 10 && ShowItemMenu(tab)) return 1;
  if (tab != m_nCurTab) SelectTab(tab, m_Tabs[tab].m_nSelSub, m_Tabs[tab].m_nSelSecond);
  return 1;
}

int CTabObjEx::OnKeyDown(unsigned key, unsigned flags) {
  const int count = GetTabCount();
  if (count == 0 || key != VK_SPACE) return 0;
  // There is no check for the current tab as there is for clicks: with a single tab, Space selects
  // it again and the owner is called once more.
  const int tab = (flags & kKeyControl) ? (m_nCurTab + count - 1) % count : (m_nCurTab + 1) % count;
  SelectTab(tab, m_Tabs[tab].m_nSelSub, m_Tabs[tab].m_nSelSecond);
  return 0;
}

void CTabObjEx::Draw(platform::Dc* dc, const RECT* clip) {
  CBaseObject::Draw(dc, clip);
  if (!dc) return;
  const QFont oldFont = dc->SelectFont(m_Font);
  const COLORREF oldText = dc->GetTextColor();
  if (m_nStyle == 1)
    DrawStyle1(*dc);
  else
    DrawStyle2(*dc);
  dc->SetTextColor(oldText);
  dc->SelectFont(oldFont);
}

void CTabObjEx::DrawStyle1(platform::Dc& dc) {
  constexpr unsigned kCentred = platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE;
  dc.FillSolidRect(m_Geometry.band, m_crBack);
  DrawArrows(dc, m_Geometry, -1, m_crArrow);
  for (int i = m_Geometry.firstShown; i < GetTabCount(); ++i) {
    const RECT tab = m_TabRects[i];
    if (i == m_nCurTab) dc.FillSolidRect(tab, m_crCurFill);
    dc.SetTextColor(i == m_nCurTab || i == m_nMarkedTab ? m_crCurText : m_crText);
    // Each caption gives up 10 pixels on the right, menu or not, the same width that OnLButtonDown
    // treats as the menu area.
    RECT text{tab.left, tab.top, tab.right - 10, tab.bottom};
    dc.DrawText(m_Tabs[i].GetName(), text, kCentred);
    if (m_Tabs[i].HasMenu()) {
      RECT mark{tab.right - 12, tab.top, tab.right, tab.bottom};
      dc.DrawText(std::string("Δ"), mark, kCentred);
    }
    FrameRect(dc, tab, m_crLines);
  }
  FrameRect(dc, m_Geometry.band, m_crLines);
}

RECT CTabObjEx::ButtonRect(const RECT& tab) {
  return RECT{tab.left + 1, tab.top + 1, tab.right - 1, tab.bottom - 1};
}

// A tab {0, 0, 60, 20} has the button {1, 1, 59, 19} and the mark {51, 6, 57, 13}. The separator
// in DrawStyle2 lies just left of it, so change the offsets together.
RECT CTabObjEx::MenuMarkRect(const RECT& tab) {
  const RECT button = ButtonRect(tab);
  return RECT{button.right - 8, button.top + 5, button.right - 2, button.bottom - 6};
}

void CTabObjEx::DrawStyle2(platform::Dc& dc) {
  constexpr unsigned kCentred = platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE;
  const QPalette palette = QApplication::palette();
  const COLORREF face = platform::ToColorRef(palette.color(QPalette::Button));
  const COLORREF light = platform::ToColorRef(palette.color(QPalette::Light));
  const COLORREF shadow = platform::ToColorRef(palette.color(QPalette::Dark));
  dc.FillSolidRect(m_Geometry.band, face);
  DrawArrows(dc, m_Geometry, -1, m_crArrow);
  dc.SetTextColor(platform::ToColorRef(palette.color(QPalette::ButtonText)));
  for (int i = m_Geometry.firstShown; i < GetTabCount(); ++i) {
    const RECT button = ButtonRect(m_TabRects[i]);
    const bool pressed = i == m_nCurTab;
    // A push button: light top and left edges, dark bottom and right ones,
    // the other way round when pressed.
    dc.FillSolidRect(button, face);
    const COLORREF topLeft = pressed ? shadow : light;
    const COLORREF bottomRight = pressed ? light : shadow;
    dc.FillSolidRect(RECT{button.left, button.top, button.right, button.top + 1}, topLeft);
    dc.FillSolidRect(RECT{button.left, button.top, button.left + 1, button.bottom}, topLeft);
    // Drawn after the top and left edges, these two lines take the shared corners at bottom left
    // and top right.
    dc.FillSolidRect(RECT{button.left, button.bottom - 1, button.right, button.bottom}, bottomRight);
    dc.FillSolidRect(RECT{button.right - 1, button.top, button.right, button.bottom}, bottomRight);
    RECT text{button.left, button.top, button.right - 10, button.bottom};
    dc.DrawText(m_Tabs[i].GetName(), text, kCentred);
    if (!m_Tabs[i].HasMenu()) continue;
    // A two-pixel groove parts caption and mark: with button.right at 59 the dark line is at x =
    // 49, the light one at 50, and the triangle starts at 51.
    const int x = button.right - 10;
    dc.FillSolidRect(RECT{x, button.top + 2, x + 1, button.bottom - 2}, shadow);
    dc.FillSolidRect(RECT{x + 1, button.top + 2, x + 2, button.bottom - 2}, light);
    const RECT triangle = MenuMarkRect(m_TabRects[i]);
    const QPen oldPen = dc.SelectPen(QPen(Qt::black));
    const QBrush oldBrush = dc.SelectBrush(QBrush(Qt::black));
    DrawDownTriangle(dc, triangle, false);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
  }
}
