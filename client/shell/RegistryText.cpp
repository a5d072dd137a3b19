/*
 * Thin wrappers over one registry key each turn a text or number into a value, or reduce a read to
 * true or false.
 */
#include "client/shell/RegistryText.h"

#include <vector>

namespace shell {

// Strictly less keeps a byte for the zero: at size 50, 49 bytes fit and 50 do not.
bool FitsFixedValue(std::string_view text, size_t size) { return text.size() < size; }

bool WriteDword(platform::RegKey& key, std::string_view name, int value) {
  return key.SetDWORDValue(name, static_cast<uint32_t>(value)) == platform::kRegSuccess;
}

platform::RegResult WriteText(platform::RegKey& key, std::string_view name, std::string_view text) {
  return key.SetValue(name, platform::RegType::String, text.data(), text.size());
}

platform::RegResult WriteFixedText(platform::RegKey& key, std::string_view name, std::string_view text,
                                   size_t size) {
  if (!FitsFixedValue(text, size)) return platform::kRegInvalidParameter;
  // Already all zero, so the bytes after the text need no separate write: a 3-byte text in 50
  // leaves 47 zeros.
  std::vector<char> bytes(size, 0);
  text.copy(bytes.data(), text.size());
  return key.SetValue(name, platform::RegType::String, bytes.data(), bytes.size());
}

bool ReadText(const platform::RegKey& key, std::string_view name, std::string& text, size_t maxBytes) {
  return key.QueryStringValue(name, text, maxBytes) == platform::kRegSuccess;
}

bool ReadDword(const platform::RegKey& key, std::string_view name, uint32_t& value) {
  return key.QueryDWORDValue(name, value) == platform::kRegSuccess;
}

}  // namespace shell
