/*
 * Turns a LOGFONT into a QFont by handing its face, height, weight and style flags to MakeFont; a
 * null scheme font selects the built-in one.
 */
#include "quillon/uikit/SchemeFonts.h"

#include "platform/qt/FontFaces.h"
#include "platform/qt/Gdi.h"
#include "quillon/uikit/FontColor.h"

QFont ToQFont(const LOGFONT& font) {
  return platform::MakeFont(GetFaceName(font), font.lfHeight, font.lfWeight, font.lfItalic != 0,
                            font.lfUnderline != 0, font.lfStrikeOut != 0);
}

QFont GetSchemeQFont(const CFontColor& scheme, int index) {
  const LOGFONT* font = scheme.GetFont(index);
  return ToQFont(font ? *font : GetBuiltinSchemeFont(index));
}
