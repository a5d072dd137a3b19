/*
 * Draws each header section by hand and, in the sorted one, an arrow at the right end.
 * SetSortArrow only stores the column and direction and asks for a repaint; paintSection reads
 * them back. Both the size hint and the painting measure in quarters of the height, so the room
 * asked for matches the room used.
 */
#include "client/widgets/ReportHeaderCtrl.h"

#include <QPainter>

#include <algorithm>

CReportHeaderCtrl::CReportHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setHighlightSections(false);
}

void CReportHeaderCtrl::SetSortArrow(int column, bool ascending) {
  sortColumn_ = column;
  ascending_ = ascending;
  viewport()->update();
}

namespace {

// The title's margin at either side and the arrow's room take quarters of
// the header's height.
int Quarter(int height) { return height / 4; }
constexpr int kArrowQuarters = 3;

QString Title(const QHeaderView& header, int logicalIndex) {
  return header.model() ? header.model()->headerData(logicalIndex, header.orientation()).toString() : QString();
}

}  // namespace

QSize CReportHeaderCtrl::sectionSizeFromContents(int logicalIndex) const {
  QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
  const int d = Quarter(size.height());
  // Two quarters are the side margins and three the arrow: a height of 20 adds 5 * 5 + 1 = 26 to
  // the title's width. The arrow's room counts for unsorted columns too, so the width does not
  // change with sorting.
  const int titled = fontMetrics().horizontalAdvance(Title(*this, logicalIndex)) + (2 + kArrowQuarters) * d + 1;
  size.setWidth(std::max(size.width(), titled));
  return size;
}

void CReportHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  // A section of no width ends here, so an arrow set on it is not seen.
  if (!rect.isValid()) return;
  painter->save();
  painter->setClipRect(rect);
  const QPalette& colours = palette();
  painter->fillRect(rect, colours.button());
  painter->setPen(colours.shadow().color());
  painter->drawLine(rect.topRight(), rect.bottomRight());
  painter->drawLine(rect.bottomLeft(), rect.bottomRight());

  const int d = Quarter(rect.height());
  const bool sorted = logicalIndex == sortColumn_;
  QRect text = rect;
  if (sorted) text.setRight(text.right() - kArrowQuarters * d);
  text.adjust(d, 0, -d, 0);
  if (text.left() < text.right()) {
    const QVariant align = model() ? model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole) : QVariant();
    // Only the horizontal part of the model's alignment is taken; the title is centred vertically
    // whatever it says.
    const Qt::Alignment horizontal =
        align.isValid() ? Qt::Alignment(align.toInt()) & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
    const QString title = Title(*this, logicalIndex);
    painter->setPen(colours.buttonText().color());
    painter->drawText(text, int(horizontal | Qt::AlignVCenter),
                      fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
  }
  if (sorted) {
    const int r = rect.right();
    const int b = rect.bottom();
    const int top = rect.top();
    const QPen light(colours.light().color(), 1);
    const QPen dark(colours.dark().color(), 1);
    // At height 20, with top 0 and bottom 19, the tip lies at r - 10 on row 5 and the base on row
    // 13, from r - 17 to r - 5.
    if (ascending_) {
      painter->setPen(light);
      painter->drawLine(r - 2 * d, top + d, r - d, b - d - 1);
      painter->drawLine(r - d, b - d - 1, r - 3 * d - 2, b - d - 1);
      painter->setPen(dark);
      painter->drawLine(r - 3 * d - 1, b - d - 1, r - 2 * d, top + d - 1);
    } else {
      painter->setPen(light);
      painter->drawLine(r - d - 1, top + d, r - 2 * d - 1, b - d);
      painter->setPen(dark);
      painter->drawLine(r - 2 * d - 2, b - d, r - 3 * d - 1, top + d);
      painter->drawLine(r - 3 * d - 1, top + d, r - d - 1, top + d);
    }
  }
  painter->restore();
}
