// The digest of the trading password that the login keeps and the
// trading-password dialog compares with: each byte of the password
// combined by exclusive or with the byte of an 11-byte key at the same
// place (the key repeats for longer passwords), then MD5, written as 32
// upper-case hexadecimal characters.
#pragma once

#include <string>
#include <string_view>

namespace shell {

std::string HashPassword(std::string_view password);

}  // namespace shell
