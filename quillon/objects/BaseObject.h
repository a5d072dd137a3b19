// The windowless drawable object: a rectangle inside a view's client area
// that draws itself into the view's device context, answers hit tests,
// mouse and key input the view passes on, timer ticks, server replies and
// scroll commands, and runs its own mouse-capture loop while dragged.
// Every table, chart pane, tab strip, scroll bar, splitter and cursor label
// derives from it. Its owner is the window that holds it, seen through
// CObjectHost; coordinates are that window's client coordinates.
#pragma once

#include "platform/GdiTypes.h"
#include "quillon/market/records/MarketRecords.h"
#include "quillon/objects/ObjectHost.h"

#include <cstddef>
#include <cstdint>

class CFontColor;
class QFont;

namespace platform {
class Dc;
}

// Virtual keys that objects see in OnKeyDown.
enum : unsigned {
  VK_BACK = 0x08, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_PRIOR = 0x21, VK_NEXT = 0x22,
  VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
  VK_TAB = 0x09, VK_SPACE = 0x20, VK_DELETE = 0x2E, VK_INSERT = 0x2D,
  VK_F1 = 0x70, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
};

// The key flags that objects see in OnKeyDown hold the modifiers that were
// down with the key.
enum : unsigned { kKeyShift = 0x10000, kKeyControl = 0x20000, kKeyAlt = 0x40000 };

// Mouse flags of the button and move handlers: the buttons and modifiers
// down with the event.
enum : unsigned { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10 };

// Intersection of two rectangles; all 0 when they do not meet.
inline RECT IntersectRects(const RECT& a, const RECT& b) {
  const RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
               a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  return r.IsEmpty() ? RECT{} : r;
}

class CBaseObject {
 public:
  CBaseObject(CObjectHost* owner, const StockEntry31* stock);
  virtual ~CBaseObject() = default;
  CBaseObject(const CBaseObject&) = delete;
  CBaseObject& operator=(const CBaseObject&) = delete;

  // Clears the needs-layout flag; derived classes compute their inner
  // rectangles, fonts and metrics here.
  virtual void CalcLayout(platform::Dc* dc);
  // Marks the layout; derived classes first take their colours and fonts
  // from the scheme.
  virtual void ReloadColors();
  virtual void SetVisible(int visible);
  virtual void SetOwner(CObjectHost* owner);
  virtual void Invalidate(bool erase = true);
  virtual void SetRect(const RECT* rect);
  // The drag loop: returns 1 when a drag ran (ended by exactly one
  // OnEndDrag), 0 when the point missed or the mouse is already captured.
  virtual int OnLButtonDown(unsigned flags, int x, int y);
  virtual int OnRButtonDown(unsigned flags, int x, int y);
  virtual int OnLButtonUp(unsigned flags, int x, int y);
  virtual int OnLButtonDblClk(unsigned flags, int x, int y);
  virtual void MoveTo(const RECT* rect);
  virtual void Draw(platform::Dc* dc, const RECT* clip);
  // Non-zero (the hit code) when the point is inside the rectangle.
  virtual int HitTest(int x, int y);
  virtual void OnBeginDrag(int x, int y, int hitCode);
  virtual void OnDrag(int x, int y);
  virtual void OnEndDrag(int x, int y, bool commit);
  virtual bool OnSetCursor(int x, int y);
  // A reply packet: 16-bit serial, 16-bit type, body.
  virtual void OnReply(const std::uint8_t* packet, std::size_t length);
  virtual int OnMouseMove(unsigned flags, int x, int y);
  virtual int OnKeyDown(unsigned key, unsigned flags);
  virtual void OnTimer(unsigned id);
  virtual void LineDown() {}
  virtual void LineUp() {}
  virtual void LineRight() {}
  virtual void LineLeft() {}
  virtual void PageUp() {}
  virtual void PageDown() {}
  virtual void PageLeft() {}
  virtual void PageRight() {}
  // Called while a scroll bar's thumb is dragged: the thumb's movement as a
  // fraction of the track; both flags 1 vertical, 0 horizontal.
  virtual void ScrollByRatio(int vertical, double ratio, int vertical2);
  virtual void OnSelectTab(int index);
  virtual void RequestData(bool useCache);
  virtual void SetStock(StockEntry31 stock);

  // The owner's scheme; null while no window holds the object.
  CFontColor* GetScheme() const;
  // Colours and fonts of the owner's scheme; of the built-in scheme while
  // no window holds the object.
  COLORREF SchemeColor(int index) const;
  QFont SchemeFont(int index) const;

  // Shows the menu through host and gives the chosen command; 0 as well
  // when the object came to show another stock while the menu was open
  // (the window may change its stock from inside the menu's loop), for
  // the commands were offered for the stock the menu opened on.
  unsigned TrackStockMenu(CObjectHost& host, QMenu& menu, const QPoint& globalPos) const;
  // Invalidates a rectangle of the owner's window; nothing without owner.
  void InvalidateArea(const RECT* rect, bool erase = true);
  // Minutes since midnight of a trading-minute index of the object's
  // market in the owner's directory; -1 without owner, for an unknown
  // market or an index past the last session.
  int MinuteOfIndex(int index) const;

  CObjectHost* GetOwner() const { return m_pOwner; }
  int IsVisible() const { return m_bVisible; }
  const RECT& GetRect() const { return m_rect; }
  POINT GetDragPoint() const { return m_ptDrag; }
  bool NeedsLayout() const { return m_bNeedLayout != 0; }
  const char* GetClassName() const { return m_szClassName; }
  int GetTicks() const { return m_nTicks; }
  const StockEntry31& GetStock() const { return m_Stock; }

 protected:
  CObjectHost* m_pOwner;  // not owned; null while no window holds the object
  int m_bVisible = 1;
  POINT m_ptDrag;
  int m_bNeedLayout = 1;
  RECT m_rect;
  char m_szClassName[64] = "CBaseObject";
  int m_nTicks = 0;
  StockEntry31 m_Stock;
  QuoteRecord129 m_Quote;
};
