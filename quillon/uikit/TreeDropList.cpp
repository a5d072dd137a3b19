/*
 * Walks and extends a tree by delimited paths, and turns keys, double clicks and focus changes
 * into calls on its owner. Looking up and adding share one walk, whose result records where the
 * path stopped matching, so adding continues from there without searching again. Each call to the
 * owner is guarded against null, so a tree without one keeps its ordinary behaviour.
 */
#include "quillon/uikit/TreeDropList.h"

#include <QKeyEvent>


namespace {

// Head and rest of a path at its first delimiter; without one the whole
// text is the head.
std::pair<QString, QString> SplitPath(const QString& path) {
  const qsizetype at = path.indexOf(CTreeDropList::kDelimiter);
  if (at < 0) return {path, QString()};
  return {path.left(at), path.mid(at + 1)};
}

}  // namespace

CTreeDropList::CTreeDropList(TreeDropListOwner* owner, QWidget* parent) : QTreeWidget(parent), owner_(owner) {
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(true);
  setAutoExpandDelay(-1);
  connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item && owner_ && !signalsBlocked()) owner_->Notify(CBN_SELCHANGE);
  });
}

QList<QTreeWidgetItem*> CTreeDropList::ChildrenOf(const QTreeWidgetItem* parent) const {
  QList<QTreeWidgetItem*> items;
  const int count = parent ? parent->childCount() : topLevelItemCount();
  for (int i = 0; i < count; ++i) items.push_back(parent ? parent->child(i) : topLevelItem(i));
  return items;
}

QTreeWidgetItem* CTreeDropList::FindChild(const QList<QTreeWidgetItem*>& items, const QString& text) {
  for (QTreeWidgetItem* item : items) {
    if (item->text(0) == text) return item;
  }
  return nullptr;
}

// Descends one level per component and stops at the first one missing. Then deepest is the last
// item matched (null at the top level), head the missing component and rest what follows it: with
// only a/b present, a/b/c/d ends with deepest b, head c and rest d.
CTreeDropList::Match CTreeDropList::FindByPath(const QString& path) const {
  Match match;
  std::tie(match.head, match.rest) = SplitPath(path);
  if (match.head.isEmpty()) return match;
  match.found = FindChild(ChildrenOf(nullptr), match.head);
  while (match.found && !match.rest.isEmpty()) {
    match.deepest = match.found;
    std::tie(match.head, match.rest) = SplitPath(match.rest);
    match.found = FindChild(ChildrenOf(match.deepest), match.head);
  }
  return match;
}

// Orders siblings by QString's code-unit comparison, so case matters: Z comes before a. The scan
// relies on the siblings being sorted already.
QTreeWidgetItem* CTreeDropList::InsertSorted(QTreeWidgetItem* parent, const QString& text) {
  const QList<QTreeWidgetItem*> siblings = ChildrenOf(parent);
  int at = 0;
  while (at < siblings.size() && siblings[at]->text(0) < text) ++at;
  auto* item = new QTreeWidgetItem(QStringList{text});
  if (parent) {
    parent->insertChild(at, item);
  } else {
    insertTopLevelItem(at, item);
  }
  return item;
}

QTreeWidgetItem* CTreeDropList::AddPath(const QString& path) {
  if (path.isEmpty()) return nullptr;
  Match match = FindByPath(path);
  if (match.found) return match.found;
  // Each new item becomes the parent of the next: for a/b/c/d with a/b present, c goes under b
  // here, and the final insertion puts d under c.
  while (!match.rest.isEmpty()) {
    match.deepest = InsertSorted(match.deepest, match.head);
    std::tie(match.head, match.rest) = SplitPath(match.rest);
  }
  return InsertSorted(match.deepest, match.head);
}

QTreeWidgetItem* CTreeDropList::FindPath(const QString& path) const {
  const Match match = FindByPath(path);
  return match.rest.isEmpty() ? match.found : nullptr;
}

QString CTreeDropList::PathOf(const QTreeWidgetItem* item) {
  if (!item) return QString();
  QString path = item->text(0);
  for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent()) path = up->text(0) + kDelimiter + path;
  return path;
}

void CTreeDropList::keyPressEvent(QKeyEvent* event) {
  if (!owner_) {
    QTreeWidget::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: owner_->TakeSelection(); return;
    case Qt::Key_Escape: owner_->CancelSelection(); return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      // The selection is taken before the focus moves. Shift turns Tab backwards; Backtab always
      // goes backwards.
      owner_->TakeSelection();
      owner_->FocusNextAfter(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
      return;
    default: QTreeWidget::keyPressEvent(event);
  }
}

void CTreeDropList::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidget::mouseDoubleClickEvent(event);
  if (!owner_) return;
  owner_->Notify(CBN_DBLCLK);
  owner_->TakeSelection();
}

void CTreeDropList::focusInEvent(QFocusEvent* event) {
  QTreeWidget::focusInEvent(event);
  if (owner_) owner_->Notify(CBN_SETFOCUS);
}
