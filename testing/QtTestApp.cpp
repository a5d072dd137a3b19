// Linked into the tests of Qt targets: runs them under the programs' own
// application object (figures with a point in every locale) on the
// offscreen platform, or on the one HOLLIS_TEST_PLATFORM names (the second
// run of the frame suites on a real X server). Web views render in
// software, and their engine runs without its sandbox, which refuses to
// start as root.
//
// With HOLLIS_TEST_OWN_XSERVER set, each test process starts an X server of
// its own (Xvfb): on one shared server without a window manager the windows
// of tests running side by side take each other's activation and focus.
#include "testing/TestSupport.h"

#include "platform/qt/Application.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <locale.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t xServer = 0;

void StopOwnXServer() {
  if (xServer <= 0) return;
  kill(xServer, SIGTERM);
  waitpid(xServer, nullptr, 0);
  xServer = 0;
}

// Starts Xvfb on a free display (it writes the number it took to a pipe)
// and points DISPLAY at it. The server ends with this process, also when a
// test crashes.
void StartOwnXServer() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    std::perror("pipe2");
    std::abort();
  }
  const pid_t parent = getpid();
  xServer = fork();
  if (xServer < 0) {
    std::perror("fork");
    std::abort();
  }
  if (xServer == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    fcntl(fds[1], F_SETFD, 0);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x900x24", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string display;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') display += c;
  close(fds[0]);
  if (display.empty()) {
    std::fprintf(stderr, "Xvfb did not start (is the xvfb package installed?)\n");
    StopOwnXServer();
    std::abort();
  }
  setenv("DISPLAY", (":" + display).c_str(), 1);
  std::atexit(StopOwnXServer);
}

// A run that names its locale in LC_ALL (the cases registered under the
// comma locale) runs under it or not at all: the C library would quietly
// fall back to "C", and the cases would prove nothing.
void RequireNamedLocale() {
  const char* named = std::getenv("LC_ALL");
  if (named == nullptr || *named == '\0') return;
  const locale_t found = newlocale(LC_ALL_MASK, "", nullptr);
  if (found == nullptr) {
    std::fprintf(stderr, "the locale %s that LC_ALL names is not installed (LOCPATH: %s)\n", named,
                 std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "unset");
    std::abort();
  }
  freelocale(found);
}

const bool registered = [] {
  hollis::test::SetAppFactory([](int& argc, char** argv) -> std::shared_ptr<void> {
    RequireNamedLocale();
    if (const char* platform = std::getenv("HOLLIS_TEST_PLATFORM"); platform && *platform) {
      setenv("QT_QPA_PLATFORM", platform, 1);
      if (const char* own = std::getenv("HOLLIS_TEST_OWN_XSERVER"); own && *own) StartOwnXServer();
    } else if (!std::getenv("QT_QPA_PLATFORM")) {
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 0);
    return std::make_shared<platform::Application>(argc, argv);
  });
  return true;
}();

}  // namespace
