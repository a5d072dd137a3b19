// The rules of the login's settings sheet that need no window: the lines
// of the two list pages, where the selection goes when a row is removed,
// the check of the proxy page, and the trade-server page's list (the
// visible entries of the server list, then the user's own sites).
#pragma once

#include <string>
#include <vector>

#include "client/shell/ClientSettings.h"
#include "common/ServerList.h"

// Most user trade sites and preset accounts the pages keep.
inline constexpr size_t kMaxOwnTradeSites = 100;
inline constexpr size_t kMaxPresetAccounts = 50;

// The start-page choices of the interface page, by stored index.
inline constexpr const char* kStartFunctionTexts[] = {"买入委托", "卖出委托", "资金证券", "委托查询",
                                                      "成交查询", "资金流水", "欢迎使用"};

// "name(host,port)"; the user's own sites start with "[*]".
std::string TradeServerLine(const TradeEntryRecord& entry);
// "account(type)".
std::string PresetAccountLine(const shell::UserAccount& account);

// The selection after row `removed` of a list went, leaving `count` rows:
// the same row, the new last row when the last went, -1 when none is left.
int SelectionAfterRemoval(int removed, int count);

// Nothing when the proxy may be stored, else the message to show: a proxy
// in use needs an address and a port.
const char* CheckProxy(const shell::ProxySettings& proxy);

// The trade-server page's list: the server list's visible entries (built
// in), then the user's own sites under JySvr1 (TransEntryCount, at most
// 100); an own site whose name, host or port cannot be read, or whose port
// is 0, is left out. `read` is false when the store could not be read: the
// user's own sites are then unknown, not none, and the list is not saved.
std::vector<TradeEntryRecord> LoadTradeServerList(const std::vector<TradeEntryRecord>& tradeEntries, bool& read);
// The count of the user's own sites in the list.
size_t OwnSiteCount(const std::vector<TradeEntryRecord>& list);
