// Typed reads and writes of single registry values that both programs'
// settings use: numbered value names, numbers and texts with defaults, and
// passwords kept protected for the current user.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Registry.h"

// "%s%d": the value name of a numbered entry (Name0, Port12).
std::string RegValueName(std::string_view prefix, int index);
// A 32-bit value of the key; 0 when it is missing or of another type.
uint32_t RegKeyGetDword(const platform::RegKey& key, std::string_view name);
// A text value of the key, whole; empty when it is missing or not a text.
std::string RegKeyGetString(const platform::RegKey& key, std::string_view name);
// A password value. Passwords are kept protected for the current user (the
// protected bytes as upper-case hexadecimal text); a value that does not
// unprotect was written in plain text by the installation or an older
// version: it is returned as it stands and rewritten protected.
std::string RegKeyGetPassword(platform::RegKey& key, std::string_view name);
// Writes the password protected; nothing is written when it cannot be
// protected, so a password never reaches the store in plain text. False
// when nothing was written.
[[nodiscard]] bool RegKeySetPassword(platform::RegKey& key, std::string_view name, std::string_view password);
