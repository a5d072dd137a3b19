/*
 * Paints the four characters of a verification code from left to right and works out a widget size
 * to hold them. The look of each character is read from code_ and not chosen while painting, so a
 * repaint shows the same picture until Regenerate replaces the code.
 */
#include "common/YZM.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kLeft = 10;
const QColor kBackground(194, 194, 194);

QFont DigitFont(int height, bool italic) {
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(height);
  font.setWeight(QFont::Black);
  font.setItalic(italic);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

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
    const QFont font = DigitFont(code_.heights[i], code_.italics[i] != 0);
    painter.setFont(font);
    painter.setPen(QColor(code_.reds[i], 0, 0));
    const QString digit(QChar(code_.code[i]));
    const QFontMetrics metrics(font);
    // drawText takes the baseline, so the ascent as y lines up the tops of the fonts at the
    // widget's upper edge, whatever their heights.
    painter.drawText(x, metrics.ascent(), digit);
    x += metrics.horizontalAdvance(digit) + code_.gaps[i];
  }
}

QSize CYZM::sizeHint() const {
  const QFontMetrics metrics(DigitFont(kVerificationDigitMaxHeight, true));
  int widest = 0;
  for (char digit = '0'; digit <= '9'; ++digit) widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
  // A slanted character can reach past its advance, and the half maxWidth leaves room for that at
  // the right.
  return {kLeft + 4 * (widest + kVerificationGapMax) + metrics.maxWidth() / 2, metrics.height()};
}
