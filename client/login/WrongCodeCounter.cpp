/*
 * Judges a typed code and counts the misses; an empty entry uses up no attempt.
 */
#include "client/login/WrongCodeCounter.h"

WrongCodeCounter::Result WrongCodeCounter::Check(std::string_view typed, const VerificationCode& code) {
  if (typed.empty()) return Result::Empty;
  if (code.Matches(typed)) return Result::Right;
  ++count_;
  return count_ >= kMostWrongCodes ? Result::TooMany : Result::Wrong;
}
