/*
 * Reads and writes the protected-account option in the program folder's INI file and adds newly
 * used accounts to the preset list in memory. RememberAccount saves nothing itself; its result
 * tells the caller whether the list changed.
 */
#include "client/login/ProtectedAccount.h"

#include <algorithm>

#include "platform/Profile.h"

namespace {

constexpr char kSection[] = "配置";
constexpr size_t kMaxAccount = 19;
constexpr int kLoginModes = 6;

std::string IniPath(const std::string& programFolder) { return programFolder + "/" + kClientIniName; }

}  // namespace

ProtectedAccount LoadProtectedAccount(const std::string& programFolder) {
  const std::string path = IniPath(programFolder);
  ProtectedAccount result;
  // Any text other than "是", a missing entry included, leaves the protection off.
  result.protect = platform::GetPrivateProfileString(kSection, "保护账号", "", path) == "是";
  result.account = platform::GetPrivateProfileString(kSection, "账号", "", path);
  // The length is counted in bytes of the std::string.
  if (result.account.size() > kMaxAccount) result.account.resize(kMaxAccount);
  const int mode = platform::GetPrivateProfileInt(kSection, "账号类型", 0, path);
  // Modes 0 to 5 are kept; 6 or -1 becomes 0.
  result.loginMode = mode >= 0 && mode < kLoginModes ? mode : 0;
  return result;
}

bool SaveProtectedFlag(const std::string& programFolder, bool protect) {
  return platform::WritePrivateProfileString(kSection, "保护账号", protect ? "是" : "否",
                                             IniPath(programFolder));
}

bool RememberAccount(shell::UserAccounts& accounts, const std::string& account, int loginMode) {
  // Text and mode must both match, so the same account under another login mode becomes a second
  // preset.
  const bool known = std::any_of(accounts.accounts.begin(), accounts.accounts.end(), [&](const auto& preset) {
    return preset.account == account && preset.type == loginMode;
  });
  if (known || account.empty()) return false;
  accounts.accounts.push_back({account, loginMode});
  accounts.currentSel = static_cast<int>(accounts.accounts.size()) - 1;
  return true;
}
