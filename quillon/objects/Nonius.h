// The label that follows a chart's cross-hair: a filled box with one line
// of text (the price or time under the cursor) at the edge of an axis. It
// only draws; the chart places, fills, shows and hides it.
#pragma once

#include "quillon/objects/BaseObject.h"

#include <QFont>

#include <string>

class CNonius : public CBaseObject {
 public:
  static constexpr int kColourText = 9;   // scheme colours of the label
  static constexpr int kColourFill = 10;

  explicit CNonius(CObjectHost* owner);

  // Stores the place, text, DrawText format and visibility without
  // invalidating anything: the chart invalidates the old and new places.
  void SetLabel(const RECT* rect, const std::string& text, int visible, unsigned format);
  const std::string& GetText() const { return m_strText; }

  void ReloadColors() override;
  void Draw(platform::Dc* dc, const RECT* clip) override;

 private:
  std::string m_strText;
  unsigned m_nFormat = 0;
  QFont m_Font;
  COLORREF m_crText = 0;
  COLORREF m_crFill = 0;
  COLORREF m_crSpare = 0xFFFF00;  // kept, not drawn
};
