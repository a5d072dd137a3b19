// The tree that a CTreeCombo drops down. Its items are addressed by paths
// whose components are separated by "/" (a/b/c); adding a path creates the
// missing components, each sorted among its siblings, and never repeats
// one. Keys, clicks and focus changes go to the combo that owns it.
#pragma once

#include <QString>
#include <QTreeWidget>

class CTreeCombo;

class CTreeDropList : public QTreeWidget {
  Q_OBJECT

 public:
  static constexpr QChar kDelimiter = u'/';
  // Why the list closed: a selection was taken, cancelled, or neither.
  enum CloseReason { kCancelled = 0, kTaken = 1, kOpen = 2 };

  explicit CTreeDropList(CTreeCombo* owner, QWidget* parent = nullptr);

  // The item of the path, creating what is missing; null for an empty path.
  QTreeWidgetItem* AddPath(const QString& path);
  // The item of exactly that path, or null.
  QTreeWidgetItem* FindPath(const QString& path) const;
  // root/…/item.
  static QString PathOf(const QTreeWidgetItem* item);
  QString GetSelectedPath() const { return PathOf(currentItem()); }

  int GetCloseReason() const { return closeReason_; }
  void SetCloseReason(int reason) { closeReason_ = reason; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  struct Match {
    QTreeWidgetItem* found = nullptr;
    QTreeWidgetItem* deepest = nullptr;
    QString head;
    QString rest;
  };
  Match FindByPath(const QString& path) const;
  // The first of `items` whose text equals `text` exactly.
  static QTreeWidgetItem* FindChild(const QList<QTreeWidgetItem*>& items, const QString& text);
  QTreeWidgetItem* InsertSorted(QTreeWidgetItem* parent, const QString& text);
  QList<QTreeWidgetItem*> ChildrenOf(const QTreeWidgetItem* parent) const;

  CTreeCombo* owner_;
  int closeReason_ = kOpen;
};
