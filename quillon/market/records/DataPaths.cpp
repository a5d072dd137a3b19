/*
 * Turns market numbers, stock keys, periods and server file names into path strings, without
 * touching the disk. Paths grow from the program folder through Join, one part at a time. Stock
 * files all pass through StockFilePath, which checks the code first, and server names pass through
 * ServerFileRelativePath; both report a refusal that ends as an empty path. The two tables hold
 * the folder names that depend on a period or an information kind, and the K-line table also feeds
 * the list of folders to create.
 */
#include "quillon/market/records/DataPaths.h"

#include "platform/Ascii.h"
#include "quillon/market/records/TradingCalendar.h"

#include <cstdio>

namespace {

// Folder and extension of the K-line files of each period.
struct KLineFolder {
  int period;
  std::string_view folder;
  // Held without the dot, which KLineFilePath puts in front. The minute periods need both names,
  // as "min5" is the folder and "5" the extension.
  std::string_view extension;
};
// A period missing from this table has no file: KLineFilePath returns an empty path for it. A row
// added here also adds its folder to MarketFolderSet.
constexpr KLineFolder kKLineFolders[] = {
    {kPeriodDay, "day", "day"},       {kPeriodWeek, "wek", "wek"},        {kPeriodMonth, "mon", "mon"},
    {kPeriodMin1, "min1", "1"},       {kPeriodMin5, "min5", "5"},         {kPeriodMin15, "min15", "15"},
    {kPeriodMin30, "min30", "30"},    {kPeriodMin60, "min60", "60"},      {kPeriodMin120, "min120", "120"},
};

// Information kinds 0 to 5: the folder inside Data/NN (kinds 0, 1, 3, 4) or
// the base name inside Data/Info (kinds 2 and 5), whether a vendor folder
// sits between the folder and the code, and the base name in the folder
// of a key of the whole market (only the exchange's announcements, kind 4,
// are asked so).
struct InfoKind {
  std::string_view marketFolder;
  // When this is set it decides the path alone, and the other fields of the row are not looked at.
  std::string_view infoBase;
  bool byVendor;
  std::string_view marketKeyBase;
};
// The position in the table is the kind number, so rows must not be reordered or removed from the
// middle.
constexpr InfoKind kInfoKinds[] = {
    {kRealtimeInfoFolderName, {}, true, {}},
    {kHistoryInfoFolderName, {}, true, {}},
    {{}, "todaynt", false, {}},
    {kBaseInfoFolderName, {}, true, {}},
    {kTradeInfoFolderName, {}, false, kMarketNoticeBaseName},
    {{}, "jjtz", false, {}},
};

// Written as plain ranges so that the result does not depend on the locale and bytes above 0x7F
// are refused whether char is signed or not.
bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Always adds one slash and does not look for one at the end of path, so folders are passed
// without a trailing slash.
std::string Join(std::string path, std::string_view name) {
  path.push_back('/');
  path.append(name);
  return path;
}

// P/Data/NN/<folder>/CODE<extension>, or empty for an unsafe code.
std::string StockFilePath(const std::string& programFolder, const StockKey& stock, std::string_view folder,
                          std::string_view extension) {
  if (!IsSafeStockCode(stock.code)) return {};
  // The code has no terminating NUL, so its length is given. The check above has already ruled out
  // NUL padding inside the six bytes.
  std::string name(stock.code, sizeof(stock.code));
  name.append(extension);
  return Join(Join(MarketFolderPath(programFolder, stock.market), folder), name);
}

// A key of a whole market: its class and code are all zero.
bool IsMarketKey(const StockKey& stock) {
  StockKey market{};
  market.market = stock.market;
  return StockKey::IsEqual(stock, market);
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (const char c : name) {
    // The cast matters where char is signed: a byte such as 0xC9 of a Chinese name would be
    // negative there, count as below 0x20 and be refused.
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

// Two digits are a minimum, not a limit: 7 gives "07" and 123 gives "123". The buffer holds any
// 32-bit int with its sign.
std::string TwoDigitName(int number) {
  char text[16];
  std::snprintf(text, sizeof(text), "%02d", number);
  return text;
}

// Reads exactly six bytes and needs no NUL. A shorter, NUL-padded code fails, and so does the zero
// code of a whole market.
bool IsSafeStockCode(const char code[6]) {
  for (int i = 0; i < 6; ++i) {
    if (!IsAsciiAlnum(code[i])) return false;
  }
  return true;
}

std::optional<std::string> ServerFileRelativePath(std::string_view name) {
  constexpr std::string_view kUpPrefix = "UP\\";
  // The size must exceed the prefix, so a bare "UP\" falls through to the plain check and is
  // refused there for its backslash. "up\LANYAO.LZH" gives "Up/LANYAO.LZH", with the folder in its
  // own spelling whatever case was sent.
  if (name.size() > kUpPrefix.size() && platform::StartsWithIgnoringAsciiCase(name, kUpPrefix)) {
    const std::string_view rest = name.substr(kUpPrefix.size());
    if (!IsPlainFileName(rest)) return std::nullopt;
    return Join(std::string(kUpFolderName), rest);
  }
  if (!IsPlainFileName(name)) return std::nullopt;
  return Join(std::string(kConfigFolderName), name);
}

std::string DataFolderPath(const std::string& programFolder) { return Join(programFolder, kDataFolderName); }

std::string InfoFolderPath(const std::string& programFolder) {
  return Join(DataFolderPath(programFolder), kInfoFolderName);
}

std::string ConfigFolderPath(const std::string& programFolder) { return Join(programFolder, kConfigFolderName); }

std::string MarketFolderPath(const std::string& programFolder, int market) {
  return Join(DataFolderPath(programFolder), TwoDigitName(market));
}

std::string MarketDataFilePath(const std::string& programFolder, int market, std::string_view name) {
  return Join(MarketFolderPath(programFolder, market), name);
}

std::string DataFilePath(const std::string& programFolder, std::string_view name) {
  return Join(DataFolderPath(programFolder), name);
}

std::string FinanceFilePath(const std::string& programFolder, int market) {
  return Join(InfoFolderPath(programFolder), TwoDigitName(market) + ".cw");
}

std::string ServerFilePath(const std::string& programFolder, std::string_view name) {
  const std::optional<std::string> relative = ServerFileRelativePath(name);
  // A refusal must not be joined, or the result would name the program folder itself.
  return relative ? Join(programFolder, *relative) : std::string();
}

std::string KLineFilePath(const std::string& programFolder, const StockKey& stock, int period) {
  for (const KLineFolder& entry : kKLineFolders) {
    if (entry.period == period) {
      return StockFilePath(programFolder, stock, entry.folder, "." + std::string(entry.extension));
    }
  }
  return {};
}

std::string CQFilePath(const std::string& programFolder, const StockKey& stock) {
  return StockFilePath(programFolder, stock, kCQFolderName, ".dat");
}

std::string CQExFilePath(const std::string& programFolder, const StockKey& stock) {
  return StockFilePath(programFolder, stock, kCQExFolderName, ".dat");
}

std::string HisMinFilePath(const std::string& programFolder, const StockKey& stock) {
  return StockFilePath(programFolder, stock, kHisMinFolderName, ".hm");
}

std::string InfoFileBasePath(const std::string& programFolder, int kind, int vendor, const StockKey& stock) {
  if (kind < 0 || kind >= static_cast<int>(std::size(kInfoKinds))) return {};
  const InfoKind& info = kInfoKinds[kind];
  // Kinds 2 and 5 are one file for all markets, so neither the vendor nor the stock code is used
  // or checked.
  if (!info.infoBase.empty()) return Join(InfoFolderPath(programFolder), info.infoBase);
  std::string folder(info.marketFolder);
  // This has to come before StockFilePath, which would refuse the zero code. A kind without a
  // market base name goes on to that refusal and returns an empty path.
  if (!info.marketKeyBase.empty() && IsMarketKey(stock)) {
    return Join(Join(MarketFolderPath(programFolder, stock.market), folder), info.marketKeyBase);
  }
  // The vendor folder goes between folder and code: kind 0 with vendor 7 gives "imrt/07".
  if (info.byVendor) folder = Join(folder, TwoDigitName(vendor));
  return StockFilePath(programFolder, stock, folder, {});
}

// Parents stand before their children, so a caller can create the folders one level at a time in
// this order. The program folder itself is not in the list.
std::vector<std::string> MarketFolderSet(const std::string& programFolder, int market) {
  const std::string marketFolder = MarketFolderPath(programFolder, market);
  std::vector<std::string> folders = {DataFolderPath(programFolder), InfoFolderPath(programFolder), marketFolder};
  for (const std::string_view name : {kRealtimeInfoFolderName, kHistoryInfoFolderName, kBaseInfoFolderName,
                                      kTradeInfoFolderName}) {
    folders.push_back(Join(marketFolder, name));
  }
  for (const KLineFolder& entry : kKLineFolders) folders.push_back(Join(marketFolder, entry.folder));
  for (const std::string_view name : {kCQFolderName, kCQExFolderName, kHisMinFolderName, kPaintFolderName}) {
    folders.push_back(Join(marketFolder, name));
  }
  return folders;
}

// These are the folders of the kinds marked byVendor in kInfoKinds; the two lists have to change
// together.
std::vector<std::string> VendorParentFolders(const std::string& programFolder, int market) {
  const std::string marketFolder = MarketFolderPath(programFolder, market);
  return {Join(marketFolder, kRealtimeInfoFolderName), Join(marketFolder, kHistoryInfoFolderName),
          Join(marketFolder, kBaseInfoFolderName)};
}
