// The dialog a message box is shown in: an icon, the text and the buttons
// of the Windows flags in their Windows order. The text is often the
// gateway's or a file's, so it is shown as plain text, never as markup: a
// link in it is only characters and a click on it opens nothing. Lines wrap
// at word boundaries, and a run too long for a line (an address, a code)
// wraps anywhere, so every character shows without scrolling sideways.
// However long the text, the dialog fits the work area of its screen: the
// text scrolls inside it and the buttons stay in view. As on Windows, a
// button's letter answers with or without Alt.
#pragma once

#include <QDialog>

#include <map>
#include <string>

#include "platform/MessageBox.h"

class QAbstractButton;
class QTextEdit;

namespace platform {

class MessageBoxDialog : public QDialog {
  Q_OBJECT

 public:
  MessageBoxDialog(QWidget* parent, const MessageBoxRequest& request);

  // The answer of the button that closed the dialog; a dialog closed by
  // Escape or its close button answers as Windows does: IDCANCEL where the
  // box has that button, IDOK for a box of OK alone.
  int Answer() const { return answer_; }

  // The read-only view of the text, which scrolls it when it is tall.
  QTextEdit* Text() const { return text_; }
  QAbstractButton* Button(int answer) const;

  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Sizes the text area for the text, wrapped at a readable width, and
  // shortens it where the whole dialog would not fit the work area.
  void FitToWorkArea();

  const unsigned flags_;
  QTextEdit* text_;
  std::map<int, QAbstractButton*> buttons_;
  int answer_;
};

}  // namespace platform
