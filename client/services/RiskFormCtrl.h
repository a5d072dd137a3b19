// The web control of the service pages and dialogs: a form of the
// program's own page sent to "ToDialog" reaches the window that holds the
// control, synchronously, as the form's field text ("item1=2&item2=1").
#pragma once

#include <string>

#include "client/services/HtmlCtrl.h"

namespace services {

class CRiskFormCtrl : public CHtmlCtrl {
  Q_OBJECT

 public:
  using CHtmlCtrl::CHtmlCtrl;

 signals:
  void FormText(const std::string& text);

 protected:
  void OnFormPost(const std::string& url, const std::string& formText) override;
};

}  // namespace services
