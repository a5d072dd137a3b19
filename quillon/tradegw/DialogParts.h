// What the small settings dialogs share besides the widget kit's OK and
// Cancel buttons: an edit with its control id and length.
#pragma once

#include <QDialog>

class QLineEdit;

namespace tradegw {

QLineEdit* SettingsEdit(int id, int maxLength, QWidget* parent);

}  // namespace tradegw
