#include "client/shell/SiteLists.h"

#include "client/shell/ClientSettings.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Trace.h"
#include "platform/WholeFile.h"

namespace shell {
namespace {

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

std::string DefaultServerListText() { return platform::Utf8ToAnsi(kDefaultServerList); }

std::string PrepareServerList(const std::string& programFolder, const std::string& defaultText) {
  const std::string path = programFolder + "/" + kServerListFileName;
  std::string text;
  if (!ReadText(path, text) || !CheckServerList(text)) {
    // The check below tells the user when no list can be read.
    if (!platform::WriteFileAtomically(path, defaultText.data(), defaultText.size())) {
      platform::Trace("start: %s could not be written\n", path.c_str());
    }
  }
  if (!ReadText(path, text)) {
    platform::MessageBox("在程序的运行目录下没有找到\"服务器.dat\"文件", "提示");
  }
  return path;
}

void LoadSiteLists(const std::string& path, const std::optional<AnalysisQuoteSite>& analysisSite,
                   SiteLists& lists) {
  std::string text;
  ReadText(path, text);
  LoadEntryList(text, kTradeEntrySection, lists.tradeEntries);
  // Not stored, the same fix is made again at the next start.
  if (!FixTradeSiteSelection(lists.tradeEntries)) platform::Trace("start: the trade site selection was not stored\n");
  LoadEntryList(text, kQuoteEntrySection, lists.quoteEntries);
  if (analysisSite) {
    lists.quoteEntries.push_back(MakeTradeEntry(kAnalysisQuoteSiteName, analysisSite->address, analysisSite->port));
  }
  LoadEntryList(text, kVipTradeEntrySection, lists.vipTradeEntries);
  LoadEntryList(text, kTokenEntrySection, lists.tokenEntries);
  LoadBranchList(text, lists.tradeEntries, lists.quoteEntries, lists.branches);
}

}  // namespace shell
