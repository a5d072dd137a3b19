#include "quillon/uikit/DragListBase.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "platform/qt/Gdi.h"

int MovedItemIndex(int from, int to, int count) {
  if (from < 0 || from >= count || to < 0 || to >= count || from == to) return -1;
  return from < to ? to - 1 : to;
}

// Paints each item in the colour its list gives it, so fixed items show
// grey; a grey item gets no highlight when selected.
class CDragListBase::ItemPainter : public QStyledItemDelegate {
 public:
  explicit ItemPainter(CDragListBase& list) : QStyledItemDelegate(&list), list_(list) {}

  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const COLORREF colour = list_.ItemTextColour(index.row());
    option->palette.setColor(QPalette::Text, platform::ToQColor(colour));
    if (colour == RGB(128, 128, 128)) option->state &= ~QStyle::State_Selected;
  }

  // Check marks change only where the list says (space and a click in the
  // check box), never through the view's own editing.
  bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override {
    return false;
  }

 private:
  CDragListBase& list_;
};

CDragListBase::CDragListBase(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new ItemPainter(*this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(false);
}

bool CDragListBase::MoveItem(int from, int to) {
  if (!IsItemMovable(from) || !IsItemMovable(to)) return false;
  const int landing = MovedItemIndex(from, to, count());
  if (landing < 0) return false;
  QListWidgetItem* item = takeItem(from);
  insertItem(landing, item);
  setCurrentRow(landing);
  emit ItemMoved(from, landing);
  return true;
}

bool CDragListBase::DropMove(int from, int to) {
  // Dropping on the item right after the dragged one would put it back
  // where it was.
  if (to == from + 1) return false;
  return MoveItem(from, to);
}

void CDragListBase::OnDrop(int from, int target) { DropMove(from, target); }

COLORREF CDragListBase::ItemTextColour(int index) const {
  return isEnabled() && IsItemMovable(index) ? platform::ToColorRef(palette().color(QPalette::Text))
                                             : RGB(128, 128, 128);
}

int CDragListBase::ItemAt(const QPoint& point) const {
  const QModelIndex index = indexAt(point);
  return index.isValid() ? index.row() : -1;
}

void CDragListBase::mousePressEvent(QMouseEvent* event) {
  if (IsDragging() && event->button() == Qt::RightButton) {
    EndDrag();
    return;
  }
  QListWidget::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const int index = ItemAt(event->position().toPoint());
  if (index < 0 || !CanBeginDrag(index)) return;
  dragFrom_ = index;
  SetMark(index);
}

void CDragListBase::mouseMoveEvent(QMouseEvent* event) {
  if (!IsDragging()) {
    QListWidget::mouseMoveEvent(event);
    return;
  }
  const QPoint point = event->position().toPoint();
  // At the list's top or bottom edge the list scrolls on by one row.
  if (point.y() < 0 || point.y() >= viewport()->height()) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + (point.y() < 0 ? -1 : 1));
  }
  const int index = ItemAt(point);
  setCursor(index < 0 || !IsItemMovable(index) ? Qt::ForbiddenCursor : Qt::DragMoveCursor);
  if (index >= 0 && IsItemMovable(index)) SetMark(index);
}

void CDragListBase::mouseReleaseEvent(QMouseEvent* event) {
  if (!IsDragging() || event->button() != Qt::LeftButton) {
    QListWidget::mouseReleaseEvent(event);
    return;
  }
  const int from = dragFrom_;
  EndDrag();
  OnDrop(from, ItemAt(event->position().toPoint()));
}

void CDragListBase::keyPressEvent(QKeyEvent* event) {
  if (IsDragging() && event->key() == Qt::Key_Escape) {
    EndDrag();
    return;
  }
  QListWidget::keyPressEvent(event);
}

void CDragListBase::focusOutEvent(QFocusEvent* event) {
  if (IsDragging()) EndDrag();
  QListWidget::focusOutEvent(event);
}

void CDragListBase::SetMark(int index) {
  if (index == markIndex_) return;
  markIndex_ = index;
  viewport()->update();
}

void CDragListBase::EndDrag() {
  dragFrom_ = -1;
  markIndex_ = -1;
  unsetCursor();
  viewport()->update();
}

void CDragListBase::paintEvent(QPaintEvent* event) {
  QListWidget::paintEvent(event);
  if (markIndex_ < 0 || markIndex_ >= count()) return;
  // The mark: a 4-pixel bar across the item, centred on its top edge,
  // drawn inverted so it shows on any colour.
  const QRect item = visualItemRect(this->item(markIndex_));
  QPainter painter(viewport());
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.fillRect(QRect(item.left(), item.top() - 2, item.width(), 4), Qt::white);
}
