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

// The server list file and the text the lists are loaded from.
struct ServerListFile {
  std::string path;
  std::string text;  // in the ANSI code page
  bool unwritten = false;  // the default copy could not be written, and a box said so
};

// The file's path and its text; the file is rewritten from the default
// copy when it cannot be read or fails the check. When that write fails
// (a full disk, a folder that takes no file) a message box says that the
// file could not be written, and the lists come from the default copy all
// the same.
ServerListFile PrepareServerList(const std::string& programFolder, const std::string& defaultText);

// Loads the lists from the file's text in start-up order: trade entries
// (and the selection kept on the same site), quote entries with the
// analysis program's current site appended, VIP trade entries, token
// entries, branches.
void LoadSiteLists(const std::string& text, const std::optional<AnalysisQuoteSite>& analysisSite,
                   SiteLists& lists);

}  // namespace shell
