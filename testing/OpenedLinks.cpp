/*
 * Makes the object the QDesktopServices handler for a fixed list of schemes while it lives;
 * constructor and destructor share the list, so each scheme is released.
 */
#include "testing/OpenedLinks.h"

#include <QDesktopServices>

namespace hollis::test {
namespace {

const QStringList& Schemes() {
  static const QStringList schemes = {"file", "javascript", "http", "https", "mailto", "data"};
  return schemes;
}

}  // namespace

OpenedLinks::OpenedLinks() {
  for (const QString& scheme : Schemes()) QDesktopServices::setUrlHandler(scheme, this, "Open");
}

OpenedLinks::~OpenedLinks() {
  for (const QString& scheme : Schemes()) QDesktopServices::unsetUrlHandler(scheme);
}

}  // namespace hollis::test
