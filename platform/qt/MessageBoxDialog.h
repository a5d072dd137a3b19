// The dialog a message box is shown in: an icon, the text and the buttons
// of the Windows flags in their Windows order. The text is often the
// gateway's or a file's, so it is shown as plain text, never as markup: a
// link in it is only characters and a click on it opens nothing. However
// long the text, the dialog fits the work area of its screen: the text
// scrolls inside it and the buttons stay in view.
#pragma once

#include <QDialog>

#include <map>
#include <string>

#include "platform/MessageBox.h"

class QAbstractButton;
class QLabel;
class QScrollArea;

namespace platform {

class MessageBoxDialog : public QDialog {
  Q_OBJECT

 public:
  MessageBoxDialog(QWidget* parent, const MessageBoxRequest& request);

  // The answer of the button that closed the dialog; a dialog closed by
  // Escape or its close button answers as Windows does: IDCANCEL where the
  // box has that button, IDOK for a box of OK alone.
  int Answer() const { return answer_; }

  QLabel* Text() const { return text_; }
  QScrollArea* TextArea() const { return area_; }
  QAbstractButton* Button(int answer) const;

  void reject() override;

 private:
  // Sizes the text area for the text, wrapped at a readable width, and
  // shortens it where the whole dialog would not fit the work area.
  void FitToWorkArea();

  const unsigned flags_;
  QLabel* text_;
  QScrollArea* area_;
  std::map<int, QAbstractButton*> buttons_;
  int answer_;
};

}  // namespace platform
