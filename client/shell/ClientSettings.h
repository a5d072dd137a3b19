// The trading client's stored settings: the trade, interface, proxy and
// account values under Software\Tavrin\Hollis, with their defaults when a
// key or value is missing. Keys are opened per call and closed again. A
// store operation writes its values as one registry transaction, so a save
// that fails or is cut off leaves the old values whole; a load reads one
// state of the store.
//
//   JySvr1     UI, BrokerName, BrokerCode, ExchangeID, CurrentSel, CommSiteCount,
//              TransEntryCount, Name%d/Ip%d/Port%d (the user's own trade servers), Auto
//   interface  locktime, exittype, opennum, interfacepos, startfunid2, showname,
//              SoftKeyPad, DisableQmvTAuto
//   ProxySvr   ProxyType, ProxyIp, ProxyPort, SocksCheck5, SocksUser, SocksPwd (protected)
//   User1      UserCount, UserCurrentSel, Account%d, Type%d
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/session/KeyContainer.h"
#include "common/ServerList.h"
#include "platform/RegistryKeys.h"

namespace shell {

inline constexpr const char* kJySvr1Key = kLoginSettingsKey;
inline constexpr char kInterfaceKey[] = "Software\\Tavrin\\Hollis\\interface";
inline constexpr const char* kClientProxyKey = platform::kTradeProxyKey;
inline constexpr char kUserAccountsKey[] = "Software\\Tavrin\\Hollis\\User1";

// At most this many trade sites and quote sites.
inline constexpr int kMaxSites = 100;

struct TradeSettings {
  std::string brokerName;
  std::string brokerCode;
  int exchangeId = 2;   // login account kind 0..5
  int currentSel = 0;   // over the common file entries, then the user's own
};

struct InterfaceSettings {
  int lockTime = 5;      // minutes without input before the idle action; 0 never
  int exitType = 1;      // 1 back to a new login, other: lock
  int openNum = 0;       // 0: a new login closes an earlier client
  int interfacePos = 3;  // main window position 0..5
  int startFunId = 6;    // start page index 0..6
  int showName = 0;
  int softKeyPad = 0;
  int disableQmvTAuto = 0;
};

// Proxy types as stored: 0 none, 1 SOCKS4, 2 SOCKS5, 3 HTTP.
struct ProxySettings {
  int type = 0;
  std::string ip;
  int port = 0;
  int socksCheck5 = 0;  // SOCKS5 with user name and password
  std::string user;
  std::string password;
};

struct UserAccount {
  std::string account;
  int type = 0;  // 0..5
};

struct UserAccounts {
  int currentSel = 0;
  std::vector<UserAccount> accounts;
  // The load could not read the store: the list is not the stored one, and
  // saving it would replace the user's accounts.
  bool unread = false;
};

// The skin mode UI of JySvr1; 0 when missing.
int ReadUiStyle();
// False when it could not be written.
[[nodiscard]] bool WriteUiStyle(int mode);
// TransEntryCount, at most 100; 0 when missing.
int ReadTradeEntryCount();
// The trade entries of the file plus the user's own, at most 100; 0 when
// JySvr1 is missing.
int CountTradeSites(int tradeEntryCount);
// Keeps CurrentSel on the same site when the number of common trade
// entries (flag 0) changed since the last start, and records that number;
// false, with nothing written, when the store could not be written.
[[nodiscard]] bool FixTradeSiteSelection(const std::vector<TradeEntryRecord>& tradeEntries);

void LoadTradeSettings(TradeSettings& trade, InterfaceSettings& ui, int tradeEntryCount);
void LoadProxySettings(ProxySettings& proxy);
// Marks the accounts unread when the store could not be read.
void LoadUserAccounts(UserAccounts& accounts);

// The user's own trade servers (builtIn 0) of the list, the selected site
// and the race flag. Nothing is written, and false returned, when a name or
// address does not fit its 50-byte value.
[[nodiscard]] bool SaveTradeServers(const std::vector<TradeEntryRecord>& list, int currentSel, int raceFlag);
[[nodiscard]] bool SaveInterfaceSettings(const InterfaceSettings& ui);
// The password is stored protected for the current user; false, with
// nothing written, when the address, user or password does not fit.
[[nodiscard]] bool SaveProxySettings(const ProxySettings& proxy);
// False, with nothing written, for accounts whose load could not read the
// store (they would replace the stored ones), when an account does not fit
// or when the store could not be written.
[[nodiscard]] bool SaveUserAccounts(const UserAccounts& accounts);

}  // namespace shell
