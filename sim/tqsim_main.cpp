// tqsim --port N [--seed S] [--user U --password P] [--opened-at T]: serves
// the trading client's quote-site protocol on 127.0.0.1:N until it is
// interrupted or terminated. Port 0 picks a free port; the first line of
// the output is the port in use. The demo market of the seed is served to
// logins of the account given (an empty user name and password when none
// is). It moves a minute every 10 seconds from its opening, T seconds
// after 1970 (when the peer starts unless given), until its close: a
// gateway peer given the same opening prices its orders at the same
// minute.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim/MarketClock.h"
#include "sim/PeerServer.h"
#include "sim/TqSim.h"

int main(int argc, char** argv) {
  int port = 0;
  uint64_t seed = DemoMarket::kDefaultSeed;
  std::string user;
  std::string password;
  auto opening = std::chrono::system_clock::now();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--user") == 0 && i + 1 < argc) {
      user = argv[++i];
    } else if (std::strcmp(argv[i], "--password") == 0 && i + 1 < argc) {
      password = argv[++i];
    } else if (std::strcmp(argv[i], "--opened-at") == 0 && i + 1 < argc) {
      opening = sim::OpeningAt(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: tqsim --port N [--seed S] [--user U --password P] [--opened-at T]\n");
      return 2;
    }
  }
  tqsim::TqSim peer(seed);
  peer.SetAccount(user, password);
  peer.SetMarketClock(sim::kProgramMinuteStep, opening);
  return sim::ServeUntilStopped(peer, port, "tqsim");
}
