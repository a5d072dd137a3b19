/*
 * Keeps check marks, fixed items and disabled items in the list items themselves, and turns space
 * and check-box clicks into one toggle followed by one CheckToggled. The setters and queries test
 * the index first, so keyPressEvent can pass on the row of -1 that a list without a current item
 * gives. Both event handlers note the item before handing the event to the base class and act on
 * it afterwards.
 */
#include "quillon/uikit/CheckDragListBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/qt/FindControl.h"
#include "platform/qt/Gdi.h"

CCheckDragListBox::CCheckDragListBox(QWidget* parent) : CDragListBase(parent) {}

void CCheckDragListBox::AddString(const QString& text, bool checked) {
  // Passing the list to the constructor appends the item and makes the list its owner.
  auto* item = new QListWidgetItem(text, this);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  item->setData(Qt::UserRole, 0);
}

void CCheckDragListBox::SetItemMovable(int index, bool movable) {
  if (index < 0 || index >= count()) return;
  const int bits = item(index)->data(Qt::UserRole).toInt();
  item(index)->setData(Qt::UserRole, movable ? (bits & ~1) : (bits | 1));
}

bool CCheckDragListBox::IsItemMovable(int index) const {
  // An index at or past the end counts as movable, a negative one does not: with 3 items, 3 gives
  // true and -1 false.
  if (index >= count()) return true;
  return index >= 0 && (item(index)->data(Qt::UserRole).toInt() & 1) == 0 && IsItemEnabled(index);
}

bool CCheckDragListBox::IsItemEnabled(int index) const {
  return index >= 0 && index < count() && (item(index)->flags() & Qt::ItemIsEnabled);
}

void CCheckDragListBox::SetCheck(int index, bool checked) {
  if (index >= 0 && index < count()) item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool CCheckDragListBox::GetCheck(int index) const {
  return index >= 0 && index < count() && item(index)->checkState() == Qt::Checked;
}

void CCheckDragListBox::EnableItem(int index, bool enabled) {
  if (index < 0 || index >= count()) return;
  QListWidgetItem* entry = item(index);
  entry->setFlags(enabled ? (entry->flags() | Qt::ItemIsEnabled) : (entry->flags() & ~Qt::ItemIsEnabled));
}

COLORREF CCheckDragListBox::ItemTextColour(int index) const {
  // This also catches an index out of range, so item(index) below is not null.
  if (!isEnabled() || !IsItemEnabled(index)) return RGB(128, 128, 128);
  // A fixed item stands out in the caption colour.
  const QPalette::ColorRole role =
      (item(index)->data(Qt::UserRole).toInt() & 1) ? QPalette::Highlight : QPalette::Text;
  return platform::ToColorRef(palette().color(role));
}

void CCheckDragListBox::keyPressEvent(QKeyEvent* event) {
  const int index = currentRow();
  // Read before the base class sees the key, since comparing with it afterwards shows whether the
  // view has already toggled the mark.
  const bool wasChecked = GetCheck(index);
  CDragListBase::keyPressEvent(event);
  if (event->key() != Qt::Key_Space || !IsItemEnabled(index)) return;
  // The view toggles the mark itself; make sure it did before telling.
  if (GetCheck(index) == wasChecked) SetCheck(index, !wasChecked);
  emit CheckToggled(index, platform::GetControlId(this));
}

void CCheckDragListBox::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const QModelIndex index = indexAt(point);
  CDragListBase::mousePressEvent(event);
  if (event->button() != Qt::LeftButton || !index.isValid() || !IsItemEnabled(index.row())) return;
  // The check box: a square at the item's left edge as wide as the item is
  // high.
  const QRect rect = visualRect(index);
  // With the item's left edge at 0 and a height of 20, x up to 19 toggles the mark and 20 leaves
  // it alone.
  if (point.x() >= rect.left() + rect.height()) return;
  QListWidgetItem* entry = item(index.row());
  entry->setCheckState(entry->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  emit CheckToggled(index.row(), platform::GetControlId(this));
}
