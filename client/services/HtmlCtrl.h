// The web control of the trading client's pages and dialogs: a browser
// view used as a child control. Navigation stays inside it (a link meant
// for a new window opens in place, at the address the mouse last showed),
// and only http and https addresses are loaded besides the program's own
// pages, whose text the program hands over and which live only in memory.
//
// A program's own page talks back in two ways: a form sent to the address
// "ToDialog" reaches OnFormPost instead of going anywhere, and closing the
// window ("javascript:window.close()") steps back one page. Both are
// honoured only while the program's own page is shown; a page of the web
// cannot reach them. Scripts and loads from the network can be switched
// off for a control. When the engine's page process ends before its time
// the control says so instead of staying blank.
#pragma once

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <string>

class QWidget;

namespace services {

// What becomes of a navigation.
enum class HtmlNavigation {
  kLoad,
  kRefuse,
  kFormPost,         // handed to OnFormPost, not loaded
  kBack,             // the close pseudo-address: back one page
  kFormPostAndBack,  // both pseudo-addresses in one
};

// How a navigation comes about.
enum class NavigationOrigin {
  kPage,         // a link, form or script of the page shown
  kProgram,      // the program's own load
  kHistory,      // back or forward to a page shown before
};

// The verdict for a navigation to `target`; `ownPage` tells whether the
// program's own page is shown.
HtmlNavigation JudgeHtmlNavigation(const QUrl& target, bool ownPage, NavigationOrigin origin);
// Whether the address is one the program's own pages are shown under.
bool IsProgramPageAddress(const QUrl& url);

class CHtmlCtrl : public QWebEngineView {
  Q_OBJECT

 public:
  // The form address a program's own page sends its forms to, and the
  // address that closes the window.
  static constexpr char kFormAddress[] = "ToDialog";
  static constexpr char kCloseAddress[] = "javascript:window.close()";
  explicit CHtmlCtrl(QWidget* parent = nullptr);
  ~CHtmlCtrl() override;

  // Takes the place of the parent's control of that id (a placeholder):
  // its rectangle in the parent, its id, visible; the placeholder goes.
  // False, and the control stays unplaced, when the parent has no such
  // control.
  bool CreateFromControl(int id, QWidget* parent);

  void SetScriptsEnabled(bool enabled);
  // Off: the page loads nothing from the network (pictures, styles,
  // frames); a navigation the page starts is still judged as above.
  void SetRemoteLoadsEnabled(bool enabled);

  // Shows a page of the program's own text (UTF-8 HTML).
  void ShowProgramPage(const std::string& html);
  // Loads a web address, with `postData` sent as a form when not empty.
  // False, and nothing loads, for anything but an http or https address.
  bool Navigate(const std::string& address, const std::string& postData = {});

  // The link the mouse showed last.
  const std::string& StatusText() const { return statusText_; }
  bool ShowsProgramPage() const { return ownPage_; }

 protected:
  // A form of the program's own page sent to "ToDialog": the address and
  // the form's fields as "name=value&name=value".
  virtual void OnFormPost(const std::string& url, const std::string& formText);

 private:
  class Page;
  class Blocker;
  friend class Page;

  bool OnBeforeNavigate(const QUrl& url, bool mainFrame, NavigationOrigin origin);
  void OnStatusTextChange(const QString& text);
  void OnNewWindow();
  void OnCloseRequested();
  void OnPageProcessEnded(QWebEnginePage::RenderProcessTerminationStatus status);
  void ShowHtml(const std::string& html);

  Page* page_;
  Blocker* blocker_;
  std::string statusText_;
  bool ownPage_ = false;
  bool programLoad_ = false;  // the next main-frame load is the program's own
  bool failureShown_ = false;  // the failure text is up: a second end is not answered again
};

}  // namespace services
