/*
 * Prepares the shared base of the table pages by hiding the controls that choose, save and delete
 * a scheme.
 */
#include "quillon/objects/TablePage.h"

#include "platform/qt/FindControl.h"

#include <QComboBox>

CTablePage::CTablePage(int dialogId, CFontColor& scheme, CTable* table, QWidget* view, QWidget* parent)
    : CBaseUIOptDlg(dialogId, scheme, view, parent), table_(table) {
  GetSchemeCombo()->hide();
  // A dialog without one of these buttons is accepted.
  for (int id : {IDC_SAVE_AS, IDC_DELETE})
    if (QWidget* button = platform::FindControl(this, id)) button->hide();
}
