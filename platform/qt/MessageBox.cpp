/*
 * Shows message-box requests as modal Qt dialogs, through a presenter that the QWidget overload
 * registers once, on its first call.
 */
#include "platform/qt/MessageBox.h"

#include <QApplication>

#include "platform/qt/MessageBoxDialog.h"

namespace platform {
namespace {

int ShowQtMessageBox(const MessageBoxRequest& request) {
  // The untyped owner must have been stored as a QWidget pointer, because static_cast checks
  // nothing.
  auto* parent = static_cast<QWidget*>(const_cast<void*>(request.owner));
  if (!parent) parent = QApplication::activeWindow();
  MessageBoxDialog box(parent, request);
  box.exec();
  return box.Answer();
}

}  // namespace

void InstallQtMessageBoxes() { SetMessageBoxPresenter(ShowQtMessageBox); }

int MessageBox(QWidget* parent, const std::string& text, const std::string& caption,
               unsigned flags) {
  static const bool installed = [] {
    InstallQtMessageBoxes();
    return true;
  }();
  (void)installed;
  return ShowMessageBox({parent, text, caption, flags});
}

}  // namespace platform
