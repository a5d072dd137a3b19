// Tessmar: run at installation to seed the registry and record the branch
// office and the sites to use. Ends with exit code 1 when the registry did
// not take what it wrote.
#include "tools/tessmar/TessmarDlg.h"

#include <string>

#include "platform/qt/Application.h"
#include "platform/qt/ChineseLocale.h"

int main(int argc, char** argv) {
  platform::Application app(argc, argv);
  platform::UseChineseLocale(app);
  std::string commandLine;
  for (int i = 1; i < argc; ++i) commandLine += std::string(i > 1 ? " " : "") + argv[i];
  CTessmarDlg dialog(tessmar::ParseTessmarMode(commandLine));
  dialog.exec();
  return dialog.Complete() ? 0 : 1;
}
