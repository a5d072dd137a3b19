#include "quillon/uikit/WebPage.h"

#include <QCoreApplication>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "platform/BrowserEngine.h"
#include "platform/qt/WebAddress.h"
#include "quillon/uikit/ShellOpenDocument.h"

NavigationVerdict JudgeNavigation(const QUrl& target, const QString& homeHost, bool mainFrame, bool typed) {
  const bool web = platform::IsWebAddress(target);
  // The program's own loads: checked web addresses and its own text.
  if (typed) return web || target.scheme() == "data" || target.scheme() == "about" ? NavigationVerdict::kLoad : NavigationVerdict::kRefuse;
  if (!web) return NavigationVerdict::kRefuse;
  if (!mainFrame) return NavigationVerdict::kLoad;
  const bool home = !homeHost.isEmpty() && target.host().compare(homeHost, Qt::CaseInsensitive) == 0;
  return home ? NavigationVerdict::kLoad : NavigationVerdict::kOpenOutside;
}

CWebPage::CWebPage(QObject* parent) : QWebEnginePage(SharedProfile(), parent), opener_(OpenInBrowser) {
  connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
    platform::OpenWebAddress(request.requestedUrl().toString().toStdString(), opener_);
  });
  connect(this, &QWebEnginePage::renderProcessTerminated, this,
          [this](RenderProcessTerminationStatus status, int) { OnPageProcessEnded(status); });
}

bool CWebPage::Navigate(const std::string& address) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!platform::IsWebAddress(url)) return false;
  homeHost_ = url.host();
  failureShown_ = false;
  load(url);
  return true;
}

void CWebPage::ShowText(const QString& html) {
  homeHost_.clear();
  // No base address: the text gets an opaque origin and reaches no file.
  setHtml(html, QUrl());
}

void CWebPage::OnPageProcessEnded(RenderProcessTerminationStatus status) {
  // A page process that cannot even show the text would end again: the
  // text is put up once until the next load.
  if (status == NormalTerminationStatus || failureShown_) return;
  failureShown_ = true;
  ShowText(QString("<html><body><p>%1</p></body></html>").arg(QString::fromUtf8(platform::kBrowserPageFailedText)));
}

QWebEngineProfile* CWebPage::SharedProfile() {
  // A profile without a storage name keeps everything in memory.
  static QWebEngineProfile* const profile = [] {
    auto* made = new QWebEngineProfile(QCoreApplication::instance());
    made->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    return made;
  }();
  return profile;
}

bool CWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  switch (JudgeNavigation(url, homeHost_, isMainFrame, type == NavigationTypeTyped)) {
    case NavigationVerdict::kLoad: return true;
    case NavigationVerdict::kOpenOutside: platform::OpenWebAddress(url.toString().toStdString(), opener_); return false;
    case NavigationVerdict::kRefuse: return false;
  }
  return false;
}
