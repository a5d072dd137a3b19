// The alarm check fed a quote push of any bytes over a small market whose
// every stock has each kind of alarm: the records it reads must stay
// inside the push, whatever its count says.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzFolder.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "quillon/monitor/AlarmWatchList.h"
#include "testing/MarketTestImages.h"

namespace {

struct Sink : monitor::AlarmLineSink {
  void AddLine(const std::string&) override {}
  void RemoveLine(const std::string&, const std::string&) override {}
};

// The market, and a watch list over an alarm file naming all its stocks.
struct Context {
  fuzz::FuzzFolder folder{"alarm-fuzz"};
  MarketDirectory directory;
  monitor::CAlarmWatchList watch;

  Context() {
    const std::vector<uint8_t> market = market_test::SmallMarket();
    directory.ApplyMarketInit(market.data(), market.size(), folder.Path());
    const std::string path = monitor::CAlarmFile::PathOf(folder.Path());
    std::filesystem::create_directories(folder.Path() + "/config");
    for (int m = 0; m < directory.GetMarketCount(); ++m) {
      const MarketTable* table = directory.GetMarketAt(m);
      for (int t = 0; t < table->GetClassCount(); ++t) {
        for (const StockEntry31& stock : table->GetStockTableAt(t)->GetStocks()) {
          const std::string section =
              std::string(stock.key.code, 6) + platform::AnsiToUtf8(FixedFieldText(stock.name, sizeof stock.name));
          for (int type = 0; type < monitor::kAlarmTypeCount; ++type) {
            if (!platform::WritePrivateProfileString(
                    section, monitor::AlarmTypeText(static_cast<monitor::AlarmType>(type)), "1", path)) {
              std::abort();  // the fuzz target needs its alarm list
            }
          }
        }
      }
    }
    watch.LoadAlarmList(folder.Path(), directory);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Context context;
  static Sink sink;
  // A copy of exactly the input, so that a read past it is caught.
  const std::vector<uint8_t> reply(data, data + size);
  context.watch.CheckAlarms(reply.data(), reply.size(), context.directory, {9, 30, 0}, sink);
  return 0;
}
