#include "client/orders/QuantityEdit.h"

#include <QKeyEvent>

#include "client/orders/EditRules.h"
#include "client/orders/PriceEdit.h"
#include "client/widgets/FigureValidator.h"

namespace {

// The keys a quantity passes on are the price box's with two decimals;
// its figure rule then keeps the box to whole numbers.
constexpr int kQuantityDecimals = 2;

}  // namespace

CQuantityEdit::CQuantityEdit(QWidget* parent) : QLineEdit(parent) { widgets::HoldToFigureRule(*this, widgets::kQuantityRule); }

void CQuantityEdit::SetStep(int mode, int step) {
  mode_ = mode;
  step_ = step;
}

void CQuantityEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Up || key == Qt::Key_Down) {
    if (mode_ != 1) return;
    if (auto stepped = orders::StepQuantity(text().toStdString(), key == Qt::Key_Up, step_)) {
      setText(QString::fromStdString(*stepped));
    }
    return;
  }
  if (orders::PassNumericKey(*this, event, kQuantityDecimals)) QLineEdit::keyPressEvent(event);
}
