// Full screen for the main frame: the first toggle takes the window's
// border away and lets it cover its screen, the next gives back the border
// and the placement it had before.
#pragma once

#include <QRect>
#include <Qt>

class QWidget;

class CFullScreen {
 public:
  void Toggle(QWidget& window);
  bool IsActive() const { return active_; }

 private:
  bool active_ = false;
  QRect geometry_;
  Qt::WindowFlags flags_;
};
