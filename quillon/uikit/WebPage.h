// The page behind every web view of the analysis program. It loads only
// http and https addresses; a link or redirect that leaves the host the
// program sent the view to, and a page that asks for a new window, go to
// the desktop's browser instead; every other address (a local file, a
// script, a mail address) is refused. All pages share one profile that
// keeps cookies, cache and storage in memory, so nothing a page stores
// lands on disk. When the engine's page process ends before its time the
// page says so instead of staying blank.
#pragma once

#include <QString>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>
#include <string>

class QWebEngineProfile;

enum class NavigationVerdict { kLoad, kOpenOutside, kRefuse };

// What becomes of a navigation to `target`. `typed` marks the program's own
// loads; `homeHost` is the host links may stay on (empty: none, as for a
// page of the program's own text).
NavigationVerdict JudgeNavigation(const QUrl& target, const QString& homeHost, bool mainFrame, bool typed);

class CWebPage : public QWebEnginePage {
  Q_OBJECT

 public:
  // Hands an address to the desktop's browser.
  using Opener = std::function<bool(const std::string&)>;

  explicit CWebPage(QObject* parent = nullptr);

  // Loads a web address and makes its host the one links may stay on;
  // anything else is refused (false) and the page stays as it was.
  bool Navigate(const std::string& address);
  // A page of the program's own text; its links open in the desktop's
  // browser, and it reaches no local file.
  void ShowText(const QString& html);
  void SetOpener(Opener opener) { opener_ = std::move(opener); }
  const QString& GetHomeHost() const { return homeHost_; }

  static QWebEngineProfile* SharedProfile();

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

 private:
  void OnPageProcessEnded(RenderProcessTerminationStatus status);

  QString homeHost_;
  Opener opener_;
  bool failureShown_ = false;  // the failure text is up: a second end is not answered again
};
