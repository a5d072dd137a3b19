#include "platform/qt/FindControl.h"

#include <QVariant>
#include <QWidget>

namespace platform {

void SetControlId(QWidget* control, int id) { control->setProperty(kCtrlIdProperty, id); }

int GetControlId(const QObject* control) {
  const QVariant id = control->property(kCtrlIdProperty);
  return id.isValid() ? id.toInt() : 0;
}

QWidget* FindControl(const QObject* parent, int id) {
  if (!parent || id == 0) return nullptr;
  // Breadth first, so that a direct child wins over a deeper namesake.
  for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (GetControlId(child) == id) return child;
  for (QObject* child : parent->children())
    if (QWidget* found = FindControl(child, id)) return found;
  return nullptr;
}

}  // namespace platform
