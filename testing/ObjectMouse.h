// Mouse input for tests of drawable objects: events queued on the view, so
// that an object's own drag loop (which runs until the button is released)
// finds them, and clicks whose release waits before the press.
#pragma once

#include "quillon/objects/BaseObject.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace hollis::test {

// A move carries the left button held, as during a drag.
inline void PostMouse(QWidget* view, QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::NoButton) {
  const QPointF local(x, y);
  QCoreApplication::postEvent(view, new QMouseEvent(type, local, view->mapToGlobal(local), button,
                                                    type == QEvent::MouseMove ? Qt::LeftButton : button,
                                                    Qt::NoModifier));
}

// A left click through QTest on the view at the point, as a window system
// delivers one: the release already waits when the press arrives, so the
// drag loop an object runs from the press ends on it.
inline void ClickView(QWidget& view, QPoint at) {
  QTimer::singleShot(0, &view, [&view, at] { QTest::mouseRelease(&view, Qt::LeftButton, {}, at); });
  QTest::mousePress(&view, Qt::LeftButton, {}, at);
}

// A left click on the object at (x, y): its result, after the queued
// events ran.
template <typename Object>
int ClickObject(QWidget& view, Object& object, int x, int y) {
  PostMouse(&view, QEvent::MouseButtonRelease, x, y, Qt::LeftButton);
  const int result = object.OnLButtonDown(MK_LBUTTON, x, y);
  QCoreApplication::processEvents();
  return result;
}

}  // namespace hollis::test
