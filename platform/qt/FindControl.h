// Controls keep the numeric id of their dialog template as the property
// "ctrlId"; FindControl finds a control by it, as GetDlgItem does.
#pragma once

#include <QObject>

class QWidget;

namespace platform {

inline constexpr char kCtrlIdProperty[] = "ctrlId";

void SetControlId(QWidget* control, int id);

// The id of a control, 0 when it has none.
int GetControlId(const QObject* control);

// The first widget below the parent (children, then their children) whose
// id is the given one; null when none.
QWidget* FindControl(const QObject* parent, int id);

// FindControl cast to the expected class; null when absent or of another
// class.
template <typename T>
T* FindControlAs(const QObject* parent, int id) {
  return qobject_cast<T*>(FindControl(parent, id));
}

}  // namespace platform
