// hqsim --port N [--seed S] [--no-demo]: serves the quote protocol on
// 127.0.0.1:N until it is interrupted or terminated. Port 0 picks a free
// port; the first line of the output is the port in use. Logins and
// requests are answered from the demo market of the seed unless --no-demo
// is given.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/HqSim.h"
#include "sim/PeerServer.h"

int main(int argc, char** argv) {
  int port = 0;
  bool demo = true;
  uint64_t seed = DemoMarket::kDefaultSeed;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--no-demo") == 0) {
      demo = false;
    } else {
      std::fprintf(stderr, "usage: hqsim --port N [--seed S] [--no-demo]\n");
      return 2;
    }
  }
  hqsim::HqSim peer;
  if (demo) peer.ServeDemo(seed);
  // The demo's quotes move with time, a minute at most every 3 seconds, not
  // with every request a client sends.
  peer.SetDemoPace(std::chrono::seconds(3));
  return sim::ServeUntilStopped(peer, port, "hqsim");
}
