/*
 * Wraps a query page in a frame page and passes the frame's refresh, show and message calls on to
 * it; Adopt has to run before any of them, since they go straight to page_.
 */
#include "client/frame/QueryPageHost.h"

#include <QVBoxLayout>

CQueryPageHost::CQueryPageHost(int pageType, const char* className, QWidget* parent) : CFramePage(pageType, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  setObjectName(QString::fromLatin1(className));
}

void CQueryPageHost::Adopt(CQueryPage* page) {
  layout()->addWidget(page);
  setFocusProxy(page);
  page_ = page;
}

void CQueryPageHost::Refresh() { page_->SendQuery(); }

void CQueryPageHost::Show(frame::PageShow what) { page_->Show(what); }

platform::LRESULT CQueryPageHost::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  return page_->WindowProc(message, wParam, lParam);
}
