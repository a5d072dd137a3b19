/*
 * A line edit that keeps its own two colours, grows with its text and hands Enter and Escape to an
 * owner. Colour changes go through the stored values and ApplyColours into the palette, while each
 * text change runs Widen.
 */
#include "quillon/uikit/EditEx.h"

#include <QKeyEvent>

#include "platform/CodePage.h"
#include "platform/qt/Gdi.h"
#include "quillon/uikit/FontColor.h"


CEditEx::CEditEx(CFontColor& scheme, QWidget* parent, EditExOwner* owner)
    : QLineEdit(parent), owner_(owner), background_(scheme.GetColor(0)), text_(scheme.GetColor(11)) {
  setMaxLength(kTextLimit);
  ApplyColours();
  connect(this, &QLineEdit::textChanged, this, &CEditEx::Widen);
}

COLORREF CEditEx::SetTextColor(COLORREF colour, bool update) {
  const COLORREF old = text_;
  text_ = colour;
  ApplyColours();
  if (update) repaint();
  return old;
}

void CEditEx::ApplyColours() {
  QPalette colours = palette();
  colours.setColor(QPalette::Base, platform::ToQColor(background_));
  colours.setColor(QPalette::Text, platform::ToQColor(text_));
  setPalette(colours);
}

void CEditEx::Widen() {
  // Short texts keep the width the edit was given; longer ones set it to
  // the text's extent, and it is never narrowed back.
  if (platform::Utf8ToAnsi(text().toStdString()).size() <= 5) return;
  resize(fontMetrics().horizontalAdvance(text()) + 15, height());
}

void CEditEx::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if ((!enter && key != Qt::Key_Escape) || !parentWidget()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // The base class does not see these keys, and without an owner they are swallowed.
  if (owner_) {
    if (enter) {
      owner_->OnPaintDone();
    } else {
      owner_->OnPaintCancel();
    }
  }
  event->accept();
}
