// The verification picture of both trading logins: draws its code's four
// characters, each in its own size, slant and colour. The trading client's
// form fills its background grey and draws a new code after a wrong entry.
#pragma once

#include <QWidget>

#include "common/VerificationCode.h"

class CYZM : public QWidget {
 public:
  // greyBackground: the trading client's form.
  explicit CYZM(QWidget* parent = nullptr, bool greyBackground = false);

  const VerificationCode& Code() const { return code_; }
  // Draws a new code and repaints at once.
  void Regenerate();
  // Room for any code: four of the widest digits at the largest height,
  // each with the largest gap, so every code is seen whole and the size
  // does not change with the code.
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  VerificationCode code_;
  bool greyBackground_;
};
