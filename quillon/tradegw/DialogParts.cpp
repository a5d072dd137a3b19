/*
 * Creates a line edit with the given control id and a cap on its length.
 */
#include "quillon/tradegw/DialogParts.h"

#include <QLineEdit>

#include "platform/qt/WidgetKit.h"

namespace tradegw {

QLineEdit* SettingsEdit(int id, int maxLength, QWidget* parent) {
  auto* edit = platform::MakeControl<QLineEdit>(parent, id);
  edit->setMaxLength(maxLength);
  return edit;
}

}  // namespace tradegw
