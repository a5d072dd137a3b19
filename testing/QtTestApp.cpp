// Linked into the tests of Qt targets: runs them under a QApplication on
// the offscreen platform.
#include "testing/TestSupport.h"

#include <QApplication>

#include <cstdlib>

namespace {

const bool registered = [] {
  hollis::test::SetAppFactory([](int& argc, char** argv) -> std::shared_ptr<void> {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return std::make_shared<QApplication>(argc, argv);
  });
  return true;
}();

}  // namespace
