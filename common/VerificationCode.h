// The code of the verification picture and the look of its characters:
// four characters '0'..'8' (the digit 9 is never drawn), each with its own
// font height, slant, gap after it and red level, all drawn from the strong
// random source so that the code cannot be foretold.
#pragma once

#include <array>
#include <string_view>

// Ranges of a character's font height and of the gap after it, in pixels.
inline constexpr int kVerificationDigitMinHeight = 20;
inline constexpr int kVerificationDigitMaxHeight = 24;
inline constexpr int kVerificationGapMin = 1;
inline constexpr int kVerificationGapMax = 10;

struct VerificationCode {
  char code[5] = {};
  std::array<int, 4> heights{};  // 20..24 pixels
  std::array<int, 4> italics{};  // 0 or 1
  std::array<int, 4> gaps{};     // 1..10 pixels after the character
  std::array<int, 4> reds{};     // 0..254, green and blue 0

  // The typed text must be the four characters exactly.
  bool Matches(std::string_view typed) const { return typed == std::string_view(code, 4); }
};

VerificationCode NewVerificationCode();
