#include "platform/qt/Application.h"

#include <QLocale>

#include <clocale>

namespace platform {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // The base constructor has just set the whole C locale from the
  // environment; no other thread runs yet to read it mid-change.
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

}  // namespace platform
