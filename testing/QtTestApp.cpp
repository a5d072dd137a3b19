// Linked into the tests of Qt targets: runs them under a QApplication on
// the offscreen platform, or on the one HOLLIS_TEST_PLATFORM names (the
// second run of the frame suites on a real X server). Web views render in
// software, and their engine runs without its sandbox, which refuses to
// start as root.
#include "testing/TestSupport.h"

#include <QApplication>

#include <cstdlib>

namespace {

const bool registered = [] {
  hollis::test::SetAppFactory([](int& argc, char** argv) -> std::shared_ptr<void> {
    if (const char* platform = std::getenv("HOLLIS_TEST_PLATFORM"); platform && *platform) {
      setenv("QT_QPA_PLATFORM", platform, 1);
    } else if (!std::getenv("QT_QPA_PLATFORM")) {
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 0);
    return std::make_shared<QApplication>(argc, argv);
  });
  return true;
}();

}  // namespace
