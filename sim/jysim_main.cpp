// jysim --port N [--keys DIR] [--opened-at T]: serves the trade-gateway
// protocol on 127.0.0.1:N until it is interrupted or terminated, with the
// key files that keytool wrote into DIR (default: config/ in the program
// folder). Port 0 picks a free port; the first line of the output is the
// port in use. A fund order is confirmed 30 seconds after it was taken.
// Orders and positions are priced in the demo market, which moves a
// minute every 10 seconds from its opening, T seconds after 1970 (when the
// peer starts unless given), until its close: a quote-site peer given the
// same opening quotes the same minute.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/FolderNames.h"
#include "platform/ProgramFolder.h"
#include "sim/JySim.h"
#include "sim/MarketClock.h"
#include "sim/PeerServer.h"

int main(int argc, char** argv) {
  int port = 0;
  std::string keys = platform::ProgramFolder() + "/" + platform::kConfigFolderName;
  auto opening = std::chrono::system_clock::now();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--keys") == 0 && i + 1 < argc) {
      keys = argv[++i];
    } else if (std::strcmp(argv[i], "--opened-at") == 0 && i + 1 < argc) {
      opening = sim::OpeningAt(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: jysim --port N [--keys DIR] [--opened-at T]\n");
      return 2;
    }
  }
  jysim::GatewayKeys gatewayKeys;
  if (!jysim::ReadGatewayKeys(keys, gatewayKeys)) {
    std::fprintf(stderr, "jysim: no gateway keys in %s (make them with keytool)\n", keys.c_str());
    return 1;
  }
  jysim::JySim peer(gatewayKeys);
  peer.SetFundConfirmation(std::chrono::seconds(30));
  peer.SetMarketClock(sim::kProgramMinuteStep, opening);
  return sim::ServeUntilStopped(peer, port, "jysim");
}
