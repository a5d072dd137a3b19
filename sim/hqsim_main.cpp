// hqsim --port N [--seed S] [--no-demo] [--fault F]: serves the quote
// protocol on 127.0.0.1:N until it is interrupted or terminated. Port 0
// picks a free port; the first line of the output is the port in use.
// Logins and requests are answered from the demo market of the seed unless
// --no-demo is given. --fault makes every quote link a bad one: "login-close"
// closes it with the login answer, "cut-frame" after half of it, "silent"
// never answers. A quote link is kept alive with an empty frame every 15
// seconds. The demo's quotes move a minute at most every 3 seconds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/HqSim.h"
#include "sim/PeerServer.h"

namespace {

bool ParseFault(const char* name, hqsim::HqSim::LinkFault& fault) {
  using Fault = hqsim::HqSim::LinkFault;
  const struct {
    const char* name;
    Fault fault;
  } faults[] = {{"login-close", Fault::kCloseWithLoginAnswer}, {"cut-frame", Fault::kCloseAfterCutFrame},
                {"silent", Fault::kSilent}};
  for (const auto& f : faults) {
    if (std::strcmp(name, f.name) == 0) {
      fault = f.fault;
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  hqsim::HqSim::LinkFault fault = hqsim::HqSim::LinkFault::kNone;
  bool demo = true;
  uint64_t seed = DemoMarket::kDefaultSeed;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--no-demo") == 0) {
      demo = false;
    } else if (std::strcmp(argv[i], "--fault") == 0 && i + 1 < argc && ParseFault(argv[i + 1], fault)) {
      ++i;
    } else {
      std::fprintf(stderr, "usage: hqsim --port N [--seed S] [--no-demo] [--fault login-close|cut-frame|silent]\n");
      return 2;
    }
  }
  hqsim::HqSim peer;
  if (demo) peer.ServeDemo(seed);
  peer.SetLinkFault(fault);
  // Well inside the 51 seconds after which the analysis program closes a
  // link that brought nothing.
  peer.SetKeepAlive(std::chrono::seconds(15));
  // The demo's quotes move with time, a minute at most every 3 seconds, not
  // with every request a client sends.
  peer.SetDemoPace(std::chrono::seconds(3));
  return sim::ServeUntilStopped(peer, port, "hqsim");
}
