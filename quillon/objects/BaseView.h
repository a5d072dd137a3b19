// The window that drawable objects draw in. A view owns its objects,
// paints them and routes input to them; the objects invalidate parts of it
// and capture the mouse for it while they are dragged.
#pragma once

#include <QWidget>

class CBaseView : public QWidget {
  Q_OBJECT

 public:
  explicit CBaseView(QWidget* parent = nullptr) : QWidget(parent) {}
};
