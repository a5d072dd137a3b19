// How the frame and its bars reach the user and the desktop: popup menus,
// modal dialogs, and pages or documents opened with the desktop's program.
// The program does these on screen; a test puts in answers of its own, so
// that every flow that asks the user runs headless.
#pragma once

#include <QDialog>
#include <QMenu>
#include <QPoint>
#include <QUrl>

#include <functional>
#include <string>

#include "platform/Process.h"

namespace shell {

// True for an http or https address with a host: the only addresses from
// the server or the settings that are opened or shown.
inline bool IsWebAddress(const std::string& address) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
}

struct DesktopHooks {
  // The chosen action of the menu shown at the global position, or null.
  std::function<QAction*(QMenu&, const QPoint&)> trackMenu = [](QMenu& menu, const QPoint& at) {
    return menu.exec(at);
  };
  // The dialog's result (QDialog::Accepted or Rejected).
  std::function<int(QDialog&)> runDialog = [](QDialog& dialog) { return dialog.exec(); };
  // Opens an address or a file with the desktop's program, as one argument.
  std::function<bool(const std::string&)> openDocument = platform::OpenDocument;
};

}  // namespace shell
