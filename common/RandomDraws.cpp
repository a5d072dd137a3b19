/*
 * Four random bytes at a time become one evenly spread number, and the digit shuffle takes its
 * swap positions from such draws.
 */
#include "common/RandomDraws.h"

#include <cstring>
#include <numeric>
#include <span>
#include <utility>

#include "common/CryptRandom.h"

uint32_t RandomBelow(uint32_t bound) {
  // With bound 10 the limit is 4294967290, so each result stands for exactly 429496729 accepted
  // values.
  if (bound <= 1) return 0;
  // Values at or above the last whole multiple of bound are drawn again.
  const uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
  for (;;) {
    uint8_t bytes[4];
    if (RandomBytes(std::span<uint8_t>(bytes)) != 0) return 0;
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    if (value < limit) return value % bound;
  }
}

std::array<int, 10> ShuffledDigits() {
  std::array<int, 10> digits;
  std::iota(digits.begin(), digits.end(), 0);
  // i + 1 lets a digit stay where it is. If the source fails, each swap is with position 0, which
  // still leaves every digit present once.
  for (uint32_t i = digits.size() - 1; i > 0; --i) std::swap(digits[i], digits[RandomBelow(i + 1)]);
  return digits;
}
