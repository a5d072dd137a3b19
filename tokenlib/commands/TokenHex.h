// Binary values as the token library's texts carry them: two characters a
// byte, most significant nibble first; read in either case, written in
// upper case.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Ascii.h"

namespace tokenlib {

// Converts the first `count` characters of `text` into count / 2 bytes. An
// empty or odd count converts nothing and reports failure (0). Conversion
// stops at the first character that is not a hexadecimal digit, keeping the
// bytes converted before it. Returns the number of bytes converted.
inline size_t KvxHexToBytes(const char* text, uint8_t* out, size_t count) {
  if (count == 0 || count % 2 != 0) return 0;
  size_t converted = 0;
  for (size_t i = 0; i < count; i += 2, ++converted) {
    const int high = platform::HexDigitValue(text[i]);
    const int low = high < 0 ? -1 : platform::HexDigitValue(text[i + 1]);
    if (low < 0) break;
    out[converted] = uint8_t(high << 4 | low);
  }
  return converted;
}

// Writes two upper-case characters a byte and a terminating zero; `out`
// holds 2 * count + 1 characters.
inline void KvxBytesToHex(const uint8_t* bytes, size_t count, char* out) {
  platform::WriteHex(bytes, count, out, platform::HexCase::kUpper);
  out[2 * count] = '\0';
}

}  // namespace tokenlib
