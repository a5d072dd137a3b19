/*
 * Filters typing by handing a key press to QLineEdit only when AcceptDecimalChar lets its
 * character through.
 */
#include "quillon/uikit/MyCopyWndEdit.h"

#include <QKeyEvent>

bool AcceptDecimalChar(const std::string& current, char32_t typed) {
  if ((typed >= U'0' && typed <= U'9') || typed == U'\b') return true;
  // A box holding "12" takes a point, one holding "1.2" does not.
  return typed == U'.' && current.find('.') == std::string::npos;
}

void CMyCopyWndEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Keys without a character (arrows, Home, Delete ...) are not filtered.
  if (typed.isEmpty()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const char32_t c = event->key() == Qt::Key_Backspace ? U'\b' : typed.toUcs4().value(0);
  if (AcceptDecimalChar(text().toStdString(), c)) QLineEdit::keyPressEvent(event);
}
