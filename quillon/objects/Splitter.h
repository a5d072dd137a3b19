// The layout object of the views: divides its rectangle into up to 16
// panes side by side or stacked, each of a fixed size, a percentage of the
// extent or the rest, with bars between them that can be dragged and drawn
// as lines. Panes hold further splitters, so a view's layout is a tree of
// splitters whose pane rectangles the views and composite objects read back.
#pragma once

#include "quillon/objects/BaseObject.h"

#include <cstdint>

class CSplitter : public CBaseObject {
 public:
  static constexpr int kColourBar = 53;  // scheme colour of the bars
  static constexpr int kMaxPanes = 16;

  // Pane flags. The low byte is the percentage used with kPanePercent
  // (values above 100 count as 0).
  enum : std::uint32_t {
    kPanePercentMask = 0xFF,
    kPanePercent = 0x10000,    // size = percentage of the extent, at layout
    kPaneRest = 0x20000,       // takes what the other panes leave
    kPaneDraggable = 0x40000,  // the bar before the pane can be dragged
    kPaneNoLine = 0x80000,     // no line is drawn for the bar before the pane
  };

  struct Pane {
    std::uint32_t flags = 0;
    int size = 0;
    int minSize = 0;
    CSplitter* object = nullptr;  // not owned
  };

  explicit CSplitter(CObjectHost* owner = nullptr);

  // orientation 1: side by side (sizes are widths); 0: stacked. Clears
  // every pane record.
  void SetPanes(int orientation, int count);
  // Pane 0 never gets a draggable bar. Indexes outside the panes are ignored.
  void SetPaneInfo(int pane, std::uint32_t flags, int size, int minSize);
  void SetPaneObject(int pane, CSplitter* object);
  // The pane clipped to the splitter; false when that is empty.
  bool GetPaneRect(int pane, RECT* out) const;
  // The 2-pixel bar before the pane, across the whole splitter.
  void GetBarRect(int pane, RECT* out) const;
  // Recomputes percentage and rest sizes and places the pane objects,
  // recursively.
  void LayoutPanes();
  // The innermost splitter with a draggable bar under the point, or null.
  CSplitter* FindSplitterAt(POINT point);

  int GetOrientation() const { return m_nOrientation; }
  int GetPaneCount() const { return m_nPaneCount; }
  const Pane& GetPane(int pane) const { return m_Panes[pane]; }
  COLORREF GetBarColor() const { return m_crBar; }

  void ReloadColors() override;
  void SetOwner(CObjectHost* owner) override;
  int OnLButtonDown(unsigned flags, int x, int y) override;
  void MoveTo(const RECT* rect) override;
  void Draw(platform::Dc* dc, const RECT* clip) override;
  // The number of the pane whose draggable bar (widened by a pixel on each
  // side) holds the point; 0 when none.
  int HitTest(int x, int y) override;
  void OnDrag(int x, int y) override;
  bool OnSetCursor(int x, int y) override;

 private:
  bool IsPane(int pane) const { return pane >= 0 && pane < m_nPaneCount; }
  // Where pane i begins along the split axis.
  int PaneStart(int pane) const;
  int Extent() const { return m_nOrientation ? m_rect.Width() : m_rect.Height(); }
  // The rectangle of the band [from, to) along the axis, across the whole
  // splitter, not clipped.
  RECT Band(int from, int to) const;

  int m_nOrientation = 0;
  int m_nPaneCount = 0;
  Pane m_Panes[kMaxPanes];
  COLORREF m_crBar = 0;
};
