/*
 * Switches a window between borderless over its whole screen and its remembered placement.
 */
#include "quillon/uikit/FullScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CFullScreen::Toggle(QWidget& window) {
  if (!active_) {
    geometry_ = window.geometry();
    flags_ = window.windowFlags();
    active_ = true;
    // Changing the flags hides a visible window, so both branches end with showNormal to bring it
    // back.
    window.setWindowFlags(flags_ | Qt::FramelessWindowHint);
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    window.setGeometry(screen ? screen->geometry() : window.geometry());
    window.showNormal();
    return;
  }
  active_ = false;
  window.setWindowFlags(window.windowFlags() & ~Qt::FramelessWindowHint);
  window.setGeometry(geometry_);
  window.showNormal();
}
