/*
 * Names tabs after their current selection, measures them, numbers a tab's items and lays the tabs
 * out in a band. The flat index ties selection and menu together: FlatIndexOf and SetFlatIndex
 * convert both ways, and BuildTabMenu gives out command ids in the same order. TabStripGeometry
 * needs Layout first, because HitTab, ArrowAt and Scroll work on the band and rectangles it
 * stored. Scroll changes only firstShown, so Layout has to run again before the tabs move.
 */
#include "quillon/objects/TabProp.h"

#include "platform/qt/Gdi.h"

int CTabProp::GetWidth(platform::Dc* dc) const {
  const int text = dc ? dc->GetTextExtent(QString::fromStdString(GetName())).width() : 0;
  return text + 6;
}

CTabPropEx::CTabPropEx(std::string caption, std::uint8_t key, const RECT& rect)
    : CTabProp(std::move(caption), rect), m_byKey(key) {
  // The parameter has been moved from by now, so the text is read from the member. It becomes
  // sub-item 0, the one initially selected.
  AddSubItem(m_strCaption);
}

std::string CTabPropEx::GetName() const {
  const int count = static_cast<int>(m_SubItems.size());
  if (m_nSelSub < 0 || m_nSelSub >= count) return std::string();
  const std::vector<std::string>& second = m_SecondLevel[m_nSelSub];
  if (m_nSelSecond < 0 || m_nSelSecond >= static_cast<int>(second.size())) return m_SubItems[m_nSelSub];
  return m_SubItems[m_nSelSub] + "-" + second[m_nSelSecond];
}

int CTabPropEx::GetWidth(platform::Dc* dc) const {
  const int text = dc ? dc->GetTextExtent(QString::fromStdString(GetName())).width() : 0;
  return text + (HasMenu() ? 20 : 16);
}

void CTabPropEx::AddSubItem(const std::string& name) {
  m_SubItems.push_back(name);
  // An empty list goes in with each name, since the other methods index both vectors with the same
  // i.
  m_SecondLevel.emplace_back();
}

void CTabPropEx::AddSecondLevelItem(const std::string& subItem, const std::string& item) {
  std::size_t i = 0;
  while (i < m_SubItems.size() && m_SubItems[i] != subItem) ++i;
  // When the search fails, i equals the old size, which is exactly the index the appended sub-item
  // gets.
  if (i == m_SubItems.size()) AddSubItem(subItem);
  m_SecondLevel[i].push_back(item);
}

void CTabPropEx::ClearSubItems() {
  m_SubItems.clear();
  m_SecondLevel.clear();
}

int CTabPropEx::GetFlatCount() const {
  int count = 0;
  for (const auto& list : m_SecondLevel) count += list.empty() ? 1 : static_cast<int>(list.size());
  return count;
}

int CTabPropEx::FlatIndexOf(int subItem, int secondItem) const {
  if (subItem < 0 || subItem >= static_cast<int>(m_SubItems.size())) return -1;
  // With second-level lists {}, {x, y}, {} the items are numbered 0, 1, 2, 3. Selection (1, 1)
  // skips one item for sub-item 0 and gives 1 + 1 = 2; a second-level index outside the list gives
  // 1, the sub-item's first item.
  int flat = 0;
  for (int i = 0; i < subItem; ++i)
    flat += m_SecondLevel[i].empty() ? 1 : static_cast<int>(m_SecondLevel[i].size());
  const auto& list = m_SecondLevel[subItem];
  if (list.empty()) return flat;
  return secondItem >= 0 && secondItem < static_cast<int>(list.size()) ? flat + secondItem : flat;
}

int CTabPropEx::GetFlatIndex() const { return FlatIndexOf(m_nSelSub, m_nSelSecond); }

bool CTabPropEx::SetFlatIndex(int flat) {
  if (flat < 0) return false;
  for (int i = 0; i < static_cast<int>(m_SubItems.size()); ++i) {
    const int items = m_SecondLevel[i].empty() ? 1 : static_cast<int>(m_SecondLevel[i].size());
    if (flat < items) {
      m_nSelSub = i;
      m_nSelSecond = m_SecondLevel[i].empty() ? -1 : flat;
      return true;
    }
    // With the same lists, flat 3 becomes 2 after sub-item 0 and 0 after sub-item 1, so sub-item 2
    // is selected.
    flat -= items;
  }
  return false;
}

void CTabPropEx::Select(int subItem, int secondItem) {
  if (subItem < 0 || subItem >= static_cast<int>(m_SubItems.size())) return;
  m_nSelSub = subItem;
  const auto& list = m_SecondLevel[subItem];
  m_nSelSecond = secondItem >= 0 && secondItem < static_cast<int>(list.size()) ? secondItem : -1;
}

std::vector<TabMenuEntry> BuildTabMenu(const CTabPropEx& tab) {
  std::vector<TabMenuEntry> menu;
  if (!tab.HasMenu()) return menu;
  // An id minus kTabMenuFirstId is the item's flat index. An entry with children keeps id 0 and
  // uses up no number, or the two numberings would drift apart.
  unsigned id = kTabMenuFirstId;
  for (std::size_t i = 0; i < tab.m_SubItems.size(); ++i) {
    TabMenuEntry entry{tab.m_SubItems[i], 0, {}};
    if (tab.m_SecondLevel[i].empty()) {
      entry.id = id++;
    } else {
      for (const std::string& item : tab.m_SecondLevel[i]) entry.children.push_back(TabMenuEntry{item, id++, {}});
    }
    menu.push_back(std::move(entry));
  }
  return menu;
}

void TabStripGeometry::Layout(const RECT& object, std::vector<RECT>& tabs, const std::vector<int>& widths) {
  band = object;
  band.top = object.bottom - kBandHeight;
  tabs.resize(widths.size());
  int x = band.left;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    tabs[i] = RECT{x, band.top, x + widths[i], band.bottom};
    x += widths[i];
  }
  arrows = leftArrow = rightArrow = RECT{};
  if (tabs.empty() || band.right >= tabs.back().right) {
    firstShown = 0;
    return;
  }
  if (firstShown < 0 || firstShown >= static_cast<int>(tabs.size())) firstShown = 0;
  const int height = band.Height();
  arrows = RECT{band.left, band.top, band.left + 2 * height, band.bottom};
  // The first shown tab is moved to start where the arrow area ends: with arrows.right 40 and its
  // left at 100, every tab shifts by -60. Earlier tabs end up left of that point, so HitTab starts
  // at firstShown.
  const int shift = arrows.right - tabs[firstShown].left;
  for (RECT& tab : tabs) {
    tab.left += shift;
    tab.right += shift;
  }
  leftArrow = RECT{arrows.left + 2, arrows.top + 2, arrows.left + height - 2, arrows.bottom - 2};
  rightArrow = RECT{arrows.left + height + 2, arrows.top + 2, arrows.right - 2, arrows.bottom - 2};
}

int TabStripGeometry::HitTab(const std::vector<RECT>& tabs, int x, int y) const {
  for (int i = firstShown; i < static_cast<int>(tabs.size()); ++i) {
    RECT tab = tabs[i];
    if (tab.right > band.right) tab.right = band.right;
    if (tab.Contains(x, y)) return i;
  }
  return -1;
}

int TabStripGeometry::ArrowAt(int x, int y) const {
  if (arrows.IsEmpty()) return -1;
  if (leftArrow.Contains(x, y)) return 0;
  if (rightArrow.Contains(x, y)) return 1;
  return -1;
}

bool TabStripGeometry::Scroll(int arrow, const std::vector<RECT>& tabs) {
  if (arrow == 0 && firstShown > 0) {
    --firstShown;
    return true;
  }
  if (arrow == 1 && !tabs.empty() && tabs.back().right > band.right &&
      firstShown + 1 < static_cast<int>(tabs.size())) {
    ++firstShown;
    return true;
  }
  return false;
}
