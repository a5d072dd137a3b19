#include "platform/RegistryKeys.h"

#include <algorithm>

#include "platform/Ascii.h"

namespace platform {
namespace {

struct PasswordValue {
  const char* key;
  const char* name;
  bool numbered;  // the name followed by the entry's number
};

// Every password value of the suite and where it is read: the key
// container's password and the token PIN (the trading login), the PIN a
// new token gets (the token library), the quote sites' default and own
// passwords (both programs), the proxies' passwords and the information
// login's.
constexpr PasswordValue kPasswordValues[] = {
    {kTradeLoginKey, "KeyPassword", false},    {kTradeLoginKey, "TokenPIN", false},
    {kTokenKey, "DefaultPIN", false},          {kQuoteSiteKey, "DefaultPassword", false},
    {kVipQuoteSiteKey, "DefaultPassword", false}, {kQuoteSiteKey, "Password", true},
    {kVipQuoteSiteKey, "Password", true},      {kQuoteProxyKey, "PassWord", true},
    {kInfoLoginKey, "Password", false},        {kTradeProxyKey, "SocksPwd", false},
};

bool NameMatches(const PasswordValue& value, std::string_view name) {
  const std::string_view stem(value.name);
  if (!value.numbered) return EqualsIgnoringAsciiCase(name, stem);
  if (name.size() <= stem.size() || !EqualsIgnoringAsciiCase(name.substr(0, stem.size()), stem)) return false;
  const std::string_view number = name.substr(stem.size());
  return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

constexpr std::string_view kSettingsTrees[] = {kFirmKey, kHollisKey};

}  // namespace

bool IsPasswordValue(std::string_view key, std::string_view name) {
  return std::any_of(std::begin(kPasswordValues), std::end(kPasswordValues), [&](const PasswordValue& value) {
    return EqualsIgnoringAsciiCase(key, value.key) && NameMatches(value, name);
  });
}

bool IsProgramSettingsKey(std::string_view key) {
  return std::any_of(std::begin(kSettingsTrees), std::end(kSettingsTrees), [&](std::string_view tree) {
    return StartsWithIgnoringAsciiCase(key, tree) && (key.size() == tree.size() || key[tree.size()] == '\\');
  });
}

}  // namespace platform
