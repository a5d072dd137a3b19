// The dragging shared by the reorder list boxes: a press on a movable item
// starts a drag, moves show an insertion mark before the item under the
// pointer, a release drops, Escape or the right button cancels. Each list
// says which items may move and what a drop does.
#pragma once

#include <QListWidget>

#include "platform/GdiTypes.h"

// Where an item moved from `from` to before `to` lands, or -1 when the move
// is not allowed: both must be items of the list (an index equal to the
// count names no item) and differ. The item is taken out first, so one
// moved down lands one above its target.
int MovedItemIndex(int from, int to, int count);

class CDragListBase : public QListWidget {
  Q_OBJECT

 public:
  explicit CDragListBase(QWidget* parent = nullptr);

  // True for an index at or beyond the item count.
  virtual bool IsItemMovable(int index) const = 0;
  // Moves the item at `from` before the item at `to`; false when not allowed.
  bool MoveItem(int from, int to);
  bool IsDragging() const { return dragFrom_ >= 0; }
  // The item the insertion mark stands before, -1 when none is drawn.
  int GetInsertionIndex() const { return markIndex_; }

 signals:
  // An item was moved: its old and its new index.
  void ItemMoved(int oldIndex, int newIndex);

 protected:
  // Whether a drag may start at the item.
  virtual bool CanBeginDrag(int index) const { return IsItemMovable(index); }
  // The drop at the item under the pointer (-1 when none): moves the
  // dragged item there by default.
  virtual void OnDrop(int from, int target);
  // The text colour of an item as the list paints it.
  virtual COLORREF ItemTextColour(int index) const;
  bool DropMove(int from, int to);

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  class ItemPainter;
  int ItemAt(const QPoint& point) const;
  void SetMark(int index);
  void EndDrag();

  int dragFrom_ = -1;
  int markIndex_ = -1;
};
