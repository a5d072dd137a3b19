// A drawable object that hosts a read-only rich text window (information
// texts of the F10 and information pages) over its rectangle: the text
// window with find, save and links (CRichEditCtrlEx).
#pragma once

#include "quillon/objects/BaseObject.h"

#include <string>

class CRichEditCtrlEx;

class CText : public CBaseObject {
 public:
  // With withWindow the hosted window is made at once, as a child of the
  // owner view, which is then told to lay out its objects.
  CText(CObjectHost* owner, const StockEntry31* stock, bool withWindow);
  ~CText() override;

  // Sets the window's text and repaints it; 0 without a window.
  int SetText(const std::string& text);
  // Up and Down then go to the owner view instead of scrolling the text.
  void ForwardArrowKeys();
  CRichEditCtrlEx* GetWindow() const { return m_pWindow; }

  void ReloadColors() override;
  void SetVisible(int visible) override;
  void SetRect(const RECT* rect) override;
  // With bit 0 or bit 4 of the flags, A, C, F and S go to the window (with
  // Ctrl: select all, copy, find, save) and count as handled.
  int OnKeyDown(unsigned key, unsigned flags) override;
  void SetStock(StockEntry31 stock) override;

 private:
  COLORREF m_crText = 0;
  COLORREF m_crBk = 0;
  CRichEditCtrlEx* m_pWindow = nullptr;  // owned, deleted with the object
};
