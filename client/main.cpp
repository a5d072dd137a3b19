// The trading client: the start-up of the application object, then the
// event loop of the main window.
#include <string>
#include <vector>

#include "client/ProgramWindows.h"
#include "client/shell/ClientApp.h"
#include "platform/BrowserEngine.h"
#include "platform/ProgramFolder.h"
#include "platform/qt/Application.h"
#include "platform/qt/ChineseLocale.h"
#include "platform/qt/MessageBox.h"

int main(int argc, char** argv) {
  platform::PrepareBrowserEngine();
  platform::Application qt(argc, argv);
  platform::UseChineseLocale(qt);
  platform::InstallQtMessageBoxes();
  const std::vector<std::string> args(argv + 1, argv + argc);
  CProgramWindows windows;
  CClientApp app(platform::ProgramFolder(), QCoreApplication::applicationFilePath().toStdString(), args, windows);
  windows.SetApp(&app);
  if (!app.InitInstance()) return 0;
  return qt.exec();
}
