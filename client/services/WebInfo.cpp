/*
 * Shows one of the firm's web pages below a row of three buttons. The constructor builds the
 * buttons, a hidden notice label and the web control, then calls OpenWebPage, which posts the
 * customer's form and shows either the web control or the notice, not both. Back and forward act
 * on the control's own history, while reload goes through OpenWebPage again.
 */
#include "client/services/WebInfo.h"

#include <QLabel>
#include <QResizeEvent>
#include <QStyle>

#include "client/shell/LoginResult.h"
#include "client/services/RiskFormCtrl.h"
#include "client/shell/ImageButton.h"
#include "platform/qt/FindControl.h"

namespace services {
namespace {

constexpr int kButtonSize = 26;
constexpr int kIconSize = 16;

}  // namespace

CWebInfo::CWebInfo(CPageServices& owner, shell::FirmPage page, QWidget* parent) : CRequestPage(owner, parent), page_(page) {
  CImageButton* reload = MakeButton(kReloadId, QStyle::SP_BrowserReload, 2);
  // Each button starts one width plus a 4 pixel gap after the last: x is 2, 32 and 62.
  CImageButton* back = MakeButton(kBackId, QStyle::SP_ArrowBack, 2 + kButtonSize + 4);
  CImageButton* forward = MakeButton(kForwardId, QStyle::SP_ArrowForward, 2 + 2 * (kButtonSize + 4));
  // Shown in place of the web control when there is no page to show.
  notice_ = new QLabel(this);
  notice_->setAlignment(Qt::AlignCenter);
  notice_->setWordWrap(true);
  notice_->hide();
  auto* placeholder = new QLabel(this);
  platform::SetControlId(placeholder, kHtmlId);
  placeholder->setGeometry(0, kButtonRowHeight, 400, 300);
  html_ = new CRiskFormCtrl;
  // Without a web control the buttons stay unconnected and html_ stays null, which OpenWebPage and
  // resizeEvent both test for.
  if (!html_->CreateFromControl(kHtmlId, this)) {
    delete html_;
    html_ = nullptr;
    return;
  }
  // Reload posts the form afresh, built from the login state at the time of the click.
  connect(reload, &QPushButton::clicked, this, [this] { OpenWebPage(); });
  connect(back, &QPushButton::clicked, html_, &QWebEngineView::back);
  connect(forward, &QPushButton::clicked, html_, &QWebEngineView::forward);
  OpenWebPage();
}

CImageButton* CWebInfo::MakeButton(int id, int icon, int x) {
  auto* button = new CImageButton(this);
  platform::SetControlId(button, id);
  button->SetIcon(style()->standardIcon(QStyle::StandardPixmap(icon)).pixmap(kIconSize, kIconSize).toImage(), 0);
  button->OffsetColor(CImageButton::kBackActive, 30, false);
  button->SetColor(CImageButton::kTextActive, QColor(0, 128, 0), false);
  button->SetAlign(CImageButton::kIconLeft, false);
  button->setGeometry(x, 2, kButtonSize, kButtonSize);
  return button;
}

bool CWebInfo::OpenWebPage() {
  if (!html_) return false;
  const std::string address = shell::FirmFormAddress();
  const bool opened = !address.empty() && html_->Navigate(address, shell::FirmPageForm(page_, owner_.LoginResult().State()));
  // A page that cannot be opened says why rather than stay blank.
  notice_->setText(opened ? QString() : QString::fromStdString(shell::FirmPageProblemText()));
  notice_->setVisible(!opened);
  html_->setVisible(opened);
  return opened;
}

void CWebInfo::resizeEvent(QResizeEvent* event) {
  CRequestPage::resizeEvent(event);
  // The height is held at 0 when the page is lower than the button row: a height of 20 would
  // otherwise give -10.
  const QRect below(0, kButtonRowHeight, width(), std::max(0, height() - kButtonRowHeight));
  notice_->setGeometry(below);
  if (html_) html_->setGeometry(below);
}

}  // namespace services
