/*
 * Turns GB2312 bytes into pinyin initials in one pass from left to right. Each step looks at a
 * byte pair: a level-1 code is placed by a search of letter bounds, a level-2 position indexes a
 * flat string of letters, and other bytes are copied as they are.
 */
#include "common/PinyinInitials.h"

#include <cstdint>

namespace {

struct LetterBound {
  char letter;
  int code;  // area x 100 + position of the letter's first character
};

constexpr LetterBound kPinyinLevel1Bounds[] = {
    {'A', 1601}, {'B', 1637}, {'C', 1833}, {'D', 2078}, {'E', 2274}, {'F', 2302}, {'G', 2433}, {'H', 2594},
    {'J', 2787}, {'K', 3106}, {'L', 3212}, {'M', 3472}, {'N', 3635}, {'O', 3722}, {'P', 3730}, {'Q', 3858},
    {'R', 4027}, {'S', 4086}, {'T', 4390}, {'W', 4558}, {'X', 4684}, {'Y', 4925}, {'Z', 5249},
};
constexpr int kLevel1First = 1601;
constexpr int kLevel1Last = 5589;

// One letter a level-2 character, indexed by (first byte - 0xD8) x 94 +
// (second byte - 0xA1).
constexpr char kPinyinLevel2Letters[] =
#include "common/PinyinLevel2Letters.inc"
    ;
constexpr int kLevel2Count = 32 * 94;
// The one extra byte is the literal's terminating null; a list with a letter too few or too many
// does not build.
static_assert(sizeof kPinyinLevel2Letters == kLevel2Count + 1);

// Walks from the highest bound down to the first one not above the code: 4600 passes X (4684) and
// stops at W (4558).
char Level1Letter(int code) {
  for (auto bound = std::rbegin(kPinyinLevel1Bounds); bound != std::rend(kPinyinLevel1Bounds); ++bound) {
    if (bound->code <= code) return bound->letter;
  }
  return kPinyinLevel1Bounds[0].letter;
}

}  // namespace

std::string GetPinyinInitials(std::string_view gb2312) {
  std::string initials;
  size_t i = 0;
  while (i < gb2312.size()) {
    const auto b1 = static_cast<uint8_t>(gb2312[i]);
    // A lead byte at the very end gets a second byte of 0 and so takes the copy branch.
    const auto b2 = i + 1 < gb2312.size() ? static_cast<uint8_t>(gb2312[i + 1]) : uint8_t{0};
    if (b1 < 0xA1 || b2 < 0xA1) {
      initials += static_cast<char>(b1);
      ++i;
      continue;
    }
    const int code = (b1 - 0xA0) * 100 + (b2 - 0xA0);
    // Negative for lead bytes below 0xD8: D7 FA gives -94 + 89 = -5, so it is copied rather than
    // looked up.
    const int pos = (b1 - 0xD8) * 94 + (b2 - 0xA1);
    if (code >= kLevel1First && code <= kLevel1Last) {
      initials += Level1Letter(code);
    } else if (pos >= 0 && pos < kLevel2Count) {
      initials += kPinyinLevel2Letters[pos];
    } else {
      initials += static_cast<char>(b1);
      initials += static_cast<char>(b2);
    }
    i += 2;
  }
  return initials;
}
