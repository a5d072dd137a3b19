// The tabs of the tab strips and the rules that need no window: a tab's
// name and width, the flat numbering of a market tab's items and
// second-level items (which also numbers its menu commands), and the
// placement of tabs in the strip's band with scroll arrows when they
// overflow it.
#pragma once

#include "platform/GdiTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Dc;
}

// A named tab of a plain strip.
class CTabProp {
 public:
  CTabProp(std::string caption, const RECT& rect) : m_strCaption(std::move(caption)), m_rect(rect) {}
  CTabProp(const CTabProp&) = default;
  CTabProp& operator=(const CTabProp&) = default;
  virtual ~CTabProp() = default;

  virtual std::string GetName() const { return m_strCaption; }
  // Text width of the name in the selected font, plus 6.
  virtual int GetWidth(platform::Dc* dc) const;

  const std::string& GetCaption() const { return m_strCaption; }

 protected:
  std::string m_strCaption;

 public:
  RECT m_rect;
};

// A market tab: a key (market id or category 129, 130, 131) and sub-items,
// each with its own second-level list (empty for a plain sub-item).
class CTabPropEx : public CTabProp {
 public:
  CTabPropEx(std::string caption, std::uint8_t key, const RECT& rect);
  CTabPropEx(const CTabPropEx&) = default;
  CTabPropEx& operator=(const CTabPropEx&) = default;

  // The selected item: the sub-item, or sub-item "-" second-level item.
  std::string GetName() const override;
  // Text width of the name + 16, + 20 with room for the menu mark.
  int GetWidth(platform::Dc* dc) const override;

  void AddSubItem(const std::string& name);
  // Adds the second-level item to the sub-item of that exact text,
  // appending the sub-item when absent.
  void AddSecondLevelItem(const std::string& subItem, const std::string& item);
  void ClearSubItems();
  bool HasMenu() const { return m_SubItems.size() >= 2; }

  // Items are counted sub-item by sub-item: one per second-level item of a
  // sub-item that has some, one for every other sub-item.
  int GetFlatCount() const;
  int GetFlatIndex() const;
  // The flat index of a selection; -1 when it names no item.
  int FlatIndexOf(int subItem, int secondItem) const;
  // Selects the item of the flat index; false (nothing changed) when
  // there is none.
  bool SetFlatIndex(int flat);
  // Selects a sub-item; a sub-item outside the list is ignored. The
  // second-level item is taken only when it lies in that sub-item's list,
  // otherwise none is selected.
  void Select(int subItem, int secondItem);

  std::uint8_t m_byKey = 0;
  std::vector<std::string> m_SubItems;
  int m_nSelSub = 0;
  int m_nSelSecond = 0;
  // Parallel to m_SubItems: list i belongs to sub-item i.
  std::vector<std::vector<std::string>> m_SecondLevel;
};

// One entry of a market tab's item menu: a command (id != 0) or a submenu
// of second-level commands.
struct TabMenuEntry {
  std::string text;
  unsigned id = 0;
  std::vector<TabMenuEntry> children;
};
inline constexpr unsigned kTabMenuFirstId = 54354;
inline constexpr unsigned kTabMenuLastId = 54754;
// The menu of a tab with two or more sub-items; empty for any other tab.
std::vector<TabMenuEntry> BuildTabMenu(const CTabPropEx& tab);

// Where a strip's tabs lie: the band of the bottom 20 pixels, the tab
// rectangles side by side, and the arrow area when they overflow.
struct TabStripGeometry {
  static constexpr int kBandHeight = 20;

  RECT band;
  RECT arrows;      // empty when every tab fits
  RECT leftArrow;   // the arrow area's left square, 2 pixels in
  RECT rightArrow;  // the rest, 2 pixels in
  int firstShown = 0;

  // Places tabs of the given widths in the object's rectangle.
  void Layout(const RECT& object, std::vector<RECT>& tabs, const std::vector<int>& widths);
  // The tab under the point, from the first shown, each clipped at the
  // band's right edge; -1 when none.
  int HitTab(const std::vector<RECT>& tabs, int x, int y) const;
  // 0 left arrow, 1 right arrow, -1 none.
  int ArrowAt(int x, int y) const;
  // Shows one tab less or more at the left; the right arrow stops once the
  // last tab ends inside the band. True when the first shown tab changed.
  bool Scroll(int arrow, const std::vector<RECT>& tabs);
};
