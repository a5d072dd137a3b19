/*
 * Lays the host's current page over the whole view at each resize and shows it, asking for the
 * page anew each time.
 */
#include "client/shell/ClientView.h"

#include <QResizeEvent>

CClientView::CClientView(CClientViewHost* host, QWidget* parent) : QWidget(parent), host_(host) {}

void CClientView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  QWidget* page = host_ ? host_->CurrentPage() : nullptr;
  if (!page) return;
  page->setGeometry(0, 0, width(), height());
  page->show();
}
