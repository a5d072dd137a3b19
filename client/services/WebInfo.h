// The web information pages ("岚曜资讯" and "在线服务"): a page of the firm's
// web site in a web control, reached by posting the customer's
// identification to the firm's web entry, with reload, back and forward
// buttons above it. Each page is an instance for one of the firm's pages;
// it opens it once when made, and again on reload.
#pragma once

#include "client/queries/RequestPage.h"
#include "client/shell/FirmPages.h"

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

  CWebInfo(CPageServices& owner, shell::FirmPage page, QWidget* parent);

  // Posts the customer's form to the web entry for this page's firm page;
  // nothing without the firm's web server.
  bool OpenWebPage();
  CRiskFormCtrl* Html() const { return html_; }
  // The text shown in place of the page, when one is shown.
  const QLabel& Notice() const { return *notice_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CImageButton* MakeButton(int id, int icon, int x);

  shell::FirmPage page_;
  CRiskFormCtrl* html_ = nullptr;
  QLabel* notice_ = nullptr;
};

}  // namespace services
