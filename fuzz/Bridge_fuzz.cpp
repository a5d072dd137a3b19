// Bridge messages and trade answers of any bytes, fed to both ends of the
// trade bridge: no record read may leave the data, and no count may make
// a reply grow without bound.
#include <QCoreApplication>
#include <cstdint>
#include <span>
#include <unistd.h>

#include "client/bridge/CopyDataWnd.h"
#include "platform/MessageBox.h"
#include "quillon/tradegw/TradeBridge.h"
#include "testing/BridgeFakes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "bridge_fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  static hollis::test::FakeAnalysisFrame analysisFrame;
  static tradegw::CTradeBridge analysis(analysisFrame, "/nonexistent/client");
  static hollis::test::FakeClientFrame clientFrame;
  static platform::MessageWindow clientMain;
  static bridge::CCopyDataWnd client(clientFrame, clientMain.GetHandle(), 0);
  static tradegw::CFastOrderForm form(tradegw::FastSide::Buy);
  struct Host : tradegw::CFastOrderHost {
    tradegw::CFastOrderForm& Form() override { return form; }
    void FormChanged() override {}
  };
  static Host host;
  analysis.RegisterFastBuy(&host);
  analysis.RegisterFastSell(&host);
  analysis.SetClientProcess(getpid());
  platform::ScriptedMessageBoxes boxes;

  const std::span<const uint8_t> bytes(data, size);
  const platform::CopyDataMessage message{getpid(), getuid(), 0, bytes};
  analysis.OnCopyData(message);
  client.OnCopyData(message);
  client.OnTradeAnswer(bytes);
  return 0;
}
