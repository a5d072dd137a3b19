// The server list file readers over arbitrary file bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/ServerList.h"

// Loads trade and quote entries from the same arbitrary text, then hands both lists to the branch
// loader, so it runs on whatever entries those bytes gave.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckServerList(text);
  std::vector<TradeEntryRecord> trade, quote;
  LoadEntryList(text, kTradeEntrySection, trade);
  LoadEntryList(text, kQuoteEntrySection, quote);
  std::vector<BranchRecord> branches;
  LoadBranchList(text, trade, quote, branches);
  return 0;
}
