// A figure box that the customer enters takes the figure it holds whole,
// so that what is typed next replaces it: a box held to a figure rule
// would refuse the digits typed behind a filled price's last decimal, and
// a second point, without a word. It holds on every road into the box:
// Tab, a click (which would otherwise place the caret), and a figure that
// a lookup writes into the box the customer is already in (the price
// answered for the move into the box, which comes just after it).
#pragma once

class QLineEdit;
class QString;

namespace widgets {

// The box selects its whole text whenever it gets the focus.
void TakeWholeOnEntry(QLineEdit& box);

// Writes a looked-up figure into the box; in the box that has the focus
// the figure is selected whole, as on entering it.
void FillFigure(QLineEdit& box, const QString& text);

// Writes the figure the customer stepped to (an arrow key, a spin's
// arrow): the box tells it as an edit (textEdited), as it tells a typed
// one, so that whoever follows the customer's figures sees every road.
void StepFigure(QLineEdit& box, const QString& text);

}  // namespace widgets
