// The per-user folder of the trading client's shared run-time objects: the
// instance sockets and the failed-login counter. It sits beside the
// registry store, mode 0700, so other users can neither reach nor plant
// anything there.
#pragma once

#include <optional>
#include <string>

namespace shell {

// The folder, created when missing; nullopt when it cannot be made or is
// not a folder of this user that only this user may enter.
std::optional<std::string> ClientStateFolder();

}  // namespace shell
