#include "client/widgets/PasswordEdit.h"

#include <QKeyEvent>

CPasswordEdit::CPasswordEdit(QWidget* parent) : QLineEdit(parent) {
  setContextMenuPolicy(Qt::NoContextMenu);
  connect(this, &QLineEdit::textChanged, this, &CPasswordEdit::OnTextUpdate);
}

CPasswordEdit::~CPasswordEdit() = default;

void CPasswordEdit::SetPassword(std::string_view text) {
  ClearCells();
  cells_.Insert(0, text);
  ShowMasked(static_cast<int>(cells_.Count()));
}

int CPasswordEdit::GetPassword(std::string& out) const {
  widgets::WipeString(out);
  cells_.GetPlain(out);
  return static_cast<int>(out.size());
}

void CPasswordEdit::ClearCells() {
  cells_.Clear();
  ShowMasked(0);
}

void CPasswordEdit::ShowMasked(int caret) {
  shownLength_ = static_cast<int>(cells_.Count());
  setText(QString(shownLength_, QLatin1Char('*')));
  setCursorPosition(std::min(caret, shownLength_));
}

// The shown text changed: what was typed or pasted ends at the caret, what
// was deleted started there. Rewriting the '*'s comes back here with an
// unchanged length and is ignored.
void CPasswordEdit::OnTextUpdate(const QString& text) {
  const int length = static_cast<int>(text.size());
  if (length == shownLength_) return;
  const int caret = cursorPosition();
  const int change = length - shownLength_;
  if (change > 0 && caret >= change) {
    // One byte a character, as the shown '*'s count them.
    QByteArray typed = text.mid(caret - change, change).toLatin1();
    cells_.Insert(static_cast<size_t>(caret - change), std::string_view(typed.constData(), typed.size()));
    widgets::WipeBytes(typed.data(), static_cast<size_t>(typed.size()));
  } else if (change < 0) {
    cells_.Remove(static_cast<size_t>(caret), static_cast<size_t>(-change));
  }
  ShowMasked(caret);
}

void CPasswordEdit::CollapseSelection() {
  if (!hasSelectedText()) return;
  const int start = selectionStart();
  deselect();
  setCursorPosition(start);
}

bool CPasswordEdit::event(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress) {
    // Shift+Home and Shift+End would select: they clear the password.
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & Qt::ShiftModifier) && (key->key() == Qt::Key_Home || key->key() == Qt::Key_End)) {
      ClearCells();
    }
  }
  const bool handled = QLineEdit::event(event);
  switch (type) {
    case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
      CollapseSelection();
      break;
    case QEvent::FocusIn:
      CollapseSelection();
      emit FocusGained();
      break;
    default:
      break;
  }
  return handled;
}
