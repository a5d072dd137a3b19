// The tree that a CTreeCombo drops down. Its items are addressed by paths
// whose components are separated by "/" (a/b/c); adding a path creates the
// missing components, each sorted among its siblings, and never repeats
// one. Keys, clicks and focus changes go to the combo that owns it.
#pragma once

#include <QString>
#include <QTreeWidget>

// The combo-box codes a tree combo tells its dialog.
enum TreeComboCode : int {
  CBN_SELCHANGE = 1,
  CBN_DBLCLK = 2,
  CBN_SETFOCUS = 3,
  CBN_KILLFOCUS = 4,
  CBN_DROPDOWN = 7,
  CBN_SELENDOK = 9,
  CBN_SELENDCANCEL = 10,
};

// What the tree asks of the combo that drops it down.
class TreeDropListOwner {
 public:
  virtual ~TreeDropListOwner() = default;
  virtual void TakeSelection() = 0;
  virtual void CancelSelection() = 0;
  // Moves the focus to the dialog's control after (or before) the combo.
  virtual void FocusNextAfter(bool forward) = 0;
  virtual void Notify(int code) = 0;
};

class CTreeDropList : public QTreeWidget {
  Q_OBJECT

 public:
  static constexpr QChar kDelimiter = u'/';
  // Why the list closed: a selection was taken, cancelled, or neither.
  enum CloseReason { kCancelled = 0, kTaken = 1, kOpen = 2 };

  explicit CTreeDropList(TreeDropListOwner* owner, QWidget* parent = nullptr);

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

  TreeDropListOwner* owner_;
  int closeReason_ = kOpen;
};
