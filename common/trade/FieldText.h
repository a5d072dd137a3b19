// Texts written into the fixed-width fields of requests and records. A
// field holds the text's first bytes and zeros after them. Most fields
// keep a zero at their end, so a reader that stops at the first zero stops
// inside the field; codes, tags and serials whose width is their length
// may fill the field to its last byte.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace trade {

enum class FieldEnd { kZero, kFull };

// Writes `text` into the `size` bytes at `field`, cut to the room the field
// gives it, the rest zeros. True when the whole text fitted.
inline bool PutFieldText(void* field, size_t size, std::string_view text, FieldEnd end = FieldEnd::kZero) {
  if (size == 0) return text.empty();
  const size_t room = end == FieldEnd::kZero ? size - 1 : size;
  const size_t length = std::min(text.size(), room);
  auto* bytes = static_cast<char*>(field);
  if (length > 0) std::memcpy(bytes, text.data(), length);
  std::memset(bytes + length, 0, size - length);
  return length == text.size();
}

template <size_t N>
bool PutFieldText(char (&field)[N], std::string_view text, FieldEnd end = FieldEnd::kZero) {
  return PutFieldText(field, N, text, end);
}

}  // namespace trade
