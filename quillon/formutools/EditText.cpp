/*
 * Converts formula text between the stored CR LF line ends and the single LF used in the edit.
 */
#include "quillon/formutools/EditText.h"

namespace formutools {

QString ToEditText(const std::string& stored) {
  return QString::fromStdString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::string FromEditText(const QString& edited) {
  QString text = edited;
  return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
}

}  // namespace formutools
