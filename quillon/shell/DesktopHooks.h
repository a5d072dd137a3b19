// How the frame and its bars reach the user and the desktop: popup menus,
// modal dialogs, and pages or documents opened with the desktop's program.
// The program does these on screen; a test puts in answers of its own, so
// that every flow that asks the user runs headless.
#pragma once

#include <QDialog>
#include <QMenu>
#include <QPoint>

#include <functional>
#include <string>

#include "platform/qt/WebAddress.h"
#include "quillon/uikit/ShellOpenDocument.h"

namespace shell {

// Only http and https addresses from the server or the settings are opened
// or shown.
using platform::IsWebAddress;

struct DesktopHooks {
  // The chosen action of the menu shown at the global position, or null.
  std::function<QAction*(QMenu&, const QPoint&)> trackMenu = [](QMenu& menu, const QPoint& at) {
    return menu.exec(at);
  };
  // The dialog's result (QDialog::Accepted or Rejected).
  std::function<int(QDialog&)> runDialog = [](QDialog& dialog) { return dialog.exec(); };
  // Opens an address or a file with the desktop's program, as one argument.
  std::function<bool(const std::string&)> openDocument = [](const std::string& target) {
    return ShellOpenDocument(target) > kShellOpenFailed;
  };
};

}  // namespace shell
