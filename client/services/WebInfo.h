// The web information pages ("岚曜资讯" and "在线服务"): a page of the firm's
// web site in a web control, reached by posting the customer's
// identification to the firm's web entry, with reload, back and forward
// buttons above it. One instance serves each page type; it opens its page
// once when made, and again on reload.
#pragma once

#include "client/queries/RequestPage.h"
#include "client/shell/PageTypes.h"

class CImageButton;
class QLabel;

namespace services {

class CRiskFormCtrl;

class CWebInfo : public CRequestPage {
 public:
  static constexpr int kReloadId = 1233;
  static constexpr int kBackId = 1234;
  static constexpr int kForwardId = 1235;
  static constexpr int kHtmlId = 1183;
  static constexpr int kButtonRowHeight = 30;

  CWebInfo(CPageServices& owner, int pageType, QWidget* parent);

  // Posts the customer's form to the web entry for the page of this
  // page's type; nothing without the firm's web server or for another type.
  bool OpenWebPage();
  CRiskFormCtrl* Html() const { return html_; }
  // The text shown in place of the page, when one is shown.
  const QLabel& Notice() const { return *notice_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CImageButton* MakeButton(int id, int icon, int x);

  int pageType_;
  CRiskFormCtrl* html_ = nullptr;
  QLabel* notice_ = nullptr;
};

}  // namespace services
