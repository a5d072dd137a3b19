// K-line files: merging bars from the server into the stock's file,
// answering K-line requests from it, storing downloaded bars with the
// longer periods derived from them (day to week and month, 5 minutes to
// 15, 30, 60 and 120), and loading a range of day bars with forward
// ex-rights adjustment. Every merge goes through a KLineBarSeries without
// adjustment and with volume unit 1, so a file holds raw bars in time
// order, one a period.
//
// K-line reply (HQ_KLINE, after expansion):
//   0 HqPacketHead   4 StockKey   12 u8 period   13 i32 bars held + asked
//  17 i16 and 21 i16, whose sum is the bar count (19 i16 0), KLineBar from 23
// Download reply (HQ_KLINE_DOWNLOAD):
//   0 HqPacketHead   4 StockKey   12 u8 period   21 u32 bar count, bars from 25
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "quillon/market/records/DataFiles.h"
#include "quillon/market/store/StoreContext.h"

class KLineBarSeries;
class MarketTable;

constexpr size_t kKLineReplyPeriodOffset = 12;
constexpr size_t kKLineReplyHeldOffset = 13;
constexpr size_t kKLineReplyCountOffset = 17;
constexpr size_t kKLineReplyCount2Offset = 21;
constexpr size_t kKLineReplyBarOffset = 23;
// Zero bytes that follow the bars of a K-line reply image.
constexpr size_t kKLineReplySpare = 28;
constexpr size_t kDownloadReplyCountOffset = 21;
constexpr size_t kDownloadReplyBarOffset = 25;

// A K-line reply image: count at +21, 0 at +17 and +19, the bars, then
// kKLineReplySpare zero bytes.
std::vector<uint8_t> BuildKLineReply(uint16_t serial, const StockKey& stock, uint8_t period, int32_t held,
                                     const KLineBar* bars, size_t count);
// The bars of a K-line reply; empty when the counts pass the reply's end.
std::vector<KLineBar> KLineReplyBars(const uint8_t* reply, size_t length);
// The bars of a download reply; empty when the count passes its end.
std::vector<KLineBar> DownloadReplyBars(const uint8_t* reply, size_t length);

// The stock's K-line file as bars; empty when the period has no file or
// the file is missing.
std::vector<KLineBar> ReadKLineFile(const std::string& programFolder, const StockKey& stock, int period);

// Merges a K-line reply's bars into the stock's file: the file's bars from
// the first to the last reply bar's time give way to the reply's. True
// when the file was written.
[[nodiscard]] bool SaveKLineReply(const std::string& programFolder, const uint8_t* reply, size_t length, bool replace);
// Answers a K-line request with the whole file, through the context's
// dispatcher.
void LoadKLineFile(const StoreContext& context, const uint8_t* request, size_t length);
// Merges a download reply's bars into the stock's file and rebuilds the
// longer periods from it. False when the bars could not be written (the
// file keeps its old whole self); a reply without bars, or of a period
// without a file, stores nothing and is no failure.
[[nodiscard]] bool MergeBarsIntoFile(const StoreContext& context, const uint8_t* reply, size_t length);
// Stores the week and month bars of a day download, or the 15- to
// 120-minute bars of a 5-minute download (by the sessions of the stock's
// market in the context's directory); other periods store nothing.
void RebuildLongerPeriods(const StoreContext& context, const uint8_t* reply, size_t length);
// A K-line reply (serial 0, the target period) of the download reply's
// bars combined into the target period. Weeks and minute periods hold only
// closed periods; the month of the last bar is included. Minute periods
// follow the market's sessions; without a market, or for any other pair
// of periods, the reply has no bars.
std::vector<uint8_t> BuildPeriodReply(const uint8_t* reply, size_t length, int target,
                                      const MarketTable* market);
// Loads the bars of the request's period from its first date (+13) to the
// first bar at or after its last date (+17) into the series, with the
// stock's ex-rights records and forward adjustment. False when there is
// no bar from the first date on.
// The ex-rights records are read only when readExRights is true (see
// ExRightsFileList: a file the list does not hold is not there).
bool LoadDayBarsWithExRights(const std::string& programFolder, const uint8_t* request, size_t length,
                             KLineBarSeries& series, bool readExRights = true);

// The ex-rights files of a market's stocks as its folder holds them when
// the list is made, for a run over many stocks: looking a stock up here
// spares the search of every letter case of a missing file's path.
class ExRightsFileList {
 public:
  ExRightsFileList(const std::string& programFolder, int market);
  // False when the stock has no ex-rights file (in any letter case).
  bool MayHold(const StockKey& stock) const;

 private:
  std::unordered_set<std::string> names_;  // in lower case
};
// The records of the stock's stored ex-rights file (CQEx), at most as many
// as the file holds; false when there is no file.
bool ReadExRightsFile(const std::string& programFolder, const StockKey& stock, std::vector<ExRightsRecord168>& records);
