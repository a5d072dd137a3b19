// The browser of a web window: a web view on the program's web page, so it
// loads only web addresses and sends links that leave its host to the
// desktop's browser.
#pragma once

#include <QWebEngineView>

#include <string>

#include "quillon/uikit/WebPage.h"

class CIEView : public QWebEngineView {
  Q_OBJECT

 public:
  explicit CIEView(QWidget* parent = nullptr);

  // Loads the address; false, leaving the page as it was, when it is not
  // an http or https address.
  bool NavigateTo(const std::string& address);
  CWebPage& GetWebPage() const { return *page_; }

 private:
  CWebPage* page_;  // owned as a child
};
