/*
 * Draws a code and a name on either side of a title's centre and rules its last pixel row, then
 * puts the context's text colour and pen back for whatever is drawn next.
 */
#include "quillon/quotes/StockTitle.h"

#include "platform/qt/Gdi.h"

void DrawStockTitle(platform::Dc& dc, const RECT& title, int nameRight, const std::string& code,
                    const std::string& name, const StockTitleColours& colours) {
  const int middle = (title.left + title.right) / 2;
  const COLORREF oldText = dc.GetTextColor();
  RECT codeRect{title.left, title.top, middle - 2, title.bottom};
  dc.SetTextColor(colours.code);
  dc.DrawText(code, codeRect, platform::DT_RIGHT | platform::DT_VCENTER | platform::DT_SINGLELINE);
  // For a title from 0 to 200 the code ends at 98 and the name starts at 106.
  RECT nameRect{middle + 6, title.top, nameRight, title.bottom};
  dc.SetTextColor(colours.name);
  dc.DrawText(name, nameRect, platform::DT_LEFT | platform::DT_VCENTER | platform::DT_SINGLELINE);
  const QPen oldPen = dc.SelectPen(QPen(platform::ToQColor(colours.line)));
  dc.MoveTo(title.left, title.bottom - 1);
  dc.LineTo(title.right, title.bottom - 1);
  dc.SelectPen(oldPen);
  dc.SetTextColor(oldText);
}
