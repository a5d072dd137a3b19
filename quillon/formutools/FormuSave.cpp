/*
 * Tries the store's save once and turns a failure into an error box over the parent and a false
 * result.
 */
#include "quillon/formutools/FormuSave.h"

#include "platform/qt/MessageBox.h"
#include "quillon/formula/FormuManage.h"

namespace Formuate {

bool SaveFormuFile(QWidget* parent, CFormuManage& store) {
  if (store.SaveFile()) return true;
  platform::MessageBox(parent, CFormuManage::kSaveFailed, {}, platform::MB_OK | platform::MB_ICONERROR);
  return false;
}

}  // namespace Formuate
