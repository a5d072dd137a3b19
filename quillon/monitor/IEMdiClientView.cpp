/*
 * Keeps one browser stretched over an MDI child window. Until Create has made it, resizing does
 * nothing and only the background shows.
 */
#include "quillon/monitor/IEMdiClientView.h"

#include <QPainter>

#include "platform/qt/Gdi.h"
#include "quillon/monitor/IEView.h"

CIEMdiClientView::CIEMdiClientView(int tabIndex, std::string address, QWidget* parent)
    : QWidget(parent), tabIndex_(tabIndex), address_(std::move(address)) {}

bool CIEMdiClientView::Create() {
  // A repeated call keeps the browser and loads the stored address again.
  if (!view_) view_ = new CIEView(this);
  view_->setGeometry(rect());
  view_->show();
  return view_->NavigateTo(address_);
}

void CIEMdiClientView::SetTabName(const std::string& name) {
  tabName_ = name;
  setWindowTitle(QString::fromStdString(name));
}

void CIEMdiClientView::OnMdiActivate(bool active) {
  // Index -1 means no tab, so nothing is signalled.
  if (active && tabIndex_ >= 0) emit TabActivated(tabIndex_);
}

void CIEMdiClientView::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), platform::ToQColor(kBackground));
}

void CIEMdiClientView::resizeEvent(QResizeEvent*) {
  if (!view_) return;
  view_->setGeometry(0, 0, width(), height());
  view_->show();
}
