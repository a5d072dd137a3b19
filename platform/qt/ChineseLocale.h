// The programs speak Chinese: dates, numbers and Qt's own dialogs (file,
// print, colour, the standard buttons) follow the Chinese locale of
// mainland China, whatever the desktop's language.
#pragma once

#include <QCoreApplication>

namespace platform {

// Makes zh_CN the default locale and installs Qt's own Chinese
// translations from Qt's translations folder. Called once, after the
// application object is made; false when the translations are not
// installed (the locale is set all the same).
bool UseChineseLocale(QCoreApplication& application);

}  // namespace platform
