/*
 * Makes a line edit act as the face of a drop-down. The mouse and menu handlers accept their
 * events without passing them to QLineEdit, so a drag selects nothing, and a left press becomes a
 * queued call to the owner. Painting is done wholly here and takes the focus state from the owner,
 * since focus elsewhere in the combo must highlight the field too.
 */
#include "quillon/uikit/ComboEdit.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>


CComboEdit::CComboEdit(ComboEditOwner* owner, QWidget* parent) : QLineEdit(parent), owner_(owner) {
  setReadOnly(true);
  setFrame(false);
  setContextMenuPolicy(Qt::NoContextMenu);
}

void CComboEdit::keyPressEvent(QKeyEvent* event) {
  // Tab still moves through the dialog; everything typed is swallowed.
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  event->accept();
}

void CComboEdit::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  // Posted, as a click on the button would be.
  QMetaObject::invokeMethod(this, [owner = owner_] { owner->OnDropButton(); }, Qt::QueuedConnection);
}

void CComboEdit::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void CComboEdit::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

void CComboEdit::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

void CComboEdit::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool focused = owner_->HasFocusWithin();
  const QPalette& colours = palette();
  painter.fillRect(rect(), colours.color(focused ? QPalette::Highlight : QPalette::Base));
  painter.setPen(colours.color(focused ? QPalette::HighlightedText : QPalette::Text));
  constexpr int edge = 2;  // the system's edge width
  painter.drawText(rect().adjusted(edge, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
  if (focused) {
    painter.setPen(QPen(colours.color(QPalette::HighlightedText), 1, Qt::DotLine));
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
    // height, so both are cut by one to keep the right and bottom dots inside the field.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}
