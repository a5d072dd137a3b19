#include "common/YZM.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kLeft = 10;
const QColor kBackground(194, 194, 194);

}  // namespace

CYZM::CYZM(QWidget* parent, bool greyBackground)
    : QWidget(parent), code_(NewVerificationCode()), greyBackground_(greyBackground) {}

void CYZM::Regenerate() {
  code_ = NewVerificationCode();
  repaint();
}

void CYZM::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (greyBackground_) painter.fillRect(rect(), kBackground);
  int x = kLeft;
  for (size_t i = 0; i < 4; ++i) {
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(code_.heights[i]);
    font.setWeight(QFont::Black);
    font.setItalic(code_.italics[i] != 0);
    font.setStyleHint(QFont::SansSerif);
    painter.setFont(font);
    painter.setPen(QColor(code_.reds[i], 0, 0));
    const QString digit(QChar(code_.code[i]));
    const QFontMetrics metrics(font);
    painter.drawText(x, metrics.ascent(), digit);
    x += metrics.horizontalAdvance(digit) + code_.gaps[i];
  }
}
