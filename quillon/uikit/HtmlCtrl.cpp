#include "quillon/uikit/HtmlCtrl.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimerEvent>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include "platform/Ascii.h"
#include "platform/qt/FindControl.h"

bool ParseAppCommand(std::string_view url, std::string& command) {
  constexpr std::string_view prefix = "app:";
  if (!platform::StartsWithIgnoringAsciiCase(url, prefix)) return false;
  command = url.substr(prefix.size());
  return true;
}

// Catches the "app:" links before the engine follows them.
class CHtmlCtrl::Page : public CWebPage {
 public:
  Page(CHtmlCtrl& control) : CWebPage(&control), control_(control) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    std::string command;
    if (!ParseAppCommand(url.toString().toStdString(), command)) return CWebPage::acceptNavigationRequest(url, type, isMainFrame);
    control_.OnAppCmd(command);
    return false;
  }

 private:
  CHtmlCtrl& control_;
};

// Makes "app:" a scheme the engine knows, so that its links reach the page
// as navigations (which the page then cancels) instead of being handed to
// the desktop. A request that still arrives is refused.
class AppSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  static constexpr char kScheme[] = "app";

  static void Register() {
    if (QWebEngineUrlScheme::schemeByName(kScheme).name() == kScheme) return;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
  }

  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }

  static void InstallOn(QWebEngineProfile* profile) {
    if (profile->urlSchemeHandler(kScheme)) return;
    profile->installUrlSchemeHandler(kScheme, new AppSchemeHandler(profile));
  }
};

void RegisterAppScheme() { AppSchemeHandler::Register(); }

CHtmlCtrl::CHtmlCtrl(QWidget* parent) : QWebEngineView(parent), page_(new Page(*this)) {
  setPage(page_);
  AppSchemeHandler::InstallOn(page_->profile());
  connect(this, &QWebEngineView::titleChanged, this, &CHtmlCtrl::TitleChanged);
}

bool CHtmlCtrl::CreateInParent(int id, QWidget* parent) {
  setParent(parent);
  setGeometry(QRect());
  platform::SetControlId(this, id);
  show();
  if (focusTimer_ == 0) focusTimer_ = startTimer(kFocusTimerMs);
  return focusTimer_ != 0;
}

void CHtmlCtrl::OnAppCmd(const std::string&) {}

void CHtmlCtrl::timerEvent(QTimerEvent* event) {
  if (event->timerId() != focusTimer_) {
    QWebEngineView::timerEvent(event);
    return;
  }
  // The engine's own widget holds the focus while a page is clicked.
  QWidget* browser = focusProxy();
  if (!browser || !browser->hasFocus()) return;
  QWidget* frame = window();
  auto* area = frame->findChild<QMdiArea*>();
  QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
  if (active && active->widget()) {
    active->widget()->setFocus();
  } else {
    frame->setFocus();
  }
}
