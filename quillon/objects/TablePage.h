// The base of the option pages that act on a grid table rather than on the
// colour scheme: they sit in the same option sheets as the scheme pages,
// but show no scheme row, and each change is applied and stored at once,
// so the sheet's apply step has nothing left to do.
#pragma once

#include "quillon/uikit/BaseUIOptDlg.h"

class CTable;

class CTablePage : public CBaseUIOptDlg {
  Q_OBJECT

 public:
  // view: the window that shows the table.
  CTablePage(int dialogId, CFontColor& scheme, CTable* table, QWidget* view, QWidget* parent = nullptr);

  void OnInitDialog() override {}
  void ApplyChanges() override {}
  CTable* GetTable() const { return table_; }

 private:
  CTable* table_;  // not owned: the table outlives its sheet
};
