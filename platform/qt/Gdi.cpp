/*
 * Draws with GDI's conventions on a QPainter. Colours, background mode, text alignment, raster
 * operation and current point are held in Dc and applied at each draw, while font, pen and brush
 * live in the painter itself; the setters return the old value so that a caller can put it back.
 * Shapes and lines are drawn between ApplyRop and RestoreRop. MemoryBitmap supplies an off-screen
 * image with its own painter and Dc, and drawing on it must be over before Finish hands out the
 * image.
 */
#include "platform/qt/Gdi.h"

#include <QFontMetrics>
#include <QPolygon>

namespace platform {

COLORREF Dc::SetTextColor(COLORREF colour) {
  const COLORREF old = textColor_;
  textColor_ = colour;
  return old;
}

COLORREF Dc::SetBkColor(COLORREF colour) {
  const COLORREF old = bkColor_;
  bkColor_ = colour;
  return old;
}

int Dc::SetBkMode(int mode) {
  const int old = bkMode_;
  bkMode_ = mode;
  return old;
}

unsigned Dc::SetTextAlign(unsigned align) {
  const unsigned old = textAlign_;
  textAlign_ = align;
  return old;
}

int Dc::SetROP2(int rop) {
  const int old = rop_;
  rop_ = rop;
  return old;
}

QFont Dc::SelectFont(const QFont& font) {
  QFont old = painter_.font();
  painter_.setFont(font);
  return old;
}

QPen Dc::SelectPen(const QPen& pen) {
  QPen old = painter_.pen();
  painter_.setPen(pen);
  return old;
}

QBrush Dc::SelectBrush(const QBrush& brush) {
  QBrush old = painter_.brush();
  painter_.setBrush(brush);
  return old;
}

QSize Dc::GetTextExtent(const QString& text) const {
  const QFontMetrics metrics(painter_.font());
  return QSize(metrics.horizontalAdvance(text), metrics.height());
}

void Dc::TextOut(int x, int y, const QString& text) {
  const QFontMetrics metrics(painter_.font());
  const int width = metrics.horizontalAdvance(text);
  int left = x;
  // In GDI, TA_CENTER (6) contains the TA_RIGHT bit (2), so the whole mask is compared first;
  // otherwise centred text would be right-aligned. TA_BASELINE (24) and TA_BOTTOM (8) overlap in
  // the same way below.
  if ((textAlign_ & TA_CENTER) == TA_CENTER)
    left = x - width / 2;
  else if (textAlign_ & TA_RIGHT)
    left = x - width;
  int top = y;
  if ((textAlign_ & TA_BASELINE) == TA_BASELINE)
    top = y - metrics.ascent();
  else if (textAlign_ & TA_BOTTOM)
    top = y - metrics.height();
  const QRect box(left, top, width, metrics.height());
  if (bkMode_ == OPAQUE) painter_.fillRect(box, ToQColor(bkColor_));
  // Qt draws text with the pen, so the selected pen is put back afterwards for later lines and
  // shapes.
  const QPen old = painter_.pen();
  painter_.setPen(ToQColor(textColor_));
  painter_.drawText(left, top + metrics.ascent(), text);
  painter_.setPen(old);
}

int Dc::DrawText(const QString& text, RECT& rect, unsigned format) {
  int flags = Qt::TextExpandTabs;
  if (format & DT_CENTER)
    flags |= Qt::AlignHCenter;
  else if (format & DT_RIGHT)
    flags |= Qt::AlignRight;
  else
    flags |= Qt::AlignLeft;
  // As in GDI, vertical centring and bottom alignment count only for a single line; other text
  // starts at the top and may wrap.
  if (format & DT_SINGLELINE) {
    flags |= Qt::TextSingleLine;
    if (format & DT_VCENTER)
      flags |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM)
      flags |= Qt::AlignBottom;
    else
      flags |= Qt::AlignTop;
  } else {
    flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  }
  if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;

  const QFontMetrics metrics(painter_.font());
  QRect box = ToQRect(rect);
  QString shown = text;
  // Shortening comes before measuring, so DT_CALCRECT reports the size of the shortened text.
  if (format & DT_END_ELLIPSIS) shown = metrics.elidedText(text, Qt::ElideRight, box.width());
  // GDI draws from the rectangle's corner even when the rectangle is too
  // small; Qt would centre an overflowing text, so grow the box as GDI
  // overflows (to the right and down) before clipping.
  const QRect needed = metrics.boundingRect(QRect(box.left(), box.top(), std::max(box.width(), 1), 0),
                                            flags & ~(Qt::AlignVCenter | Qt::AlignBottom), shown);
  if (format & DT_CALCRECT) {
    // One line measures as GetTextExtent does; several as Qt lays them out.
    const bool oneLine = format & DT_SINGLELINE;
    rect.right = rect.left + (oneLine ? metrics.horizontalAdvance(shown) : needed.width());
    rect.bottom = rect.top + (oneLine ? metrics.height() : needed.height());
    return rect.bottom - rect.top;
  }
  // A single line that fits keeps the box height, which leaves room for vertical alignment. One
  // needing 15 pixels in a box of 10 gets 15, so it starts at the top edge whatever its alignment.
  if (!(format & DT_SINGLELINE) || needed.height() > box.height())
    box.setHeight(std::max(box.height(), needed.height()));
  if (needed.width() > box.width() && !(format & (DT_CENTER | DT_RIGHT))) box.setWidth(needed.width());

  painter_.save();
  // The clip is the caller's rectangle, not the grown box, and it narrows any clip already set.
  if (!(format & DT_NOCLIP)) painter_.setClipRect(ToQRect(rect), Qt::IntersectClip);
  if (bkMode_ == OPAQUE) {
    const QRect drawn = painter_.boundingRect(box, flags, shown);
    painter_.fillRect(drawn, ToQColor(bkColor_));
  }
  painter_.setPen(ToQColor(textColor_));
  QRect drawn;
  painter_.drawText(box, flags, shown, &drawn);
  painter_.restore();
  return drawn.height();
}

void Dc::FillSolidRect(const RECT& rect, COLORREF colour) {
  painter_.fillRect(ToQRect(rect), ToQColor(colour));
}

void Dc::FillRect(const RECT& rect, const QBrush& brush) { painter_.fillRect(ToQRect(rect), brush); }

void Dc::InvertRect(const RECT& rect) {
  painter_.save();
  // This mode negates the destination and ignores the source, so the black below has no effect on
  // the result.
  painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
  painter_.fillRect(ToQRect(rect), Qt::black);
  painter_.restore();
}

// Saves the painter state in every case, even when the mode changes nothing, so each call needs
// exactly one RestoreRop.
void Dc::ApplyRop() {
  painter_.save();
  switch (rop_) {
    case R2_XORPEN: painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case R2_NOT: painter_.setCompositionMode(QPainter::RasterOp_NotDestination); break;
    case R2_BLACK: painter_.setPen(QPen(Qt::black, painter_.pen().widthF())); break;
    case R2_WHITE: painter_.setPen(QPen(Qt::white, painter_.pen().widthF())); break;
    default: break;
  }
}

void Dc::RestoreRop() { painter_.restore(); }

void Dc::Rectangle(const RECT& rect) {
  ApplyRop();
  painter_.fillRect(ToQRect(rect), painter_.brush());
  // Qt's outline reaches one pixel past the given width: for left 10 and right 20, a width of 9
  // puts a one-pixel outline on columns 10 to 19.
  if (painter_.pen().style() != Qt::NoPen) painter_.drawRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1);
  RestoreRop();
}

void Dc::Polygon(const QPoint* points, int count) {
  ApplyRop();
  painter_.drawPolygon(points, count);
  RestoreRop();
}

void Dc::LineTo(int x, int y) {
  const QPoint to(x, y);
  ApplyRop();
  if (to != current_) {
    // GDI leaves out the last pixel; stop one step short along the line.
    const QPoint delta = to - current_;
    // The longer axis gives the pixel count: from (0,0) to (10,5) it is 10, so the line ends at
    // (9,4.5). With one step the end equals the start, hence the single point. The test above
    // keeps a zero count out of the division.
    const int steps = std::max(std::abs(delta.x()), std::abs(delta.y()));
    const QPointF end = QPointF(current_) + QPointF(delta) * (steps - 1.0) / steps;
    if (steps == 1)
      painter_.drawPoint(current_);
    else
      painter_.drawLine(QPointF(current_), end);
  }
  RestoreRop();
  current_ = to;
}

namespace {

// Sizes below 1 become 1 because a painter cannot open on an empty image, and a new QImage holds
// undefined pixels until filled.
QImage BlackImage(int width, int height) {
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}

}  // namespace

// Members initialise in declaration order, so the class must declare the image before the painter
// and the painter before the Dc.
MemoryBitmap::MemoryBitmap(int width, int height)
    : image_(BlackImage(width, height)), painter_(&image_), dc_(painter_) {}

MemoryBitmap::~MemoryBitmap() {
  if (painter_.isActive()) painter_.end();
}

const QImage& MemoryBitmap::Finish() {
  if (painter_.isActive()) painter_.end();
  return image_;
}

}  // namespace platform
