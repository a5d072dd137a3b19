// Web addresses from the server, the settings or a page: the only ones the
// programs load in their web views or hand to the desktop's browser are
// http and https addresses with a host.
#pragma once

#include <QUrl>

#include <functional>
#include <string>

namespace platform {

bool IsWebAddress(const QUrl& url);
bool IsWebAddress(const std::string& address);

// Hands a web address to `opener` (the desktop's program for it); anything
// else (a local file, a script, a mail address) is refused. False when
// refused or when the opener fails.
bool OpenWebAddress(const std::string& address, const std::function<bool(const std::string&)>& opener);

}  // namespace platform
