// The OK and Cancel buttons (ids 1 and 2) of the settings sheet and its
// small dialogs, wired to the dialog's accept and reject.
#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;

QDialogButtonBox* MakeDialogButtons(QDialog* dialog, const QString& ok, const QString& cancel);
