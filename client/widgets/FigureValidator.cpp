/*
 * Lets a line edit ask the figure rule about each text an edit would leave, with one validator per
 * box, owned by it.
 */
#include "client/widgets/FigureValidator.h"

#include <QLineEdit>

namespace widgets {

QValidator::State CFigureValidator::validate(QString& input, int&) const {
  for (const QChar ch : input) {
    if (ch.unicode() > 0x7F) return Invalid;
  }
  // Never Intermediate, so a half-typed text such as "12." has to fit the rule itself.
  return FitsFigureRule(input.toStdString(), rule_) ? Acceptable : Invalid;
}

void HoldToFigureRule(QLineEdit& box, FigureRule rule) {
  if (auto* held = qobject_cast<CFigureValidator*>(const_cast<QValidator*>(box.validator()))) {
    held->SetRule(rule);
    return;
  }
  box.setValidator(new CFigureValidator(rule, &box));
}

}  // namespace widgets
