// The function tree on the left of the trading client's main frame: two
// tab buttons ("股票", "基金") above a tree of groups and functions. A
// selected function shows its page through the frame; two functions are
// refused to customers they do not serve, and the tree then returns to the
// item shown before.
#pragma once

#include <utility>
#include <vector>

#include <QWidget>

#include "client/frame/PageTable.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// What the tree asks of the frame.
class CFileViewBarOwner {
 public:
  virtual ~CFileViewBarOwner() = default;
  virtual void ShowPage(int pageType) = 0;
  virtual bool HasCustomerInfo() = 0;
  virtual bool IsInstitution() = 0;
  // A warning box titled "提示"; text UTF-8.
  virtual void ShowWarning(const char* text) = 0;
  // Says in the status line why a function did not open, and asks again
  // for what it lacked.
  virtual void NoteMissingCustomerInfo() = 0;
};

class CFileViewBar : public QWidget {
 public:
  // options: the groups the login has.
  CFileViewBar(CFileViewBarOwner* owner, const frame::TreeOptions& options, bool skinned, QWidget* parent = nullptr);

  // Selects the item of a page type, which shows its page. A page no tree
  // offers is shown directly.
  void SelectPage(int pageType);
  // The page type of an item; -1 when it is in no tree.
  int FindPageOfItem(const QTreeWidgetItem* item) const;
  void BuildTree(frame::TreeTab tab);
  // The tab buttons.
  void OnTab(frame::TreeTab tab);
  // The caret item becomes the one the tree returns to.
  void AcceptCurrentItem();

  QTreeWidget* Tree() const { return tree_; }
  frame::TreeTab BuiltTab() const { return builtTab_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnSelChanged(QTreeWidgetItem* item);
  void ReturnToLastItem();
  QTreeWidgetItem* ItemOfPage(int pageType) const;

  CFileViewBarOwner* owner_;  // not owned: the frame, which outlives its tree
  frame::TreeOptions options_;
  QPushButton* stocks_;
  QPushButton* funds_;
  QTreeWidget* tree_;
  frame::TreeTab currentTab_ = frame::TreeTab::None;
  frame::TreeTab builtTab_ = frame::TreeTab::None;
  // The item of every page type of the table; null for the other tab's.
  std::vector<std::pair<int, QTreeWidgetItem*>> items_;
  QTreeWidgetItem* stockOrderGroup_ = nullptr;  // "委托" of the 股票 tree
  QTreeWidgetItem* lastAccepted_ = nullptr;
};
