// Acts on the modal dialog of a class once it is up; any other modal
// window is closed instead, so that a test fails rather than hangs.
#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

namespace jysim::test {

template <typename Dialog>
void WhenModal(std::function<void(Dialog&)> act) {
  QTimer::singleShot(0, [act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = dynamic_cast<Dialog*>(modal)) {
      act(*dialog);
    } else if (modal) {
      modal->close();
    }
  });
}

}  // namespace jysim::test
