// The application object of every program and of every test program, so
// that the tests run under the start-up the programs have.
#pragma once

#include <QApplication>

namespace platform {

// Qt's application object takes the desktop's locale into the C library
// (all of it, as setlocale(LC_ALL, "") does): under a locale whose decimal
// mark is a comma, strtod, atof and printf would then read "10.5" as 10
// and write 3.5 as "3,50" in files, on the wire and on the screen. This one
// gives figures back their point (LC_NUMERIC "C") and keeps the rest of the
// desktop's locale, so texts stay UTF-8; Qt's own dates and numbers follow
// the Chinese locale of mainland China, whatever the desktop's language.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
};

}  // namespace platform
