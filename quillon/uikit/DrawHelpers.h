// Drawing and window helpers shared by the windows of the analysis
// program: triangles and arrows, the signed-value cell of the quote
// tables, a message pump for long calculations and menu look-ups by text.
#pragma once

#include "platform/GdiTypes.h"
#include "platform/qt/Gdi.h"

#include <string>

class CFontColor;
class QWidget;

// Fills a triangle with the current pen and brush: flag set, base on the
// bottom edge and apex at the top middle (pointing up); otherwise base on
// the top edge, apex at the bottom middle.
void DrawDownTriangle(platform::Dc& dc, const RECT& rect, bool flag);
// Sideways: flag set, base on the right edge and apex at the left middle;
// otherwise base on the left edge, apex at the right middle.
void DrawUpTriangle(platform::Dc& dc, const RECT& rect, bool flag);
// An arrow filling the rectangle: head over one half, shaft over the
// middle third of the width on the other half.
void DrawArrow(platform::Dc& dc, const RECT& rect, bool up);

// Flags of DrawSignedValue.
enum : unsigned {
  kSignedDropSign = 1,     // exactly 1: the text without its sign
  kSignedKeepSign = 2,     // with 16 or 4: the sign stays in the text
  kSignedMark = 4,         // a triangle before the number
  kSignedArrow = 8,        // an arrow beside the number
  kSignedUnderline = 16,   // the decimals underlined in place of the point
  kSignedPlain = 32,       // exactly 32: the text as it stands
};

// The colours of signed values: scheme colours 22 for "+", 23 for "-" and
// 24 for the rest.
struct SignColours {
  COLORREF rise = 0;
  COLORREF fall = 0;
  COLORREF flat = 0;
  bool operator==(const SignColours&) const = default;
};
// Those of the scheme; of the built-in scheme without one.
SignColours GetSignColours(CFontColor* scheme);

// Draws a number whose first character is its sign ("+", "-" or another),
// in the rise colour for "+", the fall colour for "-", the flat colour
// otherwise. The text "0" is drawn as the empty mark. format: DrawText
// flags, DT_RIGHT for right-aligned cells, otherwise left-aligned.
void DrawSignedValue(platform::Dc& dc, const RECT& rect, unsigned format, const std::string& text,
                     unsigned flags, const SignColours& colours);

