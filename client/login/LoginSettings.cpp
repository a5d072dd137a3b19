/*
 * Builds the line texts, selection moves, proxy refusals and trade-site list that the login's
 * settings pages work with. The list loader copies the visible entries it is given and appends the
 * user's sites from the registry; the builtIn mark of an entry then decides its line prefix and
 * whether it counts as an own site.
 */
#include "client/login/LoginSettings.h"

#include <algorithm>

#include "common/AccountInput.h"
#include "client/login/LoginStore.h"
#include "platform/RegistryBatch.h"

std::string TradeServerLine(const TradeEntryRecord& entry) {
  return (entry.builtIn ? "" : "[*]") + EntryName(entry) + "(" + EntryHost(entry) + "," +
         std::to_string(entry.port) + ")";
}

std::string PresetAccountLine(const shell::UserAccount& account) {
  // A type outside the table leaves the brackets empty, as in "800100000001()".
  const char* type = account.type >= 0 && account.type < kLoginModeCount ? kLoginModeTexts[account.type] : "";
  return account.account + "(" + type + ")";
}

int SelectionAfterRemoval(int removed, int count) {
  if (count <= 0) return -1;
  return std::min(removed, count - 1);
}

const char* CheckProxy(const shell::ProxySettings& proxy) {
  if (proxy.type == 0) return nullptr;
  if (proxy.ip.empty()) return "SOCKS代理服务器IP地址不能为空!";
  if (proxy.port == 0) return "SOCKS代理服务器端口不能为0!";
  return nullptr;
}

std::vector<TradeEntryRecord> LoadTradeServerList(const std::vector<TradeEntryRecord>& tradeEntries, bool& read) {
  std::vector<TradeEntryRecord> list;
  for (TradeEntryRecord entry : tradeEntries) {
    if (entry.flag != 0) continue;
    // The mark is set on a copy; the caller's entries stay as they were.
    entry.builtIn = 1;
    list.push_back(entry);
  }
  // Taken before the count is read, so that the count and the sites come from one state of the
  // store.
  const platform::RegistrySnapshot snapshot;
  const int own = std::min(shell::ReadTradeEntryCount(), static_cast<int>(kMaxOwnTradeSites));
  for (int i = 0; i < own; ++i) {
    TradeEntryRecord site{};
    if (ReadOwnTradeSite(i, site) && site.port != 0) list.push_back(site);
  }
  read = !snapshot.Failed();
  return list;
}

size_t OwnSiteCount(const std::vector<TradeEntryRecord>& list) {
  return static_cast<size_t>(std::count_if(list.begin(), list.end(), [](const auto& e) { return e.builtIn == 0; }));
}
