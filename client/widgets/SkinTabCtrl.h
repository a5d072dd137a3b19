// The tab control of the deals query page: in skin mode its ground is a
// grey of 210 with a one-pixel border, and the buttons and labels on its
// pages take the chrome's background; otherwise an ordinary tab control.
#pragma once

#include <QTabWidget>

class CSkinTabCtrl : public QTabWidget {
 public:
  explicit CSkinTabCtrl(bool skinned, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool skinned_;
};
