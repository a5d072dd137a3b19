// Folder layout of the market data files under the program folder P:
//
//   P/Data/login.dat  IMVendor.dat  IMUserDef.dat
//   P/Data/Info/NN.cw  todaynt.idx/.txt  jjtz.idx/.txt
//   P/Data/NN/market.dat  now.dat  minute.dat  trace.dat  MareketStatus.dat
//   P/Data/NN/hismin/CODE.hm   CQ/CODE.dat   CQEx/CODE.dat
//   P/Data/NN/day/CODE.day  wek/CODE.wek  mon/CODE.mon  min1/CODE.1
//             min5/CODE.5  min15/CODE.15  min30/CODE.30  min60/CODE.60
//             min120/CODE.120
//   P/Data/NN/imrt/VV/CODE  imhs/VV/CODE  Base/VV/CODE  Jysxx/CODE (.idx/.txt)
//   P/Data/NN/Jysxx/jysgg (.idx/.txt): the exchange's own announcements
//   P/Data/NN/paint
//   P/config/NAME and P/Up/NAME: files the server sends by name
//
// NN is the market number and VV an information vendor, both "%02d"; CODE
// is the 6-character code of a StockKey. Each name is one constant here;
// files already on disk in another letter case are found through
// platform::ResolvePath. Builders that put outside text into a path (a
// stock code, a file name from the server) return an empty path when the
// text is not safe there.
#pragma once

#include "platform/FolderNames.h"
#include "quillon/market/records/MarketRecords.h"

#include <optional>
#include <vector>
#include <string>
#include <string_view>

// The folders of the program folder, shared with the other programs.
using platform::kConfigFolderName;
using platform::kDataFolderName;
using platform::kInfoFolderName;
using platform::kUpFolderName;

constexpr std::string_view kLoginFileName = "login.dat";
constexpr std::string_view kInfoVendorFileName = "IMVendor.dat";
constexpr std::string_view kInfoCategoryFileName = "IMUserDef.dat";
constexpr std::string_view kMarketFileName = "market.dat";
constexpr std::string_view kNowFileName = "now.dat";
constexpr std::string_view kMinuteFileName = "minute.dat";
constexpr std::string_view kTraceFileName = "trace.dat";
constexpr std::string_view kMarketStatusFileName = "MareketStatus.dat";  // spelled so on disk
constexpr std::string_view kNetMenuFileName = "NETMENU.INI";
constexpr std::string_view kHangyeFileName = "HANGYE.INI";
constexpr std::string_view kBlocksFileName = "BLOCKS.INI";
constexpr std::string_view kProfitFileName = "SPROFIT2.BIN";
constexpr std::string_view kTableIniFileName = "Table.ini";

// Folders inside Data/NN.
constexpr std::string_view kRealtimeInfoFolderName = "imrt";
constexpr std::string_view kHistoryInfoFolderName = "imhs";
constexpr std::string_view kBaseInfoFolderName = "Base";
constexpr std::string_view kTradeInfoFolderName = "Jysxx";
constexpr std::string_view kHisMinFolderName = "hismin";
constexpr std::string_view kCQFolderName = "CQ";
constexpr std::string_view kCQExFolderName = "CQEx";
constexpr std::string_view kPaintFolderName = "paint";

// The base name, inside Data/NN/Jysxx, of the announcements of the market
// itself, which are asked by a key without a code. Five letters, so that
// no six-character stock code names the same file.
constexpr std::string_view kMarketNoticeBaseName = "jysgg";

// "%02d" of a market or vendor number.
std::string TwoDigitName(int number);

// True when all six bytes of the code are ASCII letters or digits.
bool IsSafeStockCode(const char code[6]);

// A file name sent by the server as it lands under the program folder:
// a plain name goes to config/NAME, "UP\NAME" (any case) to Up/NAME. A
// name that is empty, holds any other folder, a separator, "..", or a
// control character is refused (nothing).
std::optional<std::string> ServerFileRelativePath(std::string_view name);

std::string DataFolderPath(const std::string& programFolder);
std::string InfoFolderPath(const std::string& programFolder);
std::string ConfigFolderPath(const std::string& programFolder);
// P/Data/NN
std::string MarketFolderPath(const std::string& programFolder, int market);
// P/Data/NN/<name>, for market.dat, now.dat, minute.dat, trace.dat and
// MareketStatus.dat.
std::string MarketDataFilePath(const std::string& programFolder, int market, std::string_view name);
// P/Data/<name>, for login.dat, IMVendor.dat and IMUserDef.dat.
std::string DataFilePath(const std::string& programFolder, std::string_view name);
// P/Data/Info/NN.cw
std::string FinanceFilePath(const std::string& programFolder, int market);
// P/config/NAME or P/Up/NAME (ServerFileRelativePath); empty when refused.
std::string ServerFilePath(const std::string& programFolder, std::string_view name);

// Files of one stock; empty when the code is not safe (or the period has
// no file).
std::string KLineFilePath(const std::string& programFolder, const StockKey& stock, int period);
std::string CQFilePath(const std::string& programFolder, const StockKey& stock);
std::string CQExFilePath(const std::string& programFolder, const StockKey& stock);
std::string HisMinFilePath(const std::string& programFolder, const StockKey& stock);
// The base of the .idx and .txt files of an information kind (0 to 5),
// without the extension; empty for kinds without files. Trade information
// (kind 4) of a key without a code is the market's announcements file.
std::string InfoFileBasePath(const std::string& programFolder, int kind, int vendor, const StockKey& stock);

// The folders of one market's data: Data, Data/Info, Data/NN and every
// folder inside Data/NN, in the order they are created.
std::vector<std::string> MarketFolderSet(const std::string& programFolder, int market);
// The folders that get one VV folder per information vendor.
std::vector<std::string> VendorParentFolders(const std::string& programFolder, int market);
