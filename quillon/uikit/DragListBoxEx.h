// A list box whose items the user reorders by dragging; an item can be
// fixed in place (item data non-zero), and the whole list can be locked
// so that drops move nothing. Tells its parent of every move (ItemMoved).
#pragma once

#include "quillon/uikit/DragListBase.h"

class CDragListBoxEx : public CDragListBase {
  Q_OBJECT

 public:
  explicit CDragListBoxEx(QWidget* parent = nullptr);

  // Adds an item, movable.
  void AddString(const QString& text);
  // While set, dropping moves nothing.
  void SetLocked(bool locked) { locked_ = locked; }
  // Ignored for an index that names no item.
  void SetItemMovable(int index, bool movable);
  bool IsItemMovable(int index) const override;
  // Sorts the texts in ascending byte order and refills the list with
  // them: the item data do not go along, so every item becomes movable.
  void SortItems();

 protected:
  void OnDrop(int from, int target) override;

 private:
  bool locked_ = false;
};
