/*
 * Fills its area with scheme colour 0 and writes its class name in the middle in colour 54; the
 * constructor gives that same name to the view's title and the window title.
 */
#include "quillon/shell/PlaceholderView.h"

#include <QPainter>

#include "platform/qt/Gdi.h"

#include "quillon/uikit/FontColor.h"

namespace shell {

CPlaceholderView::CPlaceholderView(MainFrameServices& frame, std::string className, QWidget* parent)
    : CBaseView(frame, parent), className_(std::move(className)) {
  SetTitle(className_);
  setWindowTitle(QString::fromStdString(className_));
}

void CPlaceholderView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), platform::ToQColor(GetSchemeColor(0)));
  painter.setPen(platform::ToQColor(GetSchemeColor(54)));
  painter.drawText(rect(), Qt::AlignCenter, QString::fromStdString(className_));
}

}  // namespace shell
