// A push button with a latched look: while pushed it stays drawn sunken in
// the highlight colour, whether or not the mouse holds it.
#pragma once

#include <QPushButton>

class CButtonEx : public QPushButton {
  Q_OBJECT

 public:
  explicit CButtonEx(QWidget* parent = nullptr);

  // Sets the latched look, repainting only when it changes; the new value.
  bool SetPushed(bool pushed);
  bool IsPushed() const { return pushed_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool pushed_ = false;
};
