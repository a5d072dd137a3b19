// Texts of the formula file keep Windows line ends ("\r\n"); the text
// edits hold "\n". The formula dialogs convert at their edges.
#pragma once

#include <QString>

#include <string>

namespace formutools {

// A stored text as an edit shows it.
QString ToEditText(const std::string& stored);
// An edit's text as it is stored.
std::string FromEditText(const QString& edited);

}  // namespace formutools
