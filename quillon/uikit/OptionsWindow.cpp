/*
 * Passes a scheme change to the window, then queues or forces its repaint.
 */
#include "quillon/uikit/OptionsWindow.h"

#include <QWidget>

void RepaintForScheme(QWidget* window, bool now) {
  if (!window) return;
  if (auto* options = dynamic_cast<COptionsWindow*>(window)) options->OnSchemeChanged();
  if (now) window->repaint();
  else window->update();
}
