/*
 * Sets two Qt widget state attributes as opposites; null is ignored.
 */
#include "quillon/uikit/WindowVisible.h"

#include <QWidget>

void SetWindowVisible(QWidget* window, bool visible) {
  if (!window) return;
  window->setAttribute(Qt::WA_WState_Hidden, !visible);
  window->setAttribute(Qt::WA_WState_Visible, visible);
}
