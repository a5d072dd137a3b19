/*
 * Keeps right-aligned cell texts as finished pictures and draws one again only when its text,
 * number format or look changes. Picture first calls Get, which lets Lay measure the text through
 * Place; Render then draws the cell on a shared scratch image and copies it out. UseFont must come
 * before any layout, since Place and Render read the font data it sets. A picture is only as wide
 * as its text needs, so it belongs at the cell's right edge.
 */
#include "quillon/objects/CellTextCache.h"

#include "platform/qt/Gdi.h"
#include "quillon/objects/GridColProp.h"
#include "quillon/uikit/DrawHelpers.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kSignMarkInset = 4;
constexpr int kOverhang = 2;

bool IsSignedFormat(int format) { return format != 0 && format != kNumberPlain; }

}  // namespace

bool CCellTextCache::IsCachedColumn(const CGridColProp& column) {
  if (column.m_nFormat != kCellRight) return false;
  // A triangle alone draws the number without its sign, as with the drop.
  const int format = column.m_nNumberFormat;
  return format == 0 || format == kNumberPlain || format == kSignedDropSign || format == kSignedMark ||
         format == (kSignedDropSign | kSignedMark);
}

// Only for an unshared 32-bit image without a clip, drawn with a plain
// translation.
bool CCellTextCache::BlitPicture(QPainter& painter, const QImage& picture, QPoint at) {
  // Writing to a shared image would detach it and send the pixels to another buffer, hence
  // isDetached. A clip, a scale or another composition mode would make a raw copy differ from the
  // painter's result.
  auto* target = dynamic_cast<QImage*>(painter.device());
  if (!target || !target->isDetached() || painter.hasClipping() || target->devicePixelRatio() != 1.0 ||
      painter.transform().type() > QTransform::TxTranslate ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver || picture.format() != QImage::Format_RGB32)
    return false;
  // Format_RGB32 pixels carry an alpha byte of 0xFF, so the same four bytes mean the same opaque
  // colour in all three formats.
  const QImage::Format format = target->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return false;
  const QRect placed = painter.transform().mapRect(QRect(at, picture.size()));
  const QRect shown = placed.intersected(target->rect());
  if (shown.isEmpty()) return true;
  const std::size_t bytes = static_cast<std::size_t>(shown.width()) * 4;
  const auto targetLine = static_cast<std::size_t>(target->bytesPerLine());
  const auto pictureLine = static_cast<std::size_t>(picture.bytesPerLine());
  // Both pointers start at the visible part. A picture 20 pixels wide placed at x -5 shows 15
  // pixels: 60 bytes per row, read from byte 20 and written to byte 0.
  uchar* to = target->bits() + static_cast<std::size_t>(shown.top()) * targetLine +
              static_cast<std::size_t>(shown.left()) * 4;
  const uchar* from = picture.constBits() + static_cast<std::size_t>(shown.top() - placed.top()) * pictureLine +
                      static_cast<std::size_t>(shown.left() - placed.left()) * 4;
  for (int y = 0; y < shown.height(); ++y, to += targetLine, from += pictureLine) std::memcpy(to, from, bytes);
  return true;
}

CCellTextCache::CCellTextCache() : metrics_(font_) {}

CCellTextCache::~CCellTextCache() {
  if (painter_.isActive()) painter_.end();
}

void CCellTextCache::UseFont(const QFont& font) {
  // The first call must pass even for a font equal to the default one, as raw_ and the letter
  // sizes are still unset.
  if (hasFont_ && font == font_) return;
  font_ = font;
  hasFont_ = true;
  metrics_ = QFontMetrics(font_);
  raw_ = QRawFont::fromFont(font_);
  letterWidth_ = metrics_.horizontalAdvance(QStringLiteral("H"));
  letterHeight_ = metrics_.height();
  // An open painter keeps its font, and Render sets one only when it opens the painter.
  if (painter_.isActive()) painter_.setFont(font_);
  Clear();
}

void CCellTextCache::Clear() {
  cells_.clear();
  headers_.clear();
}

// Grows the table on demand; both indexes must be zero or more. The reference holds until the
// column's rows grow or the table is cleared, so don't keep it across calls for other slots.
CCellTextCache::Cell& CCellTextCache::Slot(std::vector<std::vector<Cell>>& table, int column, int slot) {
  if (table.size() <= static_cast<std::size_t>(column)) table.resize(static_cast<std::size_t>(column) + 1);
  std::vector<Cell>& rows = table[static_cast<std::size_t>(column)];
  if (rows.size() <= static_cast<std::size_t>(slot)) rows.resize(static_cast<std::size_t>(slot) + 1);
  return rows[static_cast<std::size_t>(slot)];
}

const CCellTextCache::Entry& CCellTextCache::Get(int column, int slot, const std::string& text, int numberFormat) {
  Cell& cell = Slot(cells_, column, slot);
  // A new slot has format -1, so even an empty text is laid out the first time. Dropping the
  // picture makes Picture draw it again.
  if (cell.entry.numberFormat != numberFormat || cell.entry.text != text) {
    Lay(cell.entry, text, numberFormat);
    cell.picture = QImage();
  }
  return cell.entry;
}

const QImage& CCellTextCache::Picture(int column, int slot, const std::string& text, const Look& look) {
  Get(column, slot, text, look.numberFormat);
  Cell& cell = Slot(cells_, column, slot);
  if (cell.picture.isNull() || !(cell.look == look)) {
    cell.look = look;
    Render(cell);
  }
  return cell.picture;
}

const CCellTextCache::Entry& CCellTextCache::GetHeader(int column, const std::string& text) {
  Cell& cell = Slot(headers_, column, 0);
  if (cell.entry.numberFormat != 0 || cell.entry.text != text) Lay(cell.entry, text, 0);
  return cell.entry;
}

bool CCellTextCache::Place(const QString& text, int& width, QGlyphRun* run) const {
  const QList<quint32> indexes = raw_.isValid() ? raw_.glyphIndexesForString(text) : QList<quint32>();
  // Glyph 0 stands for a missing character, and a surrogate pair is two QChars but one glyph;
  // either sends the text to the painter's layout. The run is then left untouched, so hasGlyphs
  // must be tested before it is used.
  if (indexes.size() != text.size() || indexes.contains(0u)) {
    width = metrics_.horizontalAdvance(text);
    return false;
  }
  const QList<QPointF> advances = raw_.advancesForGlyphIndexes(indexes);
  QList<QPointF> positions;
  positions.reserve(advances.size());
  // Positions add up unrounded and only the total is rounded: three advances of 6.4 give 0, 6.4
  // and 12.8 and a width of 19.
  qreal x = 0;
  for (const QPointF& advance : advances) {
    positions.push_back(QPointF(x, 0));
    x += advance.x();
  }
  width = qRound(x);
  if (run) {
    run->setRawFont(raw_);
    run->setGlyphIndexes(indexes);
    run->setPositions(positions);
  }
  return true;
}

void CCellTextCache::Lay(Entry& entry, const std::string& text, int numberFormat) const {
  entry.text = text;
  entry.numberFormat = numberFormat;
  const QString whole = QString::fromStdString(text);
  entry.sign = text.empty() ? '\0' : text.front();
  // Signed values are drawn without their sign, which picks their colour;
  // "0" stands for no value.
  entry.shown = whole;
  // In a signed format "+1.25" is shown as "1.25". The first character is dropped whatever it is,
  // so the text must bring its sign.
  if (IsSignedFormat(numberFormat))
    entry.shown = text == "0" ? QString::fromUtf8(kEmptyCellMark.data(), static_cast<int>(kEmptyCellMark.size()))
                              : whole.mid(1);
  // A text whose glyphs the font holds is placed glyph by glyph, without
  // shaping it; anything else goes through the painter's own layout.
  entry.hasGlyphs = Place(entry.shown, entry.shownWidth, &entry.glyphs);
  if (entry.shown.size() == whole.size())
    entry.textWidth = entry.shownWidth;
  else
    Place(whole, entry.textWidth, nullptr);
}

void CCellTextCache::Render(Cell& cell) {
  const Look& look = cell.look;
  const Entry& entry = cell.entry;
  const bool isSigned = IsSignedFormat(look.numberFormat);
  const bool empty = entry.text == "0";
  const bool mark = isSigned && !empty && (look.numberFormat & kSignedMark) && (entry.sign == '+' || entry.sign == '-');
  // Only the right part of the cell that the text (and its sign mark)
  // covers is kept; the rest of the cell is the background the table
  // fills. A margin takes the glyphs' overhang.
  const int needed = entry.shownWidth + (mark ? letterWidth_ : 0) + kOverhang;
  // A text of 40 with a mark and a letter width of 12 needs 54. In a cell of 30 the picture is 30
  // wide and x becomes -10, so the number loses its left end. The minimum of 1 matters because an
  // empty QImage is null, which Picture takes for not drawn.
  const int width = std::max(1, std::min(look.width, needed)), height = std::max(look.height, 1);
  if (scratch_.width() < width || scratch_.height() < height) {
    // An image must not be replaced while a painter is open on it. The scratch only grows, so the
    // painter stays open between cells that fit.
    if (painter_.isActive()) painter_.end();
    scratch_ = QImage(std::max(width, scratch_.width()), std::max(height, scratch_.height()), QImage::Format_RGB32);
    painter_.begin(&scratch_);
    painter_.setFont(font_);
  }
  platform::Dc dc(painter_);
  dc.FillSolidRect(RECT{0, 0, width, height}, look.back);
  COLORREF colour = look.text;
  if (isSigned)
    colour = empty ? look.signs.flat
                   : entry.sign == '+' ? look.signs.rise
                   : entry.sign == '-' ? look.signs.fall : look.signs.flat;
  painter_.setPen(platform::ToQColor(colour));
  // Right-aligned and centred vertically, as a single-line cell is.
  const int x = width - entry.shownWidth;
  const qreal top = (height - metrics_.height()) / 2.0;
  if (entry.hasGlyphs)
    painter_.drawGlyphRun(QPointF(x, top + metrics_.ascent()), entry.glyphs);
  else
    painter_.drawText(QPointF(x, top + metrics_.ascent()), entry.shown);
  if (mark) {
    // The triangle before the number: as large as the letter "H", centred,
    // shrunk on every side.
    const int letterTop = (height - letterHeight_) / 2;
    const RECT triangle{x - letterWidth_ + kSignMarkInset, letterTop + kSignMarkInset, x - kSignMarkInset,
                        letterTop + letterHeight_ - kSignMarkInset};
    const QColor markColour = platform::ToQColor(entry.sign == '+' ? look.signs.rise : look.signs.fall);
    const QPen oldPen = dc.SelectPen(QPen(markColour));
    const QBrush oldBrush = dc.SelectBrush(QBrush(markColour));
    DrawDownTriangle(dc, triangle, entry.sign == '+');
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
  }
  // The copy has its own pixels, so the next Render cannot change them.
  cell.picture = scratch_.copy(0, 0, width, height);
}
