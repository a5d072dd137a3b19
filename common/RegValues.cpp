/*
 * Reads turn a failed query into 0 or an empty text, so callers get no error code. Passwords go
 * through the same text read, then hexadecimal decoding and unprotection; a text that fails either
 * step counts as plain and is written back through the protecting writer.
 */
#include "common/RegValues.h"

#include "platform/Trace.h"

#include "platform/Ascii.h"
#include "platform/DataProtection.h"

std::string RegValueName(std::string_view prefix, int index) {
  return std::string(prefix) + std::to_string(index);
}

uint32_t RegKeyGetDword(const platform::RegKey& key, std::string_view name) {
  uint32_t value = 0;
  return key.QueryDWORDValue(name, value) == platform::kRegSuccess ? value : 0;
}

std::string RegKeyGetString(const platform::RegKey& key, std::string_view name) {
  std::string text;
  return key.QueryStringValue(name, text) == platform::kRegSuccess ? text : std::string();
}

std::string RegKeyGetPassword(platform::RegKey& key, std::string_view name) {
  std::string stored = RegKeyGetString(key, name);
  // Without this return a missing password would be written back as a protected empty one.
  if (stored.empty()) return stored;
  // A plain password made only of hexadecimal digits decodes here too; it is told apart by failing
  // to unprotect.
  if (const auto blob = platform::HexToBytes(stored)) {
    if (auto plain = platform::UnprotectData(*blob)) return *plain;
  }
  // Rewritten protected. A store that cannot take it now keeps the plain
  // text until a later read tries again; the password works either way.
  if (!RegKeySetPassword(key, name, stored)) platform::Trace("cannot protect the stored password %s", std::string(name).c_str());
  return stored;
}

bool RegKeySetPassword(platform::RegKey& key, std::string_view name, std::string_view password) {
  const auto blob = platform::ProtectData(password);
  return blob && key.SetStringValue(name, platform::BytesToHex(*blob)) == platform::kRegSuccess;
}
