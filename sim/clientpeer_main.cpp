// clientpeer -h<window>: the trading client's end of the trade bridge for
// the analysis program's window, logged in as the demo customer to the
// gateway on 127.0.0.1 whose port HOLLIS_GATEWAY_PORT holds. The analysis
// program starts it as it starts the trading client, with "-h<window>" as
// the one argument. It ends when its parent ends or the gateway cuts the
// session (the frame closes with no restart).
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/shell/StartArguments.h"
#include "platform/qt/Application.h"
#include "sim/TradingClientPeer.h"

namespace {

constexpr int kLoginTimeoutMs = 20000;

}  // namespace

int main(int argc, char** argv) {
  // A peer left behind by a test that died would hold its socket for ever.
  const pid_t parent = getppid();
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) return 1;
  platform::Application qt(argc, argv);
  const char* port = std::getenv(sim::kGatewayPortVariable);
  const int gatewayPort = port ? std::atoi(port) : 0;
  if (gatewayPort <= 0 || gatewayPort > 65535) {
    std::fprintf(stderr, "clientpeer: %s must hold the gateway's port\n", sim::kGatewayPortVariable);
    return 2;
  }
  const shell::StartArguments start = shell::ParseStartArguments(std::vector<std::string>(argv + 1, argv + argc));
  sim::TradingClientPeer peer(gatewayPort, start.analysisWindow);
  std::string error;
  if (!peer.Start(kLoginTimeoutMs, error)) {
    std::fprintf(stderr, "clientpeer: %s\n", error.c_str());
    return 1;
  }
  return qt.exec();
}
