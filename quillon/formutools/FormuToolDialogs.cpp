/*
 * Runs each formula dialog modally over the application's active window and reduces its result to
 * a bool. The dialog lives on the stack for the length of exec(), and any close other than
 * acceptance gives false.
 */
#include "quillon/formutools/FormuToolDialogs.h"

#include "quillon/formutools/ChangeDlg.h"
#include "quillon/formutools/ParamOptDlg.h"

#include <QApplication>

namespace formutools {

bool CFormuToolDialogs::EditFormu(CFormuEngine& engine, int32_t mode, Formuate::CFormu& formula) {
  Formuate::CChangeDlg dialog(engine, mode, nullptr, &formula, QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}

bool CFormuToolDialogs::EditFormuParams(CFormuEngine& engine, const std::string& name) {
  Formuate::CParamOptDlg dialog(engine, name, QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace formutools
