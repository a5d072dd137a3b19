// A web page inside a dialog or bar, on the program's web page (web
// addresses only; links that leave the page's host open in the desktop's
// browser). Links of the form "app:command" are the page's way of asking
// the program for something: they are handed to OnAppCmd and the page
// stays. While the page has the keyboard focus a timer gives it back to
// the program's active window, so the program's keys keep working.
#pragma once

#include <QWebEngineView>

#include <string>
#include <string_view>

#include "quillon/uikit/WebPage.h"

// The command of an "app:" address (the prefix in any case), or nothing.
bool ParseAppCommand(std::string_view url, std::string& command);

// Tells the browser engine that "app:" is a scheme of the program's own.
// The engine takes schemes only before the application object exists, so
// main() calls this first; without it the engine hands "app:" links to
// the desktop instead of to the page.
void RegisterAppScheme();

class CHtmlCtrl : public QWebEngineView {
  Q_OBJECT

 public:
  static constexpr int kFocusTimerMs = 1000;

  explicit CHtmlCtrl(QWidget* parent = nullptr);

  // Puts the control into the parent as a visible child with the id and
  // starts the focus timer.
  bool CreateInParent(int id, QWidget* parent);
  // An "app:" link; this program defines no command.
  virtual void OnAppCmd(const std::string& command);
  CWebPage& GetWebPage() const { return *page_; }

 signals:
  // The page's title changed.
  void TitleChanged(const QString& title);

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  class Page;
  CWebPage* page_;  // owned as a child
  int focusTimer_ = 0;
};
