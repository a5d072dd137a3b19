// Pieces the small settings dialogs share: an edit with its control id
// and length, and the OK and Cancel buttons.
#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;

namespace tradegw {

QLineEdit* SettingsEdit(int id, int maxLength, QWidget* parent);
QDialogButtonBox* SettingsButtons(QDialog* dialog, const char* ok, const char* cancel);

}  // namespace tradegw
