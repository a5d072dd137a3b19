#include "client/services/HtmlCtrl.h"

#include <QCoreApplication>
#include <QWebEngineHttpRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

#include "platform/BrowserEngine.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/WebAddress.h"

namespace services {
namespace {

// The address the program's own pages are shown under. The name can never
// resolve, so nothing is ever fetched from it; relative form addresses
// ("ToDialog") resolve against it.
const QUrl kOwnPageBase("http://program.invalid/");

bool Contains(const QString& text, const char* part) { return text.contains(QLatin1String(part), Qt::CaseInsensitive); }

// One profile for every control, keeping cookies, cache and storage in
// memory, so that nothing a page stores lands on disk.
QWebEngineProfile* SharedProfile() {
  static QWebEngineProfile* const profile = [] {
    auto* made = new QWebEngineProfile(QCoreApplication::instance());
    made->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    made->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    return made;
  }();
  return profile;
}

}  // namespace

bool IsProgramPageAddress(const QUrl& url) {
  return url.scheme() == "data" || url.host().compare(kOwnPageBase.host(), Qt::CaseInsensitive) == 0;
}

HtmlNavigation JudgeHtmlNavigation(const QUrl& target, bool ownPage, NavigationOrigin origin) {
  const QString text = target.toString();
  if (ownPage && origin == NavigationOrigin::kPage) {
    const bool form = Contains(text, CHtmlCtrl::kFormAddress);
    const bool close = Contains(text, CHtmlCtrl::kCloseAddress);
    if (form) return close ? HtmlNavigation::kFormPostAndBack : HtmlNavigation::kFormPost;
    if (close) return HtmlNavigation::kBack;
  }
  // The program's own pages are reached only by the program and the
  // history, never by a page, so a page can never pass for one of them.
  if (IsProgramPageAddress(target)) {
    return origin == NavigationOrigin::kPage ? HtmlNavigation::kRefuse : HtmlNavigation::kLoad;
  }
  return platform::IsWebAddress(target) ? HtmlNavigation::kLoad : HtmlNavigation::kRefuse;
}

class CHtmlCtrl::Page : public QWebEnginePage {
 public:
  Page(CHtmlCtrl& control) : QWebEnginePage(SharedProfile(), &control), control_(control) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    NavigationOrigin origin = NavigationOrigin::kPage;
    if (isMainFrame && control_.programLoad_) {
      origin = NavigationOrigin::kProgram;
    } else if (isMainFrame && type == NavigationTypeBackForward) {
      origin = NavigationOrigin::kHistory;
    }
    return control_.OnBeforeNavigate(url, isMainFrame, origin);
  }

 private:
  CHtmlCtrl& control_;
};

// Refuses every request to the network while remote loads are off.
class CHtmlCtrl::Blocker : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    if (!remote_ && platform::IsWebAddress(info.requestUrl())) info.block(true);
  }
  bool remote_ = true;
};

CHtmlCtrl::CHtmlCtrl(QWidget* parent) : QWebEngineView(parent), page_(new Page(*this)), blocker_(new Blocker(this)) {
  setPage(page_);
  page_->setUrlRequestInterceptor(blocker_);
  connect(page_, &QWebEnginePage::linkHovered, this, &CHtmlCtrl::OnStatusTextChange);
  connect(page_, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest&) { OnNewWindow(); });
  connect(page_, &QWebEnginePage::windowCloseRequested, this, &CHtmlCtrl::OnCloseRequested);
  connect(page_, &QWebEnginePage::renderProcessTerminated, this,
          [this](QWebEnginePage::RenderProcessTerminationStatus status, int) { OnPageProcessEnded(status); });
}

CHtmlCtrl::~CHtmlCtrl() {
  // The page goes before the interceptor it uses.
  setPage(nullptr);
  delete page_;
}

bool CHtmlCtrl::CreateFromControl(int id, QWidget* parent) {
  QWidget* placeholder = parent ? platform::FindControl(parent, id) : nullptr;
  if (!placeholder) return false;
  const QRect place(placeholder->mapTo(parent, QPoint(0, 0)), placeholder->size());
  delete placeholder;
  setParent(parent);
  setGeometry(place);
  platform::SetControlId(this, id);
  setStyleSheet("border: 1px solid gray");
  show();
  return true;
}

void CHtmlCtrl::SetScriptsEnabled(bool enabled) {
  page_->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, enabled);
}

void CHtmlCtrl::SetRemoteLoadsEnabled(bool enabled) { blocker_->remote_ = enabled; }

void CHtmlCtrl::ShowProgramPage(const std::string& html) {
  failureShown_ = false;
  ShowHtml(html);
}

void CHtmlCtrl::ShowHtml(const std::string& html) {
  programLoad_ = true;
  // The engine lets a script close only a window that a script opened; on
  // the program's own page closing the window becomes the close address.
  const std::string close = std::string("<script>window.close = function() { location.href = 'close?") +
                            kCloseAddress + "'; };</script>";
  page_->setHtml(QString::fromStdString(close + html), kOwnPageBase);
}

bool CHtmlCtrl::Navigate(const std::string& address, const std::string& postData) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!platform::IsWebAddress(url) || IsProgramPageAddress(url)) return false;
  QWebEngineHttpRequest request(url);
  if (!postData.empty()) {
    request.setMethod(QWebEngineHttpRequest::Post);
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    request.setPostData(QByteArray::fromStdString(postData));
  }
  programLoad_ = true;
  failureShown_ = false;
  page_->load(request);
  return true;
}

void CHtmlCtrl::OnFormPost(const std::string&, const std::string&) {}

bool CHtmlCtrl::OnBeforeNavigate(const QUrl& url, bool mainFrame, NavigationOrigin origin) {
  if (origin == NavigationOrigin::kProgram) programLoad_ = false;
  switch (JudgeHtmlNavigation(url, ownPage_, origin)) {
    case HtmlNavigation::kLoad:
      if (mainFrame) ownPage_ = IsProgramPageAddress(url);
      return true;
    case HtmlNavigation::kRefuse: return false;
    case HtmlNavigation::kFormPost: OnFormPost(url.toString().toStdString(), url.query(QUrl::FullyEncoded).toStdString()); return false;
    case HtmlNavigation::kBack: OnCloseRequested(); return false;
    case HtmlNavigation::kFormPostAndBack:
      OnFormPost(url.toString().toStdString(), url.query(QUrl::FullyEncoded).toStdString());
      OnCloseRequested();
      return false;
  }
  return false;
}

void CHtmlCtrl::OnStatusTextChange(const QString& text) {
  if (!text.isEmpty()) statusText_ = text.toStdString();
}

void CHtmlCtrl::OnNewWindow() {
  // No new window: the link opens here, where the mouse pointed.
  const QUrl url(QString::fromStdString(statusText_));
  if (platform::IsWebAddress(url) && !IsProgramPageAddress(url)) page_->load(url);
}

void CHtmlCtrl::OnCloseRequested() {
  if (ownPage_) page_->triggerAction(QWebEnginePage::Back);
}

void CHtmlCtrl::OnPageProcessEnded(QWebEnginePage::RenderProcessTerminationStatus status) {
  // A page process that cannot even show the text would end again: the
  // text is put up once until the next load.
  if (status == QWebEnginePage::NormalTerminationStatus || failureShown_) return;
  failureShown_ = true;
  ShowHtml(std::string("<html><body><p>") + platform::kBrowserPageFailedText + "</p></body></html>");
}

}  // namespace services
