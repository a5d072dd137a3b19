/*
 * Moves the settings structs to and from values under the current user's registry keys. The Load
 * functions hold a snapshot while they read, fall back to defaults for missing values and bring
 * several out-of-range ones back to 0. The Save functions check fixed-width texts first and then
 * write inside WriteAsOne, whose callback returns false to give up the whole set. A trade site
 * index counts the file's entries first and the user's own servers after them, so the stored
 * selection means something only together with those counts.
 */
#include "client/shell/ClientSettings.h"

#include <cstring>

#include "client/shell/RegistryText.h"
#include "common/RegValues.h"
#include "platform/Registry.h"
#include "platform/RegistryBatch.h"

namespace shell {
namespace {

using platform::kRegSuccess;
using platform::RegKey;
using platform::RegRoot;

constexpr size_t kBrokerTextBytes = 100;
constexpr uint32_t kLargestExchangeId = 5;
constexpr uint32_t kLargestProxyType = 3;

bool OpenKey(RegKey& key, const char* path) { return key.Open(RegRoot::CurrentUser, path) == kRegSuccess; }
bool CreateKey(RegKey& key, const char* path) { return key.Create(RegRoot::CurrentUser, path) == kRegSuccess; }

// Replaces value with the stored number when there is one.
void ReadInto(const RegKey& key, std::string_view name, int& value) {
  // A missing value leaves the caller's default standing, where RegKeyGetDword would give 0.
  uint32_t stored = 0;
  if (ReadDword(key, name, stored)) value = static_cast<int>(stored);
}

// The terminator has to fit too, so with 50-byte values the longest text that passes has 49 bytes.
bool FitsEntry(const TradeEntryRecord& entry) {
  return FitsFixedValue(EntryName(entry)) && FitsFixedValue(EntryHost(entry));
}

}  // namespace

int ReadUiStyle() {
  RegKey key;
  return OpenKey(key, kJySvr1Key) ? static_cast<int>(RegKeyGetDword(key, "UI")) : 0;
}

bool WriteUiStyle(int mode) {
  RegKey key;
  return CreateKey(key, kJySvr1Key) && WriteDword(key, "UI", mode);
}

int ReadTradeEntryCount() {
  RegKey key;
  if (!OpenKey(key, kJySvr1Key)) return 0;
  // The limit is applied to the unsigned number, before the cast, so a huge stored count ends at
  // 100 and not below zero.
  return static_cast<int>(std::min<uint32_t>(RegKeyGetDword(key, "TransEntryCount"), kMaxSites));
}

int CountTradeSites(int tradeEntryCount) {
  RegKey key;
  if (!OpenKey(key, kJySvr1Key)) return 0;
  // The own count is capped before the sum and the sum once more: 3 file entries and 2 own servers
  // give 5, 60 and 60 give 100.
  return std::min(tradeEntryCount + ReadTradeEntryCount(), kMaxSites);
}

bool FixTradeSiteSelection(const std::vector<TradeEntryRecord>& tradeEntries) {
  int common = 0;
  // Entries with another flag are left out here but still count in tradeEntries.size(), so the
  // upper bound below can exceed common plus own.
  for (const TradeEntryRecord& entry : tradeEntries) common += entry.flag == 0 ? 1 : 0;
  // The moved selection and the count it was moved for are stored together:
  // a selection moved without its count would be moved again at the next
  // start.
  return platform::WriteAsOne([&] {
    RegKey key;
    if (!OpenKey(key, kJySvr1Key)) return false;
    uint32_t previous = 0;
    uint32_t selected = 0;
    // With either value missing there is nothing to move, but the count is still recorded below as
    // the base for the next start.
    if (ReadDword(key, "CommSiteCount", previous) && ReadDword(key, "CurrentSel", selected)) {
      const int own = static_cast<int>(RegKeyGetDword(key, "TransEntryCount"));
      // The selection shifts by the change in the common count: 11 stored at 10 common entries
      // becomes 13 at 12, while 1 stored at 12 gives -1 at 10 and falls back to 0.
      const int moved = static_cast<int>(selected) + common - static_cast<int>(previous);
      const int fixed = moved < 0 || moved >= static_cast<int>(tradeEntries.size()) + own ? 0 : moved;
      if (fixed != static_cast<int>(selected) && !WriteDword(key, "CurrentSel", fixed)) return false;
    }
    return WriteDword(key, "CommSiteCount", common);
  });
}

void LoadTradeSettings(TradeSettings& trade, InterfaceSettings& ui, int tradeEntryCount) {
  // Lives until the function returns, so both keys and the count that CountTradeSites reads again
  // come from one state of the store.
  const platform::RegistrySnapshot snapshot;
  RegKey key;
  if (OpenKey(key, kJySvr1Key)) {
    ReadText(key, "BrokerName", trade.brokerName, kBrokerTextBytes);
    ReadText(key, "BrokerCode", trade.brokerCode, kBrokerTextBytes);
    uint32_t value = 0;
    if (ReadDword(key, "ExchangeID", value)) trade.exchangeId = value > kLargestExchangeId ? 0 : static_cast<int>(value);
    if (ReadDword(key, "CurrentSel", value)) {
      // The file's entries are not in the registry, so the bound needs the caller's count: with 3
      // of them and 2 own servers, 4 is the last valid index.
      trade.currentSel = static_cast<int>(value) >= CountTradeSites(tradeEntryCount) ? 0 : static_cast<int>(value);
    }
  }
  RegKey options;
  // Without the interface key the ui fields keep what the caller passed in, and the trade values
  // read above still stand.
  if (!OpenKey(options, kInterfaceKey)) return;
  ReadInto(options, "locktime", ui.lockTime);
  ReadInto(options, "opennum", ui.openNum);
  ReadInto(options, "interfacepos", ui.interfacePos);
  ReadInto(options, "startfunid2", ui.startFunId);
  ReadInto(options, "showname", ui.showName);
  ReadInto(options, "exittype", ui.exitType);
  uint32_t softKeyPad = 0;
  if (ReadDword(options, "SoftKeyPad", softKeyPad)) ui.softKeyPad = softKeyPad ? 1 : 0;
  ui.disableQmvTAuto = static_cast<int>(RegKeyGetDword(options, "DisableQmvTAuto"));
}

void LoadProxySettings(ProxySettings& proxy) {
  // Reset first, so that a missing key gives the defaults and not what an earlier load left in the
  // struct.
  proxy = ProxySettings{};
  const platform::RegistrySnapshot snapshot;
  RegKey key;
  if (!OpenKey(key, kClientProxyKey)) return;
  const uint32_t type = RegKeyGetDword(key, "ProxyType");
  proxy.type = type > kLargestProxyType ? 0 : static_cast<int>(type);
  ReadText(key, "ProxyIp", proxy.ip, kFixedTextSize);
  proxy.port = static_cast<int>(RegKeyGetDword(key, "ProxyPort"));
  proxy.socksCheck5 = RegKeyGetDword(key, "SocksCheck5") == 1 ? 1 : 0;
  ReadText(key, "SocksUser", proxy.user, kFixedTextSize);
  // A password still stored as plain text is returned as well, and the store then gets its
  // protected form.
  proxy.password = RegKeyGetPassword(key, "SocksPwd");
}

void LoadUserAccounts(UserAccounts& accounts) {
  accounts = UserAccounts{};
  const platform::RegistrySnapshot snapshot;
  RegKey key;
  if (!OpenKey(key, kUserAccountsKey)) {
    // Opening fails for a missing key as well as for an unreadable store; only the second sets
    // unread, so a user without any accounts yet can still save some.
    accounts.unread = snapshot.Failed();
    return;
  }
  const int count = static_cast<int>(std::min<uint32_t>(RegKeyGetDword(key, "UserCount"), kMaxSites));
  accounts.currentSel = static_cast<int>(RegKeyGetDword(key, "UserCurrentSel"));
  // An entry lacking its account or type is skipped without leaving a gap: if number 1 is
  // incomplete, Account2 lands at index 1.
  for (int i = 0; i < count; ++i) {
    UserAccount account;
    uint32_t type = 0;
    if (!ReadText(key, RegValueName("Account", i), account.account, kFixedTextSize) ||
        !ReadDword(key, RegValueName("Type", i), type)) {
      continue;
    }
    account.type = type > kLargestExchangeId ? 0 : static_cast<int>(type);
    accounts.accounts.push_back(account);
  }
  // Asked again after the last read, because a failure part way leaves a short list that a later
  // save would store over the full one.
  accounts.unread = snapshot.Failed();
}

bool SaveTradeServers(const std::vector<TradeEntryRecord>& list, int currentSel, int raceFlag) {
  // This pass runs before the transaction: an overlong text refuses the save with the store
  // untouched, and the count is ready for TransEntryCount.
  int own = 0;
  for (const TradeEntryRecord& entry : list) {
    if (entry.builtIn) continue;
    if (!FitsEntry(entry)) return false;
    ++own;
  }
  return platform::WriteAsOne([&] {
    RegKey key;
    if (!CreateKey(key, kJySvr1Key) || !WriteDword(key, "TransEntryCount", own) ||
        !WriteDword(key, "CurrentSel", currentSel) || !WriteDword(key, "Auto", raceFlag)) {
      return false;
    }
    int number = 0;
    for (const TradeEntryRecord& entry : list) {
      if (entry.builtIn) continue;
      if (WriteFixedText(key, RegValueName("Name", number), EntryName(entry)) != kRegSuccess ||
          WriteFixedText(key, RegValueName("Ip", number), EntryHost(entry)) != kRegSuccess ||
          !WriteDword(key, RegValueName("Port", number), entry.port)) {
        return false;
      }
      // Only written servers advance the number: one built-in entry followed by one own server
      // stores the latter as Name0, Ip0 and Port0.
      ++number;
    }
    return true;
  });
}

bool SaveInterfaceSettings(const InterfaceSettings& ui) {
  return platform::WriteAsOne([&] {
    RegKey key;
    // The chain stops at the first value that fails, and its false drops the values already
    // written in this block.
    return CreateKey(key, kInterfaceKey) && WriteDword(key, "locktime", ui.lockTime) &&
           WriteDword(key, "exittype", ui.exitType) && WriteDword(key, "opennum", ui.openNum) &&
           WriteDword(key, "interfacepos", ui.interfacePos) && WriteDword(key, "startfunid2", ui.startFunId) &&
           WriteDword(key, "showname", ui.showName) && WriteDword(key, "SoftKeyPad", ui.softKeyPad) &&
           WriteDword(key, "DisableQmvTAuto", ui.disableQmvTAuto);
  });
}

bool SaveProxySettings(const ProxySettings& proxy) {
  if (!FitsFixedValue(proxy.ip) || !FitsFixedValue(proxy.user) || !FitsFixedValue(proxy.password)) return false;
  return platform::WriteAsOne([&] {
    RegKey key;
    return CreateKey(key, kClientProxyKey) && WriteDword(key, "ProxyType", proxy.type) &&
           WriteFixedText(key, "ProxyIp", proxy.ip) == kRegSuccess && WriteDword(key, "ProxyPort", proxy.port) &&
           WriteDword(key, "SocksCheck5", proxy.socksCheck5) &&
           WriteFixedText(key, "SocksUser", proxy.user) == kRegSuccess &&
           RegKeySetPassword(key, "SocksPwd", proxy.password);
  });
}

bool SaveUserAccounts(const UserAccounts& accounts) {
  if (accounts.unread) return false;
  for (const UserAccount& account : accounts.accounts) {
    if (!FitsFixedValue(account.account)) return false;
  }
  return platform::WriteAsOne([&] {
    RegKey key;
    if (!CreateKey(key, kUserAccountsKey) ||
        !WriteDword(key, "UserCount", static_cast<int>(accounts.accounts.size())) ||
        !WriteDword(key, "UserCurrentSel", accounts.currentSel)) {
      return false;
    }
    // Accounts are numbered from 0 in list order, so gaps left by entries skipped at the load
    // close up here.
    for (size_t i = 0; i < accounts.accounts.size(); ++i) {
      const int number = static_cast<int>(i);
      if (WriteFixedText(key, RegValueName("Account", number), accounts.accounts[i].account) != kRegSuccess ||
          !WriteDword(key, RegValueName("Type", number), accounts.accounts[i].type)) {
        return false;
      }
    }
    return true;
  });
}

}  // namespace shell
