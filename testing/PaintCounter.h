// Counts the paint events a widget receives, for tests of what repaints.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace hollis::test {

class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace hollis::test
