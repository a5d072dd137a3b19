/*
 * Paints a signed number into a table cell, with an optional arrow, triangle and underlined
 * decimals, and holds the shapes these are built from. DrawSignedValue takes the sign from the
 * first character, selects text colour, pen and brush for it and lays the parts out along a
 * running x. DrawPiece returns the width it drew, so the next part can join on, rightwards or
 * leftwards. The shapes use the pen and brush already selected, so those must be set before and
 * are put back afterwards.
 */
#include "quillon/uikit/DrawHelpers.h"

#include "quillon/uikit/FontColor.h"

#include <QWidget>

#include <cmath>

using platform::Dc;

namespace {

constexpr char kEmptyMark[] = "  －  ";

// Draws a piece of text with its right or left edge at x; returns its width.
int DrawPiece(Dc& dc, const RECT& rect, unsigned format, const QString& text, int x, bool rightEdge,
              bool underline) {
  QFont font = dc.GetFont();
  const QFont old = font;
  font.setUnderline(underline);
  dc.SelectFont(font);
  const int width = dc.GetTextExtent(text).width();
  RECT box = rect;
  // The horizontal flags are taken out because x alone decides the place; centring left in would
  // move the piece away from its neighbour. DT_RIGHT comes back only for a piece that ends at x.
  const unsigned vertical = format & ~(platform::DT_CENTER | platform::DT_RIGHT);
  if (rightEdge) {
    box.right = x;
    dc.DrawText(text, box, vertical | platform::DT_RIGHT);
  } else {
    box.left = x;
    dc.DrawText(text, box, vertical);
  }
  dc.SelectFont(old);
  return width;
}

// The box of the sign mark with its right edge at x: as large as the letter
// "H", centred vertically, shrunk by 4 pixels on each side.
RECT SignMarkBox(Dc& dc, const RECT& rect, int x) {
  const QSize letter = dc.GetTextExtent(QStringLiteral("H"));
  RECT box;
  box.left = x - letter.width();
  box.right = x;
  // With a cell from 0 to 20 and a letter 12 wide and 14 high, x = 50 gives 38 to 50 across and 3
  // to 17 down; the shrinking leaves 42 to 46 and 7 to 13.
  box.top = rect.top + (rect.Height() - letter.height()) / 2;
  box.bottom = box.top + letter.height();
  box.left += 4;
  box.top += 4;
  box.right -= 4;
  box.bottom -= 4;
  return box;
}

void DrawSignMark(Dc& dc, const RECT& rect, int x, char sign) {
  if (sign == '+' || sign == '-') DrawDownTriangle(dc, SignMarkBox(dc, rect, x), sign == '+');
}

}  // namespace

void DrawDownTriangle(Dc& dc, const RECT& rect, bool flag) {
  const int middle = rect.left + rect.Width() / 2;
  QPoint points[3];
  if (flag) {
    points[0] = QPoint(rect.left, rect.bottom);
    points[1] = QPoint(rect.right, rect.bottom);
    points[2] = QPoint(middle, rect.top);
  } else {
    points[0] = QPoint(rect.left, rect.top);
    points[1] = QPoint(rect.right, rect.top);
    points[2] = QPoint(middle, rect.bottom);
  }
  dc.Polygon(points, 3);
}

void DrawUpTriangle(Dc& dc, const RECT& rect, bool flag) {
  const int middle = rect.top + rect.Height() / 2;
  QPoint points[3];
  if (flag) {
    points[0] = QPoint(rect.right, rect.top);
    points[1] = QPoint(rect.right, rect.bottom);
    points[2] = QPoint(rect.left, middle);
  } else {
    points[0] = QPoint(rect.left, rect.top);
    points[1] = QPoint(rect.left, rect.bottom);
    points[2] = QPoint(rect.right, middle);
  }
  dc.Polygon(points, 3);
}

void DrawArrow(Dc& dc, const RECT& rect, bool up) {
  // Half and third are rounded, not cut: a box 8 wide and 17 high at 0, 0 has its middle at 9
  // (from 8.5) and a margin of 3 (from 2.67), so the shaft runs from 3 to 5.
  const int middle = rect.top + static_cast<int>(std::lround(rect.Height() / 2.0));
  const int margin = static_cast<int>(std::lround(rect.Width() / 3.0));
  RECT head = rect;
  RECT shaft{rect.left + margin, rect.top, rect.right - margin, rect.bottom};
  if (up) {
    head.bottom = middle;
    shaft.top = middle;
  } else {
    head.top = middle;
    shaft.bottom = middle;
  }
  DrawDownTriangle(dc, head, up);
  dc.FillRect(shaft, dc.Painter().brush());
}

SignColours GetSignColours(CFontColor* scheme) {
  const auto colour = [scheme](int index) { return scheme ? scheme->GetColor(index) : GetBuiltinSchemeColor(index); };
  return SignColours{colour(22), colour(23), colour(24)};
}

void DrawSignedValue(Dc& dc, const RECT& rect, unsigned format, const std::string& utf8,
                     unsigned flags, const SignColours& colours) {
  const QString text = QString::fromStdString(utf8);
  if (flags == kSignedPlain) {
    RECT box = rect;
    dc.DrawText(text, box, format);
    return;
  }
  // Returns before any colour is selected, so the mark appears in the caller's text colour and
  // without an arrow.
  if (text == QLatin1String("0")) {
    RECT box = rect;
    dc.DrawText(QString::fromUtf8(kEmptyMark), box, format);
    return;
  }
  const char sign = text.isEmpty() ? '\0' : static_cast<char>(text.at(0).unicode());
  // Text without a sign gets the fall colour here to no effect, since neither arrow nor triangle
  // is drawn for it.
  const COLORREF markColour = sign == '+' ? colours.rise : colours.fall;
  const COLORREF oldText = dc.SetTextColor(sign == '+' ? colours.rise : sign == '-' ? colours.fall : colours.flat);
  const QPen oldPen = dc.SelectPen(QPen(platform::ToQColor(markColour)));
  const QBrush oldBrush = dc.SelectBrush(QBrush(platform::ToQColor(markColour)));
  const bool signed_ = sign == '+' || sign == '-';
  const QString unsignedText = text.mid(1);

  // The integer part and the decimals of the underlined form.
  const int point = text.indexOf('.');
  // "-0.50" splits into "0" and "50", or into "-0" and "50" with kSignedKeepSign. Text without a
  // point is all integer part.
  const QString decimals = point < 0 ? QString() : text.mid(point + 1);
  QString integer = point < 0 ? text : text.left(point);
  if (!(flags & kSignedKeepSign)) integer = integer.mid(1);

  if (flags == kSignedDropSign) {
    RECT box = rect;
    dc.DrawText(unsignedText, box, format);
  } else if (!(format & platform::DT_RIGHT)) {
    int x = rect.left;
    if ((flags & kSignedMark) && !(flags & kSignedKeepSign)) DrawSignMark(dc, rect, x, sign);
    if (flags & kSignedUnderline) {
      x += DrawPiece(dc, rect, format, integer, x, false, false);
      x += DrawPiece(dc, rect, format, decimals, x, false, true);
    } else {
      x += DrawPiece(dc, rect, format, text, x, false, false);
    }
    if ((flags & kSignedArrow) && signed_) {
      const RECT arrow{x, rect.top, x + rect.Height() * 2 / 5, rect.bottom};
      DrawArrow(dc, arrow, sign == '+');
    }
  } else {
    // Works inwards from the right edge: arrow, decimals, integer part, triangle. Each step lowers
    // x by the width used, so the order of the calls is the reverse of the reading order.
    int x = rect.right;
    if (flags & kSignedArrow) {
      const int width = (rect.Height() - 4) * 2 / 5;
      if (signed_) DrawArrow(dc, RECT{x - width, rect.top + 1, x, rect.bottom - 1}, sign == '+');
      // The room is given up even when there is no sign and no arrow, so the numbers of a column
      // stay aligned. A cell 20 high reserves (20 - 4) * 2 / 5 = 6 pixels.
      x -= width;
    }
    if (flags & kSignedUnderline) {
      x -= DrawPiece(dc, rect, format, decimals, x, true, true);
      x -= DrawPiece(dc, rect, format, integer, x, true, false);
    } else {
      x -= DrawPiece(dc, rect, format, unsignedText, x, true, false);
    }
    if (flags & kSignedMark) DrawSignMark(dc, rect, x, sign);
  }
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
  dc.SetTextColor(oldText);
}
