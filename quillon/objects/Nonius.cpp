/*
 * Draws a filled box with one text from values stored beforehand: SetLabel supplies place, text
 * and format, ReloadColors the font and colours. A change of scheme therefore shows only after the
 * next ReloadColors.
 */
#include "quillon/objects/Nonius.h"

#include "platform/qt/Gdi.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/SchemeFonts.h"

#include <cstring>

CNonius::CNonius(CObjectHost* owner) : CBaseObject(owner, nullptr) {
  std::strcpy(m_szClassName, "CNonius");
  ReloadColors();
  m_bVisible = 0;
}

void CNonius::SetLabel(const RECT* rect, const std::string& text, int visible, unsigned format) {
  // A null rectangle keeps the former place.
  if (rect) m_rect = *rect;
  m_strText = text;
  m_bVisible = visible;
  m_nFormat = format;
}

void CNonius::ReloadColors() {
  CBaseObject::ReloadColors();
  m_Font = SchemeFont(0);
  m_crText = SchemeColor(kColourText);
  m_crFill = SchemeColor(kColourFill);
  m_crSpare = 0xFFFF00;
}

void CNonius::Draw(platform::Dc* dc, const RECT* clip) {
  CBaseObject::Draw(dc, clip);
  if (!dc) return;
  const COLORREF oldText = dc->SetTextColor(m_crText);
  dc->FillSolidRect(m_rect, m_crFill);
  const QFont oldFont = dc->SelectFont(m_Font);
  // DrawText gets a copy, so m_rect cannot be altered by it.
  RECT box = m_rect;
  dc->DrawText(m_strText, box, m_nFormat);
  dc->SelectFont(oldFont);
  dc->SetTextColor(oldText);
}
