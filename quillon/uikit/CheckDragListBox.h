// A check list box whose items the user reorders by dragging. Bit 0 of an
// item's data fixes it in place, and a disabled item cannot move either.
// Besides every move (ItemMoved) it tells its parent when a check mark is
// toggled by space or by a click in the check box (CheckToggled).
#pragma once

#include "quillon/uikit/DragListBase.h"

class CCheckDragListBox : public CDragListBase {
  Q_OBJECT

 public:
  explicit CCheckDragListBox(QWidget* parent = nullptr);

  // Adds an item, unchecked and movable.
  void AddString(const QString& text, bool checked = false);
  // Ignored for an index that names no item.
  void SetItemMovable(int index, bool movable);
  bool IsItemMovable(int index) const override;
  void SetCheck(int index, bool checked);
  bool GetCheck(int index) const;
  void EnableItem(int index, bool enabled);

 signals:
  // The check mark of an item was toggled: its index and the list's id.
  void CheckToggled(int index, int controlId);

 protected:
  COLORREF ItemTextColour(int index) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  bool IsItemEnabled(int index) const;
};
