// Holds a figure box (a QLineEdit) to its rule on every road into it: the
// keys, a paste from its context menu, Ctrl+V or Shift+Insert, a drop. A
// change that would leave a text the rule refuses is refused whole, and the
// box keeps what it held.
#pragma once

#include <QValidator>

#include "client/widgets/FigureRule.h"

class QLineEdit;

namespace widgets {

class CFigureValidator : public QValidator {
  Q_OBJECT

 public:
  CFigureValidator(FigureRule rule, QObject* parent) : QValidator(parent), rule_(rule) {}
  void SetRule(FigureRule rule) { rule_ = rule; }
  State validate(QString& input, int& pos) const override;

 private:
  FigureRule rule_;
};

// Gives the box a validator of the rule, or sets the rule of the one it
// has.
void HoldToFigureRule(QLineEdit& box, FigureRule rule);

}  // namespace widgets
