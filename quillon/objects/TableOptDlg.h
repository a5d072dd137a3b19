// The column chooser "列设置": the table's saved columns in their order,
// each with a box for whether it is shown. Checking a box shows or hides
// the column at once; moving an item (by dragging or with the up and down
// buttons) reorders the table's columns at once; both are stored in
// Table.ini.
#pragma once

#include "quillon/objects/TablePage.h"

class CCheckDragListBox;

class CTableOptDlg : public CTablePage {
  Q_OBJECT

 public:
  enum { IDD = 163, IDC_UP = 1002, IDC_LIST = 1030, IDC_DOWN = 1031 };
  // The page's title in its sheet.
  static constexpr const char* kTitle = "列设置";

  CTableOptDlg(CFontColor& scheme, CTable* table, QWidget* view, QWidget* parent = nullptr);

  // Lists every column the table saves and selects the first.
  void OnInitDialog() override;
  void ApplyChanges() override { OnOK(); }
  // Moves the selected item one place up or down.
  void OnUp();
  void OnDown();
  // A box was toggled: the columns follow the boxes. Answers 1; 0 when
  // they could not be stored (the user is told).
  int OnCheckChange();
  // The list's order changed: the table takes it. Answers 1; 0 when it
  // could not be stored (the user is told and the table keeps its order).
  int OnOrderChange();
  void OnOK();
  // Stores the list's order and the columns' flags in Table.ini; false
  // when the file could not be written (it is then as it was).
  [[nodiscard]] bool SaveColumnList();

  CCheckDragListBox* GetList() const { return list_; }

 private:
  // SaveColumnList; when it fails the user is told and false returned.
  bool StoreOrTell();

  CCheckDragListBox* list_;  // owned by the page's widget tree
};
