// K-line hot paths: loading 5,000 daily bars from their file with the
// stock's ex-rights records and adjusting them forward and backward.
#include "quillon/market/model/KLineBarSeries.h"
#include "quillon/market/records/DataPaths.h"
#include "quillon/market/records/TradingCalendar.h"
#include "quillon/market/store/Disk.h"
#include "quillon/market/store/KLineFiles.h"
#include "testing/StoreTestContext.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kBars = 5000;

StockKey Stock() {
  StockKey key{};
  key.classCode = 1;
  // Copies just the six digits, without the literal's terminating zero; the rest of the key is
  // already zeroed.
  std::memcpy(key.code, "600000", 6);
  return key;
}

// Trading days from 1990 on, five a week.
std::vector<KLineBar> DailyBars() {
  std::vector<KLineBar> bars;
  int32_t date = 19900102;
  float price = 10;
  // Only weekdays add a bar, so the loop runs on until there are 5,000 bars, about 19 years of
  // dates.
  while (static_cast<int>(bars.size()) < kBars) {
    const int weekday = GetDayOfWeek(date);
    if (weekday != 0 && weekday != 6) {
      // Four steps up and three down in every seven bars: a net 0.01, which takes the price from
      // 10 to about 17 over the series and never near zero.
      price += (bars.size() % 7 < 4) ? 0.01f : -0.01f;
      bars.push_back({static_cast<uint32_t>(date), price, price + 0.2f, price - 0.2f, price + 0.1f, 10000, price * 10000});
    }
    const std::optional<std::time_t> t = MakeTimeFromDate(date);
    // Counted from midnight, 36 hours lands at noon of the next day, so a clock change of an hour
    // can neither repeat nor skip a date.
    date = TimeToDate(*t + 36 * 3600);
  }
  return bars;
}

// One event a year.
std::vector<ExRightsRecord168> Events(const std::vector<KLineBar>& bars) {
  std::vector<ExRightsRecord168> records;
  // Bars 250, 500 and so on to 4750 give 19 records, each dated on a bar that exists.
  for (size_t i = 250; i < bars.size(); i += 250) {
    ExRightsRecord168 record{};
    record.date = static_cast<int32_t>(bars[i].time);
    record.bonusShares = 3000;
    record.cashDividend = 500;
    record.closeBefore = 10000;
    records.push_back(record);
  }
  return records;
}

// A program folder holding the day file and the ex-rights file.
const std::string& PrepareFiles(const std::vector<KLineBar>& bars, const std::vector<ExRightsRecord168>& records) {
  // The files are written by the first call that succeeds; later calls return the same path and
  // ignore their arguments, which are equal anyway because DailyBars and Events give the same
  // result each time.
  static std::string program;
  if (!program.empty()) return program;
  char folder[] = "/tmp/kline_bench_XXXXXX";
  if (!mkdtemp(folder)) return program;
  program = folder;
  StoreTestContext store(program);
  // The folders have to exist before the two files are written into them.
  CDisk(store.context).MakeDataFolders(0);
  const std::vector<uint8_t> reply = BuildKLineReply(1, Stock(), kPeriodDay, 0, bars.data(), bars.size());
  const bool saved = SaveKLineReply(program, reply.data(), reply.size(), true);
  // The head followed directly by the records. The zero fill leaves every head field except the
  // count at 0.
  std::vector<uint8_t> cqex(sizeof(ExRightsReplyHead) + records.size() * sizeof(ExRightsRecord168), 0);
  WriteAt(cqex.data(), offsetof(ExRightsReplyHead, count), static_cast<int16_t>(records.size()));
  std::memcpy(cqex.data() + sizeof(ExRightsReplyHead), records.data(), records.size() * sizeof(ExRightsRecord168));
  if (!saved || !CDisk::WriteWholeFile(CQExFilePath(program, Stock()), cqex.data(), cqex.size())) {
    std::fprintf(stderr, "kline_bench: cannot write the files under %s\n", program.c_str());
    std::exit(1);
  }
  return program;
}

void BM_LoadDayBarsWithExRights(benchmark::State& state) {
  const std::vector<KLineBar> bars = DailyBars();
  const std::string& program = PrepareFiles(bars, Events(bars));
  // The key is copied in from byte 4, the period is byte 12, and the first and last dates fill
  // bytes 13 to 20, which ends the 21 bytes. The dates start at an odd offset, hence memcpy.
  uint8_t request[21] = {};
  const StockKey stock = Stock();
  std::memcpy(request + 4, &stock, sizeof stock);
  request[12] = kPeriodDay;
  const int32_t range[2] = {19900101, 20300101};
  std::memcpy(request + 13, range, sizeof range);
  for (auto _ : state) {
    // A new series on every pass, so each load starts from an empty one; its construction is part
    // of the measured time.
    KLineBarSeries series;
    series.SetVolumeUnit(100);
    benchmark::DoNotOptimize(LoadDayBarsWithExRights(program, request, sizeof request, series));
    benchmark::DoNotOptimize(series.GetBar(0));
  }
}
BENCHMARK(BM_LoadDayBarsWithExRights);

void BM_AdjustBothWays(benchmark::State& state) {
  const std::vector<KLineBar> bars = DailyBars();
  const std::vector<ExRightsRecord168> records = Events(bars);
  KLineBarSeries series;
  series.SetPeriod(kPeriodDay);
  series.SetVolumeUnit(100);
  series.MergeBars(0, bars.data(), kBars, 1, true);
  series.SetExRightsRecords(records.data(), static_cast<int>(records.size()));
  for (auto _ : state) {
    // One iteration measures two changes of mode. As it ends on backward, the forward call of the
    // next pass is a real change again.
    series.SetAdjustMode(KLineBarSeries::kAdjustForward);
    series.SetAdjustMode(KLineBarSeries::kAdjustBackward);
    benchmark::DoNotOptimize(series.GetBar(0));
  }
}
BENCHMARK(BM_AdjustBothWays);

}  // namespace
