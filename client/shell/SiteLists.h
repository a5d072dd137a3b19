// The site and branch lists the login picks its servers from, built once at
// start-up from the server list file 服务器.dat of the program folder. The
// program carries a default copy of that file and writes it back when the
// file is missing or fails its check.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "client/shell/AnalysisQuoteSites.h"
#include "common/ServerList.h"

namespace shell {

struct SiteLists {
  std::vector<TradeEntryRecord> tradeEntries;
  std::vector<TradeEntryRecord> quoteEntries;  // then the analysis program's site, when there is one
  std::vector<TradeEntryRecord> vipTradeEntries;
  std::vector<TradeEntryRecord> tokenEntries;
  std::vector<BranchRecord> branches;
};

// The default copy of the server list, in the ANSI code page.
std::string DefaultServerListText();

// Returns the file's path after rewriting it from the default copy when it
// cannot be read or fails the check; when it still cannot be read a
// message box says so (the lists then stay empty).
std::string PrepareServerList(const std::string& programFolder, const std::string& defaultText);

// Loads the lists from the file in start-up order: trade entries (and the
// selection kept on the same site), quote entries with the analysis
// program's current site appended, VIP trade entries, token entries,
// branches.
void LoadSiteLists(const std::string& path, const std::optional<AnalysisQuoteSite>& analysisSite,
                   SiteLists& lists);

}  // namespace shell
