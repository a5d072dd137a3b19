/*
 * Installs a CWebPage in the view and sends navigation through it.
 */
#include "quillon/monitor/IEView.h"

CIEView::CIEView(QWidget* parent) : QWebEngineView(parent), page_(new CWebPage(this)) { setPage(page_); }

bool CIEView::NavigateTo(const std::string& address) { return page_->Navigate(address); }
