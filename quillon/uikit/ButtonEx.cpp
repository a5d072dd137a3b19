/*
 * Draws a push button by hand in one of two faces, chosen by a flag that SetPushed changes and
 * paintEvent reads. The flag is separate from the mouse state that initStyleOption puts into the
 * option.
 */
#include "quillon/uikit/ButtonEx.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <qdrawutil.h>

CButtonEx::CButtonEx(QWidget* parent) : QPushButton(parent) {}

bool CButtonEx::SetPushed(bool pushed) {
  if (pushed != pushed_) {
    pushed_ = pushed;
    update();
  }
  return pushed_;
}

void CButtonEx::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  if (pushed_) {
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Light));
    qDrawShadeRect(&painter, rect(), colours, true, 1);
  } else {
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
  }
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(2, 2, -2, -2);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
  painter.setPen(palette().color(QPalette::ButtonText));
  // Neither face paints a caption, since CE_PushButtonBevel covers the bevel alone, so the text is
  // drawn here for both.
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text());
}
