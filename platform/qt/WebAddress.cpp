/*
 * Judges an address by its parsed parts, not its text, and calls an opener only after that check
 * passes.
 */
#include "platform/qt/WebAddress.h"

namespace platform {

bool IsWebAddress(const QUrl& url) {
  return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
}

bool IsWebAddress(const std::string& address) {
  // Strict mode rejects malformed text that QUrl's default mode would try to repair.
  return IsWebAddress(QUrl(QString::fromStdString(address), QUrl::StrictMode));
}

bool OpenWebAddress(const std::string& address, const std::function<bool(const std::string&)>& opener) {
  return IsWebAddress(address) && opener && opener(address);
}

}  // namespace platform
