/*
 * Recolours a tab control in skin mode: the constructor sets a palette that child widgets inherit,
 * and paintEvent() fills the ground before the base class paints over it.
 */
#include "client/widgets/SkinTabCtrl.h"

#include <QPainter>

#include "client/shell/SkinColours.h"

namespace {

const QColor kTabGround(210, 210, 210);

}  // namespace

CSkinTabCtrl::CSkinTabCtrl(bool skinned, QWidget* parent) : QTabWidget(parent), skinned_(skinned) {
  if (!skinned_) return;
  // The children's colour requests answer with the chrome's background.
  QPalette colours = palette();
  colours.setColor(QPalette::Window, shell::kChromeBackColour);
  colours.setColor(QPalette::Button, shell::kChromeBackColour);
  setPalette(colours);
}

void CSkinTabCtrl::paintEvent(QPaintEvent* event) {
  if (skinned_) {
    QPainter painter(this);
    painter.setPen(kTabGround);
    painter.setBrush(kTabGround);
    // The one-pixel outline adds to the size, so a 100 by 50 control passes 99 by 49.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  QTabWidget::paintEvent(event);
}
