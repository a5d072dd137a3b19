// The trading password change '9': the checks the page makes before it
// sends (every field filled, the confirmation equal to the new password
// but for letter case) and the request, which carries the present
// password in the request's password field and the confirmation's text
// as the new password at 111.
#pragma once

#include <string>

#include "common/TradeRequest.h"

namespace queries {

// The password edits take this many characters, the key pad a few more.
inline constexpr int kPasswordEditLength = 8;
inline constexpr int kPasswordPadLength = 10;

enum class PasswordField { kPresent, kNew, kConfirm };

struct PasswordCheck {
  bool ready = false;                        // the request may go out
  PasswordField focus = PasswordField::kPresent;
  std::string message;                       // for the status line, UTF-8
  bool clearNew = false;                     // empty new password and confirmation
};

// Blanks at both ends removed.
std::string TrimBlanks(const std::string& text);
// The fields as the page read and trimmed them.
PasswordCheck CheckPasswordChange(const std::string& present, const std::string& fresh, const std::string& confirm);
TradeRequest BuildPasswordChange(const std::string& fundAccount, const std::string& present, const std::string& confirm);

}  // namespace queries
