// Hexadecimal text of byte strings, for tests that compare with published
// test vectors.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Ascii.h"

namespace hollis::test {

// The bytes of a whole hexadecimal text; a malformed fixture throws, so
// the test that holds it fails.
inline std::vector<uint8_t> FromHex(std::string_view hex) { return platform::HexToBytes(hex).value(); }

// Lower case, as published test vectors are written.
inline std::string ToHex(std::span<const uint8_t> bytes) {
  return platform::BytesToHex(bytes, platform::HexCase::kLower);
}

inline std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace hollis::test
