/*
 * Start-up goes through two steps: PrepareServerList settles which text counts, the file's own or
 * the default copy, and LoadSiteLists splits that text into the lists. The second step does not
 * touch the file, so it works the same when the default could not be written.
 */
#include "client/shell/SiteLists.h"

#include "client/shell/ClientSettings.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Trace.h"
#include "platform/WholeFile.h"

namespace shell {
namespace {

// Leaves the text as it was when the file cannot be read.
bool ReadText(const std::string& path, std::string& text) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(path, bytes)) return false;
  text.assign(bytes.begin(), bytes.end());
  return true;
}

// The firm's branches and servers come with each deployment; this copy
// names the local test gateway so that a fresh installation starts.
constexpr char kDefaultServerList[] =
    "[营业部]\r\n"
    "总部营业部=1001,交易主站|交易备站,行情主站\r\n"
    "[交易入口]\r\n"
    "交易主站=127.0.0.1:8001\r\n"
    "交易备站=127.0.0.1:8002\r\n"
    "[行情入口]\r\n"
    "行情主站=127.0.0.1:7709\r\n"
    "[交易VIP入口]\r\n"
    "VIP主站=127.0.0.1:8001\r\n"
    "[ukey入口]\r\n"
    "Ukey主站=127.0.0.1:8001\r\n";

}  // namespace

// The literal is UTF-8 in the source, while the file and its readers use the ANSI code page.
std::string DefaultServerListText() { return platform::Utf8ToAnsi(kDefaultServerList); }

ServerListFile PrepareServerList(const std::string& programFolder, const std::string& defaultText) {
  ServerListFile file{programFolder + "/" + kServerListFileName, {}};
  if (ReadText(file.path, file.text) && CheckServerList(file.text)) return file;
  // Replaces either an empty text or one that failed the check, and is set before the write so
  // that a failed write still returns usable lists.
  file.text = defaultText;
  if (!platform::WriteFileAtomically(file.path, defaultText.data(), defaultText.size())) {
    platform::MessageBox(platform::UnwrittenFileText(file.path), "提示", platform::MB_ICONWARNING);
    file.unwritten = true;
  }
  return file;
}

void LoadSiteLists(const std::string& text, const std::optional<AnalysisQuoteSite>& analysisSite,
                   SiteLists& lists) {
  LoadEntryList(text, kTradeEntrySection, lists.tradeEntries);
  // Not stored, the same fix is made again at the next start.
  if (!FixTradeSiteSelection(lists.tradeEntries)) platform::Trace("start: the trade site selection was not stored\n");
  LoadEntryList(text, kQuoteEntrySection, lists.quoteEntries);
  // Has to come before the branches are loaded, because they are given the quote list and can
  // refer to this last entry.
  if (analysisSite) {
    lists.quoteEntries.push_back(MakeTradeEntry(kAnalysisQuoteSiteName, analysisSite->address, analysisSite->port));
  }
  LoadEntryList(text, kVipTradeEntrySection, lists.vipTradeEntries);
  LoadEntryList(text, kTokenEntrySection, lists.tokenEntries);
  LoadBranchList(text, lists.tradeEntries, lists.quoteEntries, lists.branches);
}

}  // namespace shell
