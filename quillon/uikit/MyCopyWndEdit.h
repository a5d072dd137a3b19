// An edit box that takes only a decimal number: digits, backspace and one
// decimal point.
#pragma once

#include <QLineEdit>

#include <string>

// Whether a typed character passes into an edit box holding current.
bool AcceptDecimalChar(const std::string& current, char32_t typed);

class CMyCopyWndEdit : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
