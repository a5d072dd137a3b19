// The main frame's dispatcher fed a reply of any bytes, as a live reply of
// a connected link or as a stored answer, over a small market: every count
// and length the frame's own handlers read must stay inside the reply.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "quillon/shell/ReplyDispatcher.h"
#include "testing/MarketTestImages.h"
#include "testing/NullDispatcherFrame.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    const std::string path =
        std::filesystem::temp_directory_path() / ("dispatcher-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    setenv("HOLLIS_PROGRAM_DIR", path.c_str(), 1);
    return path;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static MarketDirectory directory;
  static hollis::test::NullRequestSink sink;
  static hollis::test::NullDispatcherOwner owner;
  static shell::KeyboardWizard wizard;
  static shell::CReplyDispatcher dispatcher(Folder(), directory, sink, owner,
                                            shell::DispatcherParts{nullptr, &wizard});
  if (directory.GetMarketCount() == 0) {
    const std::vector<uint8_t> market = market_test::SmallMarket();
    directory.ApplyMarketInit(market.data(), market.size(), Folder());
  }
  // The first byte chooses how the reply arrives; the reply is a copy of
  // exactly the rest, so a read past it is caught.
  sink.connected = (data[0] & 1) != 0;
  const std::vector<uint8_t> reply(data + 1, data + size);
  dispatcher.OnResponse(reply.data(), reply.size(), (data[0] & 2) != 0 ? 1 : 0);
  return 0;
}
