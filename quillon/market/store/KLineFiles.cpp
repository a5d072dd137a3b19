/*
 * Keeps K-line bars on disk by reading the stock's file into a bar series, merging a reply's bars
 * into it and writing the whole series back. Live replies and downloads share the helpers that
 * find the file from the reply's stock and period and write it at the end. A stored download is
 * then combined into longer periods, each packed as an ordinary K-line reply and saved by the same
 * route as one from a site. Requests are answered from the file through the context, and a date
 * range can be loaded together with its ex-rights records.
 */
#include "quillon/market/store/KLineFiles.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/Trace.h"
#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/WholeFile.h"
#include "quillon/market/model/KLineBarSeries.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/records/DataPaths.h"
#include "quillon/market/records/TradingCalendar.h"

namespace {

// Derived periods are a cache rebuilt from the next reply: a file not
// written keeps its old whole self.
void TraceNotCached(int period) { platform::Trace("data cache: K-lines of period %d not written", period); }

// Copies count bars from offset, or gives none when they do not fit. Dividing the bytes left by
// the bar size, instead of multiplying the count, keeps a huge count from wrapping past the test:
// 107 bytes with bars from 23 leave 84, room for 3 bars of 28, so a count of 100 gives an empty
// result.
std::vector<KLineBar> BarsAt(const uint8_t* image, size_t length, size_t offset, int64_t count) {
  // This test comes first because the subtraction below is unsigned and would wrap for an offset
  // past the end.
  if (count <= 0 || length < offset) return {};
  if (static_cast<uint64_t>(count) > (length - offset) / sizeof(KLineBar)) return {};
  std::vector<KLineBar> bars(static_cast<size_t>(count));
  // Bars start at the odd offsets 23 and 25, so they are copied as bytes and not read through a
  // KLineBar pointer, which would be misaligned.
  std::memcpy(bars.data(), image + offset, bars.size() * sizeof(KLineBar));
  return bars;
}

// An empty series or a failed conversion returns false before the disk is touched, so an existing
// file is kept and not cut to nothing.
[[nodiscard]] bool WriteKLineFile(const std::string& path, const KLineBarSeries& series, int period) {
  std::vector<KLineFileRecord> records(static_cast<size_t>(series.GetCount()));
  if (records.empty() || !BarsToKLineRecords(series.GetRawBars(), period, records.data(), records.size())) {
    return false;
  }
  return platform::WriteFileAtomically(path, records.data(), records.size() * sizeof(KLineFileRecord));
}

// The file of a reply's stock and period (+4, +12) and a series holding
// its bars; false when the reply is shorter than minLength or the period
// has no file.
bool LoadReplyFile(const std::string& programFolder, const uint8_t* reply, size_t length, size_t minLength,
                   KLineBarSeries& series, std::string& path, int& period) {
  // minLength is the caller's bar offset, 23 or 25, which also covers the key at +4 and the period
  // at +12 read below.
  if (!reply || length < minLength) return false;
  const StockKey stock = ReadAt<StockKey>(reply, 4);
  period = reply[kKLineReplyPeriodOffset];
  path = KLineFilePath(programFolder, stock, period);
  if (path.empty()) return false;
  // Period and volume unit are set before the merge, so the stored bars enter under the same
  // settings as the reply's bars that the caller merges later.
  series.SetPeriod(static_cast<uint8_t>(period));
  series.SetVolumeUnit(1);
  // A missing file reads as no bars, so the first reply for a stock starts from an empty series
  // and this still returns true.
  const std::vector<KLineBar> bars = ReadKLineFile(programFolder, stock, period);
  series.MergeBars(0, bars.data(), static_cast<int>(bars.size()), 1, true);
  return true;
}

// The low 6 bits are the minute and the next 5 the hour: 9:45 is 9 * 64 + 45 = 621 there and gives
// 9 * 60 + 45 = 585. The bits above are dropped, so the date has to be compared separately.
int MinuteOfDay(uint32_t packed) { return static_cast<int>((packed >> 6 & 0x1F) * 60 + (packed & 0x3F)); }

}  // namespace

std::vector<uint8_t> BuildKLineReply(uint16_t serial, const StockKey& stock, uint8_t period, int32_t held,
                                     const KLineBar* bars, size_t count) {
  // Zero filling supplies the fields not written below and the spare tail. Ten bars take 23 + 280
  // + 28 = 331 bytes.
  std::vector<uint8_t> reply(kKLineReplyBarOffset + count * sizeof(KLineBar) + kKLineReplySpare, 0);
  WriteAt(reply.data(), 0, serial);
  WriteAt(reply.data(), 2, HQ_KLINE);
  WriteAt(reply.data(), 4, stock);
  reply[kKLineReplyPeriodOffset] = period;
  WriteAt(reply.data(), kKLineReplyHeldOffset, held);
  // The field is a signed 16-bit number, so 32767 is the largest count that reads back;
  // LoadKLineFile cuts its bars to that.
  WriteAt(reply.data(), kKLineReplyCount2Offset, static_cast<int16_t>(count));
  // An empty vector may hand over a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (count > 0) std::memcpy(reply.data() + kKLineReplyBarOffset, bars, count * sizeof(KLineBar));
  return reply;
}

std::vector<KLineBar> KLineReplyBars(const uint8_t* reply, size_t length) {
  if (!reply || length < kKLineReplyBarOffset) return {};
  // Both counts are signed, and a sum of zero or less gives no bars in BarsAt.
  const int64_t count = int64_t{ReadAt<int16_t>(reply, kKLineReplyCountOffset)} +
                        ReadAt<int16_t>(reply, kKLineReplyCount2Offset);
  return BarsAt(reply, length, kKLineReplyBarOffset, count);
}

std::vector<KLineBar> DownloadReplyBars(const uint8_t* reply, size_t length) {
  if (!reply || length < kDownloadReplyBarOffset) return {};
  // The unsigned count widens without changing sign: 0xFFFFFFFF arrives as 4294967295 and is
  // turned away as more than the reply can hold.
  return BarsAt(reply, length, kDownloadReplyBarOffset, ReadAt<uint32_t>(reply, kDownloadReplyCountOffset));
}

std::vector<KLineBar> ReadKLineFile(const std::string& programFolder, const StockKey& stock, int period) {
  const std::string path = KLineFilePath(programFolder, stock, period);
  std::vector<uint8_t> bytes;
  if (path.empty() || !platform::ReadWholeFile(path, bytes)) return {};
  return DecodeKLineFile(bytes.data(), bytes.size(), period);
}

// Clears the span the reply covers from the stored series before merging. With days 1 to 10
// stored, a reply of days 3 to 7 takes out five bars and puts five back, leaving the outer ones
// alone. A reply without bars writes the stored ones back, and gives false when there were none.
bool SaveKLineReply(const std::string& programFolder, const uint8_t* reply, size_t length, bool replace) {
  KLineBarSeries series;
  std::string path;
  int period = 0;
  if (!LoadReplyFile(programFolder, reply, length, kKLineReplyBarOffset, series, path, period)) return false;
  std::vector<KLineBar> bars = KLineReplyBars(reply, length);
  if (!bars.empty() && (period == kPeriodWeek || period == kPeriodMonth)) {
    // A site sends the open week (month) as the bar of its days before the
    // trading date and that date's own bar. The file keeps the period as
    // one bar of all its days; the merge below would keep only the newer.
    DayTotals ignored;
    // The fold changes the bars vector itself, so it has to come before the removal, which takes
    // its span from the first and last bar left. A week reply dated 4, 10 and 11 January 2008 ends
    // as bars of the 4th and the 11th.
    series.FoldOpenPeriod(static_cast<int32_t>(bars.back().time), bars, ignored);
  }
  if (!bars.empty()) {
    // The span is read from the two ends of the vector, so the reply's bars have to be in time
    // order.
    series.RemoveBarsBetween(bars.front().time, bars.back().time);
    series.MergeBars(0, bars.data(), static_cast<int>(bars.size()), 1, replace);
  }
  return WriteKLineFile(path, series, period);
}

void LoadKLineFile(const StoreContext& context, const uint8_t* request, size_t length) {
  // 19 bytes reach the end of the 16-bit count at +17, the last field read here.
  if (!request || length < kKLineReplyCountOffset + 2) return;
  const StockKey stock = ReadAt<StockKey>(request, 4);
  const uint8_t period = request[kKLineReplyPeriodOffset];
  const std::vector<KLineBar> bars = ReadKLineFile(context.programFolder, stock, period);
  if (bars.empty()) return;
  // Held and asked travel back as one sum, 5 and 20 as 25, whatever number of bars is sent.
  const int32_t held = ReadAt<int32_t>(request, kKLineReplyHeldOffset) + ReadAt<uint16_t>(request, kKLineReplyCountOffset);
  // The whole file answers, whatever the request asked for, up to what a
  // reply's count can carry.
  const size_t count = std::min<size_t>(bars.size(), 0x7FFF);
  std::vector<uint8_t> answer =
      BuildKLineReply(ReadAt<uint16_t>(request, 0), stock, period, held, bars.data() + bars.size() - count, count);
  context.PostStoredReply(answer.data(), answer.size());
}

bool MergeBarsIntoFile(const StoreContext& context, const uint8_t* reply, size_t length) {
  KLineBarSeries series;
  std::string path;
  int period = 0;
  // Decoded before the file is opened, so a null, short or empty reply costs no disk access.
  const std::vector<KLineBar> bars = DownloadReplyBars(reply, length);
  if (bars.empty() ||
      !LoadReplyFile(context.programFolder, reply, length, kDownloadReplyBarOffset, series, path, period)) {
    return true;
  }
  series.MergeBars(0, bars.data(), static_cast<int>(bars.size()), 1, true);
  if (!WriteKLineFile(path, series, period)) return false;
  // Comes after the write, so a failed one leaves the longer periods untouched too. They are
  // derived from this reply's bars, not from the merged file, and their own failures are traced
  // without changing the result.
  RebuildLongerPeriods(context, reply, length);
  return true;
}

void RebuildLongerPeriods(const StoreContext& context, const uint8_t* reply, size_t length) {
  // A null or short reply also gives no bars, so past this point the reads at +4 and +12 stay
  // inside the reply.
  if (DownloadReplyBars(reply, length).empty()) return;
  const StockKey stock = ReadAt<StockKey>(reply, 4);
  const MarketTable* market = context.directory.GetMarket(stock.market);
  switch (reply[kKLineReplyPeriodOffset]) {
    case kPeriodDay:
      for (int target : {kPeriodWeek, kPeriodMonth}) {
        const std::vector<uint8_t> derived = BuildPeriodReply(reply, length, target, market);
        // A target with neither derived bars nor a stored file also ends in the trace, since there
        // is nothing to write.
        if (!SaveKLineReply(context.programFolder, derived.data(), derived.size(), false)) TraceNotCached(target);
      }
      break;
    case kPeriodMin5:
      for (int target : {kPeriodMin15, kPeriodMin30, kPeriodMin60, kPeriodMin120}) {
        const std::vector<uint8_t> derived = BuildPeriodReply(reply, length, target, market);
        if (!SaveKLineReply(context.programFolder, derived.data(), derived.size(), true)) TraceNotCached(target);
      }
      break;
    default:
      break;
  }
}

// Walks the bars once, gathering each run of one period and emitting it when a bar of another
// period arrives. For days 2, 3, 4 and 7 January 2008 into weeks, the 7th closes a bar dated the
// 4th, with the open of the 2nd, the close of the 4th and the three volumes added. Only neighbours
// are compared, so the source has to be in time order.
std::vector<uint8_t> BuildPeriodReply(const uint8_t* reply, size_t length, int target,
                                      const MarketTable* market) {
  StockKey stock{};
  // A short reply leaves the key zeroed and still yields a complete image without bars.
  if (reply && length >= kDownloadReplyBarOffset) stock = ReadAt<StockKey>(reply, 4);
  const std::vector<KLineBar> source = DownloadReplyBars(reply, length);
  const int from = source.empty() ? 0 : reply[kKLineReplyPeriodOffset];
  const bool dayInto = from == kPeriodDay && (target == kPeriodWeek || target == kPeriodMonth);
  const bool minuteInto = from == kPeriodMin5 && market &&
                          (target == kPeriodMin15 || target == kPeriodMin30 || target == kPeriodMin60 ||
                           target == kPeriodMin120);
  std::vector<KLineBar> out;
  if (dayInto || minuteInto) {
    // Weeks and months follow the bar series' rule.
    KLineBarSeries rule;
    rule.SetPeriod(static_cast<uint8_t>(target));
    // Minute bars compare dates first because MinuteOfDay drops the day; otherwise 9:35 of one day
    // could join 9:35 of the next.
    auto samePeriod = [&](const KLineBar& first, const KLineBar& bar) {
      if (dayInto) return rule.IsSamePeriod(first.time, bar.time);
      return MinuteTimeDate(first.time) == MinuteTimeDate(bar.time) &&
             market->IsSamePeriod(MinuteOfDay(first.time), MinuteOfDay(bar.time), target);
    };
    KLineBar current = source[0];
    // first stays the run's opening bar, the reference for samePeriod, while current collects the
    // totals.
    KLineBar first = source[0];
    for (size_t k = 1; k < source.size(); ++k) {
      const KLineBar& bar = source[k];
      if (samePeriod(first, bar)) {
        current.high = std::max(current.high, bar.high);
        current.low = std::min(current.low, bar.low);
        current.volume += bar.volume;
        current.amount += bar.amount;
        continue;
      }
      // The bar before the break gives time and close, so a combined bar is dated by the last bar
      // it contains.
      current.time = source[k - 1].time;
      current.close = source[k - 1].close;
      out.push_back(current);
      current = first = bar;
    }
    // The last run has no later bar to show that it ended, so weeks and minute periods drop it
    // even when it is full: 5-minute bars from 9:35 to 10:00 give a 15-minute bar of 9:45 but none
    // of 10:00.
    if (target == kPeriodMonth) {
      current.time = source.back().time;
      current.close = source.back().close;
      out.push_back(current);
    }
  }
  return BuildKLineReply(0, stock, static_cast<uint8_t>(target), 0, out.data(), out.size());
}

// From 5 to 12 January 2008, both Saturdays, the bars taken run from Monday the 7th to Monday the
// 14th. When no bar reaches the last date, everything from the first date on is taken. Both
// searches rely on the file's time order.
bool LoadDayBarsWithExRights(const std::string& programFolder, const uint8_t* request, size_t length,
                             KLineBarSeries& series, bool readExRights) {
  if (!request || length < 21) return false;
  const StockKey stock = ReadAt<StockKey>(request, 4);
  const int period = request[kKLineReplyPeriodOffset];
  const uint32_t firstDate = ReadAt<uint32_t>(request, 13);
  const uint32_t lastDate = ReadAt<uint32_t>(request, 17);
  const std::vector<KLineBar> bars = ReadKLineFile(programFolder, stock, period);
  const auto begin = std::find_if(bars.begin(), bars.end(), [&](const KLineBar& b) { return b.time >= firstDate; });
  if (begin == bars.end()) return false;
  auto end = std::find_if(begin, bars.end(), [&](const KLineBar& b) { return b.time >= lastDate; });
  if (end != bars.end()) ++end;
  series.SetPeriod(static_cast<uint8_t>(period));
  // begin is a real bar here, so its address is valid and at least one bar is merged. The series
  // is not cleared first; the bars join what it already holds.
  series.MergeBars(0, &*begin, static_cast<int>(end - begin), 1, true);

  std::vector<ExRightsRecord168> records;
  // A missing ex-rights file is no failure: the adjustment is left as it was and the bars are
  // still returned.
  if (readExRights && ReadExRightsFile(programFolder, stock, records)) {
    series.SetExRightsRecords(records.data(), static_cast<int>(records.size()));
    series.SetAdjustMode(KLineBarSeries::kAdjustForward);
  }
  return true;
}

ExRightsFileList::ExRightsFileList(const std::string& programFolder, int market) {
  const std::string folder =
      platform::ResolvePath(MarketFolderPath(programFolder, market) + "/" + std::string(kCQExFolderName));
  std::error_code error;
  // Opening and stepping both report through the error code, so a missing or failing folder ends
  // the loop instead of throwing, and the list keeps the names found so far.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    for (char& c : name) c = platform::FoldAscii(c);
    names_.insert(std::move(name));
  }
}

// Both sides are folded, so code 600000 becomes 600000.dat and matches a file named 600000.DAT.
// Names alone are compared: ReadExRightsFile can still reject a listed file that is shorter than
// its head.
bool ExRightsFileList::MayHold(const StockKey& stock) const {
  std::string name(stock.code, sizeof stock.code);
  name += ".dat";
  for (char& c : name) c = platform::FoldAscii(c);
  return names_.count(name) > 0;
}

bool ReadExRightsFile(const std::string& programFolder, const StockKey& stock, std::vector<ExRightsRecord168>& records) {
  // Cleared first, so a false return leaves no records from an earlier call.
  records.clear();
  std::vector<uint8_t> file;
  const std::string path = CQExFilePath(programFolder, stock);
  if (path.empty() || !platform::ReadWholeFile(path, file) || file.size() < sizeof(ExRightsReplyHead)) return false;
  const int16_t count = ReadAt<int16_t>(file.data(), offsetof(ExRightsReplyHead, count));
  const size_t fit = (file.size() - sizeof(ExRightsReplyHead)) / sizeof(ExRightsRecord168);
  // A negative count becomes 0 before it turns unsigned, and a count past the end is cut to the
  // whole records present. A head without records is still a success.
  records.resize(std::min<size_t>(count > 0 ? static_cast<size_t>(count) : 0, fit));
  if (!records.empty()) {
    std::memcpy(records.data(), file.data() + sizeof(ExRightsReplyHead), records.size() * sizeof(ExRightsRecord168));
  }
  return true;
}
