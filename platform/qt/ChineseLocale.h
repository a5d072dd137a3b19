// The programs speak Chinese: dates, numbers and Qt's own dialogs (file,
// print, colour, the standard buttons) follow the Chinese locale of
// mainland China, whatever the desktop's language.
#pragma once

#include <QCoreApplication>

class QFileDialog;

namespace platform {

// Makes zh_CN the default locale (as platform::Application does) and
// installs Qt's own Chinese translations from Qt's translations folder.
// The programs call it once, after the application object is made; false
// when the translations are not installed (the locale is set all the same).
bool UseChineseLocale(QCoreApplication& application);

// Qt's file dialog writes the modified times of its files in the
// desktop's locale, not in the default one: this dialog writes them in the
// default locale, as every other date of the program. It stays Qt's own
// dialog, whose texts the translations turn Chinese, rather than the
// desktop's, which would speak the desktop's language.
void UseDefaultLocaleDates(QFileDialog& dialog);

}  // namespace platform
