/*
 * Lists the installed fonts and paints each row through its own delegate. Init stores the font
 * type as the item's user data, which addItem keeps under Qt::UserRole; paint reads it back from
 * there to decide on the mark. Both sides must therefore agree on the role and on the
 * kTrueTypeFont bit.
 */
#include "quillon/uikit/FontPreviewCombo.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// The TrueType mark, 15 × 12: two overlapping T shapes.
QPixmap TrueTypeMark() {
  QPixmap mark(15, 12);
  // A new pixmap has undefined contents until it is filled.
  mark.fill(Qt::transparent);
  QPainter painter(&mark);
  painter.setPen(QPen(QColor(128, 128, 128), 2));
  painter.drawLine(1, 1, 8, 1);
  painter.drawLine(4, 1, 4, 8);
  painter.setPen(QPen(Qt::black, 2));
  painter.drawLine(6, 4, 13, 4);
  painter.drawLine(9, 4, 9, 11);
  return mark;
}

}  // namespace

// Draws an item: highlight when selected, the mark for TrueType fonts at
// (5, 4), the face name from 25 pixels in, vertically centred.
class CFontPreviewCombo::ItemPainter : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // 16 + 4 = 20 pixels, which holds the 12-pixel mark drawn 4 from the top.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kItemFontHeight + 4);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Built at the first paint, since a QPixmap needs the application object to exist.
    static const QPixmap mark = TrueTypeMark();
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    if (index.data(Qt::UserRole).toInt() & kTrueTypeFont) {
      painter->drawPixmap(option.rect.left() + 5, option.rect.top() + 4, mark);
    }
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // The mark ends at 5 + 15 = 20, leaving 5 pixels before the text.
    painter->drawText(option.rect.adjusted(25, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    if (option.state & QStyle::State_HasFocus) {
      painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
      // A one-pixel outline extends one pixel past the rectangle's width and height, hence the -1.
      painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
  }
};

CFontPreviewCombo::CFontPreviewCombo(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new ItemPainter(this));
}

void CFontPreviewCombo::Init() {
  // Keeps a repeated call from listing fonts twice.
  clear();
  for (const QString& family : QFontDatabase::families()) {
    addItem(family, QFontDatabase::isScalable(family) ? kTrueTypeFont : 0);
  }
  setCurrentIndex(0);
}
