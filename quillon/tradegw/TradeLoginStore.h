// What the analysis program's trading login keeps in the registry:
//
//   Software\Tavrin\Hollis\JySvr1
//     TransEntryCount  DWORD  the user's own trade sites (at most 100 read)
//     Name%d, Ip%d     SZ     name and address of own site %d, stored whole
//     Port%d           DWORD  its port, 1 to 65535 (a site with another port
//                             is left out when reading)
//     CurrentSel       DWORD  the chosen site in the combined list
//     Auto             DWORD  1 race the sites (also when missing or any
//                             other value), 0 use the chosen site
//     BrokerName       SZ     branch name, without its terminator
//     BrokerCode, LoginBroker  SZ, 100 bytes: the branch code
//     ExchangeID       DWORD  account type of the last login (0 to 5)
//   Software\Tavrin\Hollis\User1
//     UserCount, UserCurrentSel  DWORD
//     Account%d        SZ     preset account, stored whole
//     Type%d           DWORD  its account type; above 5 reads as 0
//   Software\Hollis\HqSvr
//     CUST_CLS, SPECIAL_CUST  SZ  customer letters seen at logins
//
// The combined site list: the server list's ordinary trade entries (flag
// 0, built in), then the user's own sites in registry order.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/ServerList.h"

namespace tradegw {

inline constexpr char kTradeUserKey[] = "Software\\Tavrin\\Hollis\\User1";
inline constexpr size_t kMaxUserSites = 100;
inline constexpr size_t kMaxPresetAccounts = 50;
inline constexpr int kAccountTypeCount = 6;
// The account types, in the order of the login's type list.
inline constexpr const char* kAccountTypeNames[kAccountTypeCount] = {"资金账号", "深圳Ａ股", "上海Ａ股",
                                                                     "深圳Ｂ股", "上海Ｂ股", "岚曜通帐号"};

struct PresetAccounts {
  std::vector<std::string> texts;
  std::vector<int> types;
  int current = 0;
  // The load could not read the store: the list is not the stored one, and
  // saving it would replace the user's accounts.
  bool unread = false;
};

struct LoginSettings {
  std::string brokerName;
  std::string brokerCode;
  int exchangeId = 0;
  int currentSel = 0;
};

// The Auto value: false only for a stored 0.
bool GetTradeAutoMode();
// The combined site list; built-in sites have builtIn 1. `read`, when
// given, is set false when the store could not be read: the own sites of
// the list are then not the stored ones and must not be saved over them.
std::vector<TradeEntryRecord> LoadSites(std::span<const TradeEntryRecord> tradeEntries, bool* read = nullptr);
// The number of sites the list shows.
int GetSiteCount(std::span<const TradeEntryRecord> tradeEntries);
// Writes the own sites of the list (builtIn 0), CurrentSel and Auto. False
// at the first failing write.
[[nodiscard]] bool SaveSiteList(std::span<const TradeEntryRecord> sites, int currentSel, bool automatic);

// Marks the accounts unread when the store could not be read.
PresetAccounts LoadAccountList();
// Nothing is written, and false returned, for accounts whose load could
// not read the store.
[[nodiscard]] bool SaveAccountList(const PresetAccounts& accounts);

// Reads BrokerName, BrokerCode, ExchangeID and CurrentSel into `settings`;
// values that cannot be read keep what it held. A CurrentSel at or beyond
// siteCount becomes 0.
void LoadLoginSettings(LoginSettings& settings, int siteCount);
// Writes the login's choice and UserCurrentSel; false at the first failure.
[[nodiscard]] bool SaveLoginChoice(const LoginSettings& settings, int userCurrentSel);
// Appends the letters to CUST_CLS and SPECIAL_CUST when missing; a NUL
// class letter writes nothing at all. False when the store did not take
// the letters.
[[nodiscard]] bool AddCustomerClass(char classLetter, char specialLetter);

// The check of the site dialog: the message for the first empty field or a
// port outside 1 to 65535; nothing when the site may be stored.
std::optional<std::string> CheckSiteInput(std::string_view name, std::string_view host, std::string_view port);

// Where the current line goes after line `removed` of `oldCount` lines was
// deleted: the same line, or the new last one (0 for an empty list).
int CurrentAfterRemoval(int current, int removed, int oldCount);

}  // namespace tradegw
