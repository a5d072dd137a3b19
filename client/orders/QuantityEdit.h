// The quantity box of the order pages: digits only, by any road (keys,
// paste, drop), and arrow keys that step by a lot once SetStep has
// switched them on.
#pragma once

#include <QLineEdit>

class CQuantityEdit : public QLineEdit {
 public:
  explicit CQuantityEdit(QWidget* parent = nullptr);

  // Mode 1 steps by `step` with the arrow keys; any other mode does not.
  void SetStep(int mode, int step);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int mode_ = 0;
  int step_ = 0;
};
