// What start-up reads before the main frame exists: the command-line rule,
// the VIP customer test, the information servers, the trade server, and the
// registry values the quote and information logins send.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/RegistryKeys.h"
#include "quillon/market/link/InfoSession.h"

namespace shell {

// The program runs only when its one argument is exactly "-n" or "/n".
bool CheckCommandLine(const std::vector<std::string>& arguments);

// The VIP test: the customer class CUST_CLS (HqSvr) shares a character with
// VIPSET (VIPSvr), or SPECIAL_CUST (HqSvr) with SPECIAL_CUSTSET (VIPSvr).
// Run only when ReadVipList of HqSvr is 1; otherwise every flag is clear.
struct VipFlags {
  bool classMatch = false;
  bool specialMatch = false;
  bool IsVip() const { return classMatch || specialMatch; }
};
VipFlags RunVipTest();
// Whether some character (UTF-8 sequence) of `text` occurs in `set`.
bool SharesCharacter(const std::string& text, const std::string& set);

// An information server of InfoConfig.ini, section 资讯服务器: the key is
// its name, the value host:port (or only a port).
struct InfoServerRecord {
  std::string name;
  std::string host;  // at most 31 bytes
  int32_t port = 0;
};
std::vector<InfoServerRecord> LoadInfoServers(const std::string& programFolder);

// The trade gateway of QmvTServer.ini (section QmvT, keys IP and PORT); the
// address defaults to a deployment setting, the port to 8001.
struct TradeServer {
  std::string host;
  int port = 8001;
};
inline constexpr char kDefaultTradeServerHost[] = "127.0.0.1";
TradeServer ReadTradeServer(const std::string& programFolder);

// The quote login's flags byte: 1 when LoginBroker (Software\Tavrin\Hollis\JySvr)
// reads as a number above 0, plus 2 and 4 for the VIP test's matches.
uint8_t ReadQuoteLoginFlags(const VipFlags& vip);

// The information login's account and password: UserName and Password
// under Software\Hollis\InfoLogin, set at installation; the password keeps
// its built-in value when none was written.
inline constexpr const char* kInfoLoginKey = platform::kInfoLoginKey;
InfoLoginSettings ReadInfoLoginSettings();
// The trading client's stored account (acc) and customer class (class)
// under Software\Hollis; nothing when the key cannot be opened.
std::optional<TradingClientAccount> ReadTradingClientAccount();

}  // namespace shell
