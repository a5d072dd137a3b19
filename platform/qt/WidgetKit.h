// The small pieces the dialogs and pages of both programs build their
// controls from: a control that carries its numeric id, a label, the OK
// and Cancel buttons, and the colours of the report lists.
#pragma once

#include <QColor>

#include <functional>
#include <initializer_list>
#include <utility>

#include "platform/qt/FindControl.h"

class QDialog;
class QDialogButtonBox;
class QKeyEvent;
class QLabel;
class QLayout;
class QPushButton;
class QString;
class QWidget;

namespace platform {

// Gives a control its id and hands it back, for use where it is made.
template <typename Control>
Control* WithControlId(Control* control, int id) {
  SetControlId(control, id);
  return control;
}

// A child of the parent carrying the id; the constructor takes `args`
// before the parent, as Qt's widgets do.
template <typename Control, typename... Args>
Control* MakeControl(QWidget* parent, int id, Args&&... args) {
  return WithControlId(new Control(std::forward<Args>(args)..., parent), id);
}

// Gives each control its id, for a dialog that numbers the controls it made
// in one place.
void SetControlIds(std::initializer_list<std::pair<QWidget*, int>> controls);

// A label of UTF-8 text.
QLabel* MakeLabel(QWidget* parent, const char* text, int id);
// A sunken label a value is written into.
QLabel* MakeValueLabel(QWidget* parent, int id);

// The OK and Cancel buttons (ids 1 and 2) of a dialog, OK the default,
// wired to its accept and reject; accept() is virtual, so a dialog's own
// checks run first. A dialog whose OK handler is a function of its own
// (it reads the fields and may keep the dialog open) passes it as `onOk`.
QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog, const QString& ok, const QString& cancel,
                                      std::function<void()> onOk = {});

// A push button with its id, added at the end of `layout`: in a grid, in a
// new row of its first column.
QPushButton* AddButton(QWidget* parent, QLayout* layout, const char* text, int id);

// A Windows dialog presses a button by the letter its label marks ("是(&Y)"
// by Y) also without Alt, when the key reaches the dialog: a button with
// the focus takes no letters itself, a text box does. For a key pressed
// without Alt, Ctrl or Meta, clicks the dialog's shown and enabled button
// that marks its letter, in either case; true when one was clicked. Alt and
// the letter stay with the button's own mnemonic.
bool ClickButtonOfLetter(QWidget* dialog, const QKeyEvent& event);

// The report lists' colours: dark blue text on parchment, on light grey in
// skin mode.
inline const QColor kListTextColour{22, 51, 117};
inline const QColor kListBackColour{237, 236, 224};
inline const QColor kSkinListBackColour{235, 235, 235};
// Gives a list its text colour and the background of its rows for the skin
// flag.
void ApplyListColours(QWidget* list, bool skinned);

}  // namespace platform
