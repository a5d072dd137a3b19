/*
 * Filters the keys of the numeric boxes and steps a price with the arrow keys. PassNumericKey
 * decides which keys go on to QLineEdit; paste and drop do not come through it, so the figure rule
 * attached to the box has to hold them.
 */
#include "client/orders/PriceEdit.h"

#include <QKeyEvent>

#include <cstdlib>

#include "client/orders/EditRules.h"
#include "client/widgets/FigureEntry.h"
#include "client/widgets/FigureValidator.h"

namespace orders {

bool PassNumericKey(QLineEdit& box, QKeyEvent* event, int decimals) {
  switch (event->key()) {
    case Qt::Key_Backspace: case Qt::Key_End: case Qt::Key_Home:
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Delete:
      return true;
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape:
      // Left to the form: Enter presses its default button.
      event->ignore();
      return false;
    default:
      break;
  }
  if (event->matches(QKeySequence::SelectAll)) return true;
  const QString typed = event->text();
  // Keys without text, such as the function keys, and characters beyond ASCII stop here.
  if (typed.size() != 1 || typed[0].unicode() > 0x7F) return false;
  // Typing replaces a selection, so the rule is asked about the text without it: in "12.34" with
  // "34" selected, a digit goes in at 3 and two characters fall away.
  const int start = box.hasSelectedText() ? box.selectionStart() : box.cursorPosition();
  const int selected = static_cast<int>(box.selectedText().size());
  return AcceptPriceChar(box.text().toStdString(), start, selected, static_cast<char>(typed[0].unicode()), decimals);
}

}  // namespace orders

CPriceEdit::CPriceEdit(QWidget* parent) : QLineEdit(parent) {
  widgets::HoldToFigureRule(*this, widgets::PriceRule(decimals_));
  widgets::TakeWholeOnEntry(*this);
}

void CPriceEdit::SetDecimals(int decimals) {
  decimals_ = decimals;
  // The attached rule was made for the former decimals, so it has to be set anew.
  widgets::HoldToFigureRule(*this, widgets::PriceRule(decimals_));
}

double CPriceEdit::GetValue() const {
  const std::string trimmed(orders::Trimmed(text().toStdString()));
  return trimmed.empty() ? 0 : std::atof(trimmed.c_str());
}

void CPriceEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Up || key == Qt::Key_Down) {
    if (auto stepped = orders::StepPriceKey(text().toStdString(), key == Qt::Key_Up, decimals_, amountMode_)) {
      widgets::StepFigure(*this, QString::fromStdString(*stepped));
    }
    // The arrow keys end here even when there was no step to take.
    return;
  }
  if (orders::PassNumericKey(*this, event, decimals_)) QLineEdit::keyPressEvent(event);
}

