// What the trading login dialog needs to open its settings sheet: one
// branch, one built-in trade entry, no proxy, and the interface settings
// the test holds.
#pragma once

#include <vector>

#include "client/login/ClientLoginDlg.h"
#include "common/ServerList.h"

namespace hollis::test {

struct LoginSheetContext {
  explicit LoginSheetContext(shell::InterfaceSettings& settings) {
    context.branches = &branches;
    context.tradeEntries = &entries;
    context.proxy = &proxy;
    context.interfaceSettings = &settings;
  }
  LoginSheetContext(const LoginSheetContext&) = delete;
  LoginSheetContext& operator=(const LoginSheetContext&) = delete;

  std::vector<BranchRecord> branches = std::vector<BranchRecord>(1);
  std::vector<TradeEntryRecord> entries = {MakeTradeEntry("built", "10.0.0.1", 7001)};
  shell::ProxySettings proxy;
  LoginContext context;
};

}  // namespace hollis::test
