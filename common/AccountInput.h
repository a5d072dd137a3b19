// The account rules of the trading login: the account-type character of
// each login mode, and the form in which a typed account is sent. A short
// fund account is completed with its branch's prefix (AccountPrefixRule
// rows); shareholder codes are padded with '0'.
#pragma once

#include <string>
#include <string_view>

// Login modes in the order of the mode list: 资金账号, 深圳Ａ股, 上海Ａ股,
// 深圳Ｂ股, 上海Ｂ股.
inline constexpr int kLoginModeCount = 5;
inline constexpr const char* kLoginModeTexts[kLoginModeCount] = {"资金账号", "深圳Ａ股", "上海Ａ股", "深圳Ｂ股",
                                                                 "上海Ｂ股"};

// '0', '2', '1', '4', '3' for modes 0..4; 0 for any other mode.
char AccountTypeOfMode(int mode);

struct AccountCheck {
  bool accepted = false;
  std::string account;  // the form sent, when accepted
  std::string message;  // UTF-8 status-line text, when refused
};

// The account as typed (trimmed) in a login mode; branchCode is the selected
// branch's code, whose first four characters prefix a short fund account.
AccountCheck CheckAccountInput(int mode, std::string_view account, std::string_view branchCode);
