/*
 * Routes a view's table commands to the export or to a property sheet, whose QPointer turns null
 * once the sheet is deleted.
 */
#include "quillon/objects/TableCommands.h"

#include "quillon/objects/BaseView.h"
#include "quillon/objects/MultiTable.h"
#include "quillon/objects/SetCellRectDlg.h"

bool CTableCommands::OnCommand(unsigned id, CTable* table) {
  if (!table || (id != kCmdTableProperties && id != kCmdTableExport)) return false;
  if (id == kCmdTableExport)
    table->ExportToExcel();
  else
    OpenSheet(table);
  return true;
}

void CTableCommands::OpenSheet(CTable* table) {
  // An open sheet stays as built, even when another table is passed.
  if (sheet_) return;
  sheet_ = new COptPropSheet("属性设置", view_);
  sheet_->AddPage(new CSetCellRectDlg(view_->GetScheme(), table, view_), CSetCellRectDlg::kTitle);
  sheet_->show();
}

// With no sheet open this deletes null, which does nothing.
void CTableCommands::CloseSheet() { delete sheet_.data(); }

CSetCellRectDlg* CTableCommands::GetPage() const {
  return sheet_ ? qobject_cast<CSetCellRectDlg*>(sheet_->GetPage(0)) : nullptr;
}
