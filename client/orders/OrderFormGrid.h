// The form every order page is laid out on, and the parts its pages share.
// The grid has four columns: the label, the box, the box's unit and a side
// button (the largest quantity's "↓"). The title spans the first row; the
// button row, the order-password option and the lines below it span all
// four columns.
#pragma once

#include <functional>

class QColor;
class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QString;
class QWidget;

namespace orders {

class COrderTicket;

class COrderFormGrid {
 public:
  // The grid of `page` (or, with no page, one the page puts in its own
  // layout) with the title in its first row.
  COrderFormGrid(QWidget* page, QLabel* title);

  QGridLayout* Layout() const { return grid_; }
  // A row of a box with its unit and side button, where there are some.
  void AddRow(QWidget* label, QWidget* box, QWidget* unit = nullptr, QWidget* side = nullptr);
  void AddRow(QWidget* label, QLayout* box, QWidget* unit = nullptr, QWidget* side = nullptr);
  // A row whose box takes the unit's column too.
  void AddWideRow(QWidget* label, QWidget* box);
  // A line across the form.
  void AddLine(QWidget* line);
  void AddLine(QLayout* line);
  // The rows stay at the top.
  void Finish();

 private:
  void AddLabelAndUnits(QWidget* label, QWidget* unit, QWidget* side);

  QGridLayout* grid_;
  int row_ = 1;
};

// The title of an order form: 楷体_GB2312 at 15 points, bold, centred.
void StyleOrderTitle(QLabel* title);
void SetTextColour(QWidget* widget, const QColor& colour);

// The price spin (1378): its arrows and the Up and Down keys step the price
// through `step`, no other key moves it, and it is no stop of Tab. The
// spin itself returns to rest, so that it steps without end both ways.
QSpinBox* MakePriceSpin(QWidget* page, const std::function<void(bool up)>& step);

// The keyboard handling of a dialog, which an order form lacks as a page:
// Enter (or the keypad's Enter) that none of the form's boxes took presses
// the focused push button, or else the default button when it is shown
// and enabled. True when a button was pressed.
bool PressDefaultButton(const QKeyEvent* event, QPushButton* defaultButton);

// The "↓" button: the largest quantity, when above 0, goes into the
// quantity box, which gets the focus with the figure selected whole, so
// that digits typed next replace it rather than follow it.
void TakeLargestQuantity(const QLabel* largest, QLineEdit* quantity);

// The ticket follows whose figure the page's price box holds (the
// customer's edits and steps, an emptied box).
void FollowPriceBox(QLineEdit& price, COrderTicket& ticket);
// A looked-up price into the price box, unless it holds the customer's
// figure.
void FillLookedUpPrice(QLineEdit& price, const COrderTicket& ticket, const QString& text);

// The submit (1006, the default button) and clear (1011) buttons, in the
// skin flag's look, side by side in their row.
struct OrderButtons {
  QPushButton* submit;
  QPushButton* clear;
  QHBoxLayout* row;
};
OrderButtons MakeOrderButtons(QWidget* page, bool skinned);

}  // namespace orders
