// The shape both list pages of the settings sheet share: a note, the list
// (1217) and the buttons "添加(&A)" (1153), "修改(&M)" (1154) and "删除(&D)"
// (1155). A page says what the buttons do and what the rows read.
#pragma once

#include <string>
#include <vector>

#include <QWidget>

class QListWidget;
class QPushButton;
class QVBoxLayout;

class CEditListPage : public QWidget {
 public:
  explicit CEditListPage(QWidget* parent);

 protected:
  // Shows the rows and selects one (-1: none).
  void ShowRows(const std::vector<std::string>& rows, int selected);
  // The selected row, -1 when none.
  int SelectedRow() const;

  virtual void OnAdd() = 0;
  virtual void OnModify() = 0;
  virtual void OnRemove() = 0;
  virtual void OnSelect(int row) = 0;

  QVBoxLayout* layout_;
  QListWidget* list_;
  std::vector<QPushButton*> buttons_;  // add, modify, remove
};
