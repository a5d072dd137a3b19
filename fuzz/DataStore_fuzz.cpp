// A reply and a request of any bytes given to the local store: storing may
// only write inside the files and slots of the market it names, and every
// stored answer handed to the dispatcher must be built from bytes held.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzFolder.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/store/Disk2.h"
#include "quillon/market/store/StoredReplyDispatcher.h"
#include "quillon/market/store/TraceFileWorker.h"
#include "testing/MarketTestImages.h"

namespace {

constexpr uint16_t kTypes[] = {HQ_LOGIN,       HQ_REALTIME,          HQ_TICKS, HQ_TRACE, HQ_MINUTE, HQ_HISMINUTE,
                               HQ_EXRIGHTS,    HQ_EXRIGHTS_EX, HQ_MARKET_STATUS, HQ_FILE};

class CheckingDispatcher : public StoredReplyDispatcher {
 public:
  int OnResponse(const uint8_t* reply, size_t length, int fromStore) override {
    // Touch every byte, so that a sanitizer sees any read past the answer.
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + reply[i]);
    if (fromStore != 1) std::abort();
    return 0;
  }
};

// The store's context: a program folder of this process holding the small
// market, the checking dispatcher, no pause before trace.dat is written.
const StoreContext& Context() {
  // First, so that it goes last, after the trace worker has written.
  static const std::string& folder = fuzz::TargetFolder("datastore-fuzz");
  static MarketDirectory directory;
  static CTraceFileWorker traceWorker;
  static CheckingDispatcher dispatcher;
  static const StoreContext context = [] {
    const StoreContext made{.programFolder = folder,
                            .directory = directory,
                            .traceWorker = traceWorker,
                            .dispatcher = &dispatcher,
                            .progressFactory = {},
                            .tracePause = std::chrono::milliseconds(0),
                            .isConnected = {}};
    const std::vector<uint8_t> market = market_test::SmallMarket();
    directory.ApplyMarketInit(market.data(), market.size(), folder);
    static_cast<void>(CDisk2(made).Save(market.data(), market.size()));  // never reported as not kept
    return made;
  }();
  return context;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const StoreContext& context = Context();
  if (size < 5) return 0;
  // The first byte picks a packet type the store handles; the rest is the
  // image with that type.
  std::vector<uint8_t> image(data + 1, data + size);
  WriteAt(image.data(), 2, kTypes[data[0] % std::size(kTypes)]);
  // What the store kept is no concern here: only that it never reads or
  // writes out of bounds.
  static_cast<void>(CDisk2(context).Save(image.data(), image.size()));
  CDisk2(context).Load(image.data(), image.size());
  return 0;
}
