// Quillon, the analysis program. It runs only with the command line "-n"
// (or "/n"). With HOLLIS_SCREENSHOT set to a file name it saves a picture
// of its main window there once the first live quotes are shown, and ends.
// A start that fails ends with exit status 1.
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/BrowserEngine.h"
#include "platform/ProgramFolder.h"
#include "platform/qt/Application.h"
#include "platform/qt/ChineseLocale.h"
#include "platform/qt/MessageBox.h"
#include "quillon/shell/MainFrame.h"
#include "quillon/shell/VrelApp.h"
#include "quillon/uikit/HtmlCtrl.h"

namespace {

constexpr int kScreenshotTimeoutMs = 60000;

// Saves the main window once its first quotes are painted, then quits; a
// run that shows no quotes in time ends with an error.
void TakeScreenshotWhenQuoted(shell::CMainFrame& frame, const QString& path, int& exitCode) {
  QObject::connect(&frame, &shell::CMainFrame::QuotesShown, &frame, [&frame, path, &exitCode] {
    QTimer::singleShot(0, &frame, [&frame, path, &exitCode] {
      exitCode = frame.grab().save(path) ? 0 : 1;
      if (exitCode != 0) std::fprintf(stderr, "Quillon: cannot save %s\n", path.toLocal8Bit().constData());
      frame.close();
      QApplication::quit();
    });
  });
  QTimer::singleShot(kScreenshotTimeoutMs, &frame, [&exitCode] {
    std::fprintf(stderr, "Quillon: no quotes were shown within %d s\n", kScreenshotTimeoutMs / 1000);
    exitCode = 1;
    QApplication::quit();
  });
}

}  // namespace

int main(int argc, char** argv) {
  platform::PrepareBrowserEngine();
  RegisterAppScheme();
  platform::Application application(argc, argv);
  platform::UseChineseLocale(application);
  // On the offscreen platform nobody could answer a box: without a
  // presenter each box is traced and answered with its default button.
  if (const char* qpa = std::getenv("QT_QPA_PLATFORM"); !qpa || std::string(qpa) != "offscreen")
    platform::InstallQtMessageBoxes();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  shell::BuiltInResources resources;
  shell::CVrelApp app(platform::ProgramFolder(), QCoreApplication::applicationFilePath().toStdString(), resources);
  if (!app.InitInstance(arguments)) return app.StartFailed() ? 1 : 0;
  int exitCode = 0;
  if (const char* screenshot = std::getenv("HOLLIS_SCREENSHOT"); screenshot && *screenshot) {
    TakeScreenshotWhenQuoted(*app.GetMainFrame(), QString::fromLocal8Bit(screenshot), exitCode);
  }
  QApplication::setQuitOnLastWindowClosed(true);
  const int result = QApplication::exec();
  app.ExitInstance();
  return exitCode != 0 ? exitCode : result;
}
