// The price box of the order pages (and the amount box of the fund pages):
// it takes digits and one '.' with at most its decimals behind it, by any
// road (keys, paste, drop), and its
// arrow keys step the price. A filled price is taken whole when the box
// gets the focus (widgets::TakeWholeOnEntry).
#pragma once

#include <QLineEdit>

class QKeyEvent;

namespace orders {

// The keys that reach a numeric box's default handling: editing and caret
// keys, select-all, and characters the price rule accepts with `decimals`. True when
// the event was passed on.
bool PassNumericKey(QLineEdit& box, QKeyEvent* event, int decimals);

}  // namespace orders

class CPriceEdit : public QLineEdit {
 public:
  explicit CPriceEdit(QWidget* parent = nullptr);

  // A price's decimals; the box holds a price of eight whole digits.
  void SetDecimals(int decimals);
  int Decimals() const { return decimals_; }
  // Arrow keys step by 100 (money amounts).
  void SetAmountMode(bool on) { amountMode_ = on; }
  // The trimmed text as a number; 0 when empty.
  double GetValue() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int decimals_ = 3;
  bool amountMode_ = false;
};
