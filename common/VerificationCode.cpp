/*
 * Draws a new code position by position (digit, height, slant, gap), then gives each position its
 * red level in a second pass.
 */
#include "common/VerificationCode.h"

#include "common/RandomDraws.h"

VerificationCode NewVerificationCode() {
  VerificationCode result;
  // Stops before code[4], which keeps its zero from the initializer and ends the string.
  for (int i = 0; i < 4; ++i) {
    result.code[i] = static_cast<char>('0' + RandomBelow(9));
    // The + 1 makes the maximum reachable: 24 - 20 + 1 = 5 gives 0..4, so 20..24.
    result.heights[static_cast<size_t>(i)] =
        kVerificationDigitMinHeight +
        static_cast<int>(RandomBelow(kVerificationDigitMaxHeight - kVerificationDigitMinHeight + 1));
    result.italics[static_cast<size_t>(i)] = static_cast<int>(RandomBelow(2));
    result.gaps[static_cast<size_t>(i)] =
        kVerificationGapMin + static_cast<int>(RandomBelow(kVerificationGapMax - kVerificationGapMin + 1));
  }
  for (int& red : result.reds) red = static_cast<int>(RandomBelow(255));
  return result;
}
