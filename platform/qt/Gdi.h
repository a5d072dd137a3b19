// A small device-context helper over QPainter for drawing code that relies
// on GDI semantics: a text colour and background mode separate from the
// pen, SetTextAlign reference points for TextOut, DrawText with its DT_
// flags, binary raster operations (XOR and NOT for rubber bands and
// cursors), InvertRect, and memory bitmaps. Rectangles are RECTs whose
// right and bottom edges lie outside, as in GDI.
#pragma once

#include "platform/GdiTypes.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <string>

namespace platform {

// DrawText format flags.
enum : unsigned {
  DT_TOP = 0x0,
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_EXPANDTABS = 0x40,
  DT_NOCLIP = 0x100,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
  DT_END_ELLIPSIS = 0x8000,
};

// SetTextAlign reference points.
enum : unsigned {
  TA_LEFT = 0,
  TA_TOP = 0,
  TA_RIGHT = 2,
  TA_CENTER = 6,
  TA_BOTTOM = 8,
  TA_BASELINE = 24,
};

// Background modes.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };

// Binary raster operations of SetROP2.
enum : int { R2_BLACK = 1, R2_NOT = 6, R2_XORPEN = 7, R2_COPYPEN = 13, R2_WHITE = 16 };

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF ToColorRef(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
inline QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
inline RECT ToRect(const QRect& r) {
  return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Drawing state of one device context over a painter. The painter's pen,
// brush and font are the selected objects; text colour, background colour
// and mode, text alignment and raster operation are kept here as GDI keeps
// them apart from the pen. Unlike a fresh GDI context the background mode
// starts transparent: every view sets it so before drawing its objects.
class Dc {
 public:
  explicit Dc(QPainter& painter) : painter_(painter) {}

  QPainter& Painter() { return painter_; }

  COLORREF SetTextColor(COLORREF colour);
  COLORREF GetTextColor() const { return textColor_; }
  COLORREF SetBkColor(COLORREF colour);
  int SetBkMode(int mode);
  unsigned SetTextAlign(unsigned align);
  int SetROP2(int rop);

  // Each returns what was selected before, for selecting it back.
  QFont SelectFont(const QFont& font);
  QPen SelectPen(const QPen& pen);
  QBrush SelectBrush(const QBrush& brush);
  QFont GetFont() const { return painter_.font(); }

  // Text at a reference point placed by the text alignment.
  void TextOut(int x, int y, const QString& text);
  // Text in a rectangle. Returns the height of the text drawn; with
  // DT_CALCRECT draws nothing and sets the rectangle's right and bottom to
  // fit the text.
  int DrawText(const QString& text, RECT& rect, unsigned format);
  int DrawText(const std::string& text, RECT& rect, unsigned format) {
    return DrawText(QString::fromStdString(text), rect, format);
  }
  QSize GetTextExtent(const QString& text) const;

  void FillSolidRect(const RECT& rect, COLORREF colour);
  void FillRect(const RECT& rect, const QBrush& brush);
  void InvertRect(const RECT& rect);
  // Outline with the pen and interior with the brush, as GDI's Rectangle.
  void Rectangle(const RECT& rect);
  void Polygon(const QPoint* points, int count);
  void MoveTo(int x, int y) { current_ = QPoint(x, y); }
  // A line from the current position up to, not including, (x, y).
  void LineTo(int x, int y);

 private:
  void ApplyRop();
  void RestoreRop();

  QPainter& painter_;
  COLORREF textColor_ = RGB(0, 0, 0);
  COLORREF bkColor_ = RGB(255, 255, 255);
  int bkMode_ = TRANSPARENT;
  unsigned textAlign_ = TA_LEFT | TA_TOP;
  int rop_ = R2_COPYPEN;
  QPoint current_;
};

// A memory bitmap with its own painter and device context, for drawing off
// screen and copying the result to a target (BitBlt with SRCCOPY).
class MemoryBitmap {
 public:
  MemoryBitmap(int width, int height);
  MemoryBitmap(const MemoryBitmap&) = delete;
  MemoryBitmap& operator=(const MemoryBitmap&) = delete;
  ~MemoryBitmap();

  Dc& GetDc() { return dc_; }
  QPainter& Painter() { return painter_; }
  // Ends drawing and gives the picture.
  const QImage& Finish();

 private:
  QImage image_;
  QPainter painter_;
  Dc dc_;
};

}  // namespace platform
