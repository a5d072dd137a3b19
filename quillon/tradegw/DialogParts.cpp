#include "quillon/tradegw/DialogParts.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/FindControl.h"

namespace tradegw {

QLineEdit* SettingsEdit(int id, int maxLength, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  platform::SetControlId(edit, id);
  edit->setMaxLength(maxLength);
  return edit;
}

QDialogButtonBox* SettingsButtons(QDialog* dialog, const char* ok, const char* cancel) {
  auto* buttons = new QDialogButtonBox(dialog);
  platform::SetControlId(buttons->addButton(ok, QDialogButtonBox::AcceptRole), 1);
  platform::SetControlId(buttons->addButton(cancel, QDialogButtonBox::RejectRole), 2);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace tradegw
