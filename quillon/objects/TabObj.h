// The two windowless tab strips, drawn in the bottom 20 pixels of their
// rectangle. CTabObj: named tabs; choosing one sends WM_TAB_CHANGED to the
// owner view. CTabObjEx: the market tabs of the quote list, each with
// sub-items and second-level items offered as a popup menu; choosing an
// item calls the owner view's SelectClass with its flat index.
#pragma once

#include "quillon/objects/BaseObject.h"
#include "quillon/objects/TabProp.h"

#include <QFont>

#include <memory>
#include <string>
#include <vector>

// Scheme colours of both tab strips: tab texts, lines, and the current
// tab's text and fill.
inline constexpr int kTabColourText = 45;
inline constexpr int kTabColourLines = 46;
inline constexpr int kTabColourCurText = 47;
inline constexpr int kTabColourCurFill = 48;

class CTabObj : public CBaseObject {
 public:
  explicit CTabObj(CObjectHost* owner);

  void AddTabs(const std::vector<std::string>& captions);
  void AddTab(const std::string& caption);
  void RemoveAllTabs();
  void GetTabsRect(RECT* out) const;
  // Ignored for an index outside the tabs or equal to the current value.
  // hover: the hover tab; otherwise the current tab, and the owner view is
  // sent WM_TAB_CHANGED.
  virtual void SetCurTab(int index, bool hover);

  // The current tab becomes the first with the caption; -1 when none has it.
  void SelectByName(const std::string& caption);

  int GetTabCount() const { return static_cast<int>(m_Tabs.size()); }
  int GetCurTab() const { return m_nCurTab; }
  int GetHoverTab() const { return m_nHoverTab; }
  std::string GetTabName(int i) const { return m_Tabs[i]->GetName(); }
  int GetFirstShown() const { return m_Geometry.firstShown; }
  const TabStripGeometry& GetGeometry() const { return m_Geometry; }
  const RECT& GetTabRect(int i) const { return m_TabRects[i]; }

  void CalcLayout(platform::Dc* dc) override;
  void ReloadColors() override;
  int OnLButtonDown(unsigned flags, int x, int y) override;
  void Draw(platform::Dc* dc, const RECT* clip) override;
  int OnMouseMove(unsigned flags, int x, int y) override;
  int OnKeyDown(unsigned key, unsigned flags) override;

 protected:
  // Selecting by key: hover, then current.
  void SelectByKey(int index);
  // The width of each tab (its text in the strip's font + 6), measured on
  // the context or, before the first paint, on a scratch one.
  std::vector<int> MeasureTabWidths(platform::Dc* dc) const;
  void InvalidateBand() { InvalidateArea(&m_Geometry.band, true); }

  std::vector<std::unique_ptr<CTabProp>> m_Tabs;
  std::vector<RECT> m_TabRects;
  int m_nHoverTab = -1;
  int m_nCurTab = 0;
  int m_nHoverArrow = -1;
  COLORREF m_crArrow[3] = {};  // scheme 57 fill, 58 hovered fill, 59 outline
  TabStripGeometry m_Geometry;
  QFont m_Font;
  COLORREF m_crText = 0, m_crCurText = 0, m_crCurFill = 0, m_crLines = 0, m_crBack = 0;
};

class CTabObjEx : public CBaseObject {
 public:
  explicit CTabObjEx(CObjectHost* owner);

  // Past the last tab: a new tab (name, key); otherwise the name becomes a
  // sub-item of that tab.
  void AddTab(int index, const std::string& name, std::uint8_t key);
  // "A<sep>B" adds sub-item A with second-level item B; text without the
  // separator (or with nothing after it) is AddTab of the whole text.
  void AddSubItemPath(int tab, const std::string& text, const std::string& separator, std::uint8_t key);
  void AddSubItem(int tab, const std::string& subItem, const std::string& item);
  void RemoveAllTabs();
  bool RemoveSubItems(std::uint8_t key);
  // Selects the item of the tab, makes the tab current and calls the owner
  // view's SelectClass with the item's flat index; returns its result (0
  // for a tab out of range).
  int SelectTab(int tab, int subItem, int secondItem);
  int SelectFlat(int tab, int flat);
  // Selects the flat index in the marked tab and gives its selection; all
  // -1 when no tab is marked.
  void MapFlatIndex(int flat, int& tab, int& subItem, int& secondItem);
  bool GetTabKey(std::uint8_t& key, int tab) const;
  bool FindTabByKey(std::uint8_t key, int& index) const;
  // The positions of the market and class in the owner's directory; false
  // without owner or when the directory has no such class.
  bool FindMarketClass(std::uint8_t market, std::uint8_t classCode, int& marketPosition, int& classPosition) const;
  void GetCurTabText(std::string& out) const;
  // Style 2 or 1, kept in the settings.
  int SetStyle(bool style2, bool redraw);
  int GetTabIndex(POINT point) const;
  // Style 2: the push button of a tab's rectangle, and the arrow that
  // marks a tab with an item menu.
  static RECT ButtonRect(const RECT& tab);
  static RECT MenuMarkRect(const RECT& tab);
  // The item menu of a tab with two or more sub-items; its command goes to
  // the owner view.
  bool ShowItemMenu(int tab);

  int GetTabCount() const { return static_cast<int>(m_Tabs.size()); }
  const CTabPropEx& GetTab(int i) const { return m_Tabs[i]; }
  int GetCurTab() const { return m_nCurTab; }
  int GetCurSubItem() const { return m_nCurSub; }
  int GetMarkedTab() const { return m_nMarkedTab; }
  int GetStyle() const { return m_nStyle; }
  int GetFirstShown() const { return m_Geometry.firstShown; }
  const TabStripGeometry& GetGeometry() const { return m_Geometry; }
  const RECT& GetTabRect(int i) const { return m_TabRects[i]; }

  void CalcLayout(platform::Dc* dc) override;
  void ReloadColors() override;
  int OnLButtonDown(unsigned flags, int x, int y) override;
  int OnRButtonDown(unsigned flags, int x, int y) override;
  void Draw(platform::Dc* dc, const RECT* clip) override;
  int OnKeyDown(unsigned key, unsigned flags) override;

 private:
  void DrawStyle1(platform::Dc& dc);
  void DrawStyle2(platform::Dc& dc);

  QFont m_Font;
  COLORREF m_crArrow[3] = {};
  COLORREF m_crText = 0, m_crCurText = 0, m_crCurFill = 0, m_crLines = 0, m_crBack = 0;
  int m_nMarkedTab = -1;
  int m_nCurTab = 0;
  int m_nCurSub = 0;
  int m_nStyle = 2;
  std::vector<CTabPropEx> m_Tabs;
  std::vector<RECT> m_TabRects;
  TabStripGeometry m_Geometry;
};
