// The commands of a view that shows a grid table, from the table's context
// menu: "属性" opens the modeless sheet "属性设置" with the table's
// cell-size page (one sheet at a time), "导出到 Excel 表..." exports the
// table. A view holds one and hands it its commands first.
#pragma once

#include "quillon/uikit/BaseUIOptDlg.h"

#include <QPointer>

class CBaseView;
class CSetCellRectDlg;
class CTable;

class CTableCommands {
 public:
  // view: the owner of the sheet, whose scheme its page edits; it must
  // outlive this object's use.
  explicit CTableCommands(CBaseView* view) : view_(view) {}

  // Handles the table's commands for table; false for any other id, and
  // for every id while there is no table.
  bool OnCommand(unsigned id, CTable* table);
  // The open sheet and its page, null when none is open.
  COptPropSheet* GetSheet() const { return sheet_.data(); }
  CSetCellRectDlg* GetPage() const;
  // Closes the sheet: the view calls it before its table goes.
  void CloseSheet();

 private:
  void OpenSheet(CTable* table);

  CBaseView* view_;  // not owned
  // Owned by the view as its child; closing the sheet deletes it.
  QPointer<COptPropSheet> sheet_;
};
