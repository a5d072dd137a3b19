// The verification code check of the trading login: a typed code is taken
// only when it equals the picture's four characters; wrong entries are
// counted for the life of the dialog, and the fifth ends the login.
#pragma once

#include <string_view>

#include "common/VerificationCode.h"

class WrongCodeCounter {
 public:
  static constexpr int kMostWrongCodes = 5;

  enum class Result {
    Empty,     // nothing typed: the status line asks for the code
    Right,
    Wrong,     // ask again with a new picture
    TooMany,   // the login ends
  };

  Result Check(std::string_view typed, const VerificationCode& code);
  int Count() const { return count_; }

 private:
  int count_ = 0;
};
