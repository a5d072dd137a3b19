// The protected-account option of the trading login, kept in client.ini of
// the program folder, section [配置]: 保护账号 ("是"/"否"), and the preset
// 账号 (at most 19 characters) with its 账号类型 (login mode 0..5, other
// values 0). With the option on the account shows masked.
#pragma once

#include <string>

#include "client/shell/ClientSettings.h"

inline constexpr char kClientIniName[] = "client.ini";

struct ProtectedAccount {
  bool protect = false;
  std::string account;
  int loginMode = 0;
};

ProtectedAccount LoadProtectedAccount(const std::string& programFolder);
[[nodiscard]] bool SaveProtectedFlag(const std::string& programFolder, bool protect);

// After a successful login with "记住账号": adds the account as a new preset
// account and makes it current, unless one has the same text and mode.
// True when it was added.
bool RememberAccount(shell::UserAccounts& accounts, const std::string& account, int loginMode);
