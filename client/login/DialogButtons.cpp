/*
 * Builds a button box that the dialog owns as its parent, gives the two buttons control ids 1 and
 * 2, and routes the box's signals into the dialog. The caller places the returned box in a layout.
 */
#include "client/login/DialogButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "platform/qt/FindControl.h"

QDialogButtonBox* MakeDialogButtons(QDialog* dialog, const QString& ok, const QString& cancel) {
  auto* buttons = new QDialogButtonBox(dialog);
  platform::SetControlId(buttons->addButton(ok, QDialogButtonBox::AcceptRole), 1);
  platform::SetControlId(buttons->addButton(cancel, QDialogButtonBox::RejectRole), 2);
  // accept() is virtual: a dialog's own checks run first.
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog] { dialog->accept(); });
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}
