/*
 * A label that leaves painting to QLabel in the standard look and otherwise fills its own
 * background and draws the text centred at the top.
 */
#include "common/QmvStatic.h"

#include <QPainter>

#include "platform/qt/FontFaces.h"

namespace UI {

CQmvStatic::CQmvStatic(QmvLook look, QWidget* parent) : QLabel(parent), look_(look) {
  // The label is as high as the text it paints.
  if (look_ != QmvLook::Standard) setFont(platform::MakeFont("宋体", -15));
}

void CQmvStatic::SetText(const QString& text) {
  // An empty text is ignored, so the label keeps what it showed.
  if (text.isEmpty()) return;
  setText(text);
}

// The colours and the number are ignored; only the text is used.
void CQmvStatic::SetText(const QColor&, const QColor&, const QString& text, int) { SetText(text); }

void CQmvStatic::paintEvent(QPaintEvent* event) {
  if (look_ == QmvLook::Standard) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.fillRect(rect(), backColour_);
  painter.setPen(textColour_);
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignTop, text());
}

}  // namespace UI
