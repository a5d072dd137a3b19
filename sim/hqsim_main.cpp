// hqsim --port N [--seed S] [--date D] [--no-demo] [--fault F]: serves the
// quote protocol on 127.0.0.1:N until it is interrupted or terminated. Port
// 0 picks a free port; the first line of the output is the port in use.
// Logins and requests are answered from the demo market of the seed, dated
// at D (yyyymmdd; today's trading day by default), unless --no-demo is
// given. --fault makes every quote link a bad one: "login-close" closes it
// with the login answer, "cut-frame" after half of it, "silent" never
// answers. A quote link is kept alive with an empty frame every 15 seconds.
// The demo market moves a minute every 10 seconds, so that its day lasts
// 40 minutes, and each client's subscribed quotes are pushed after every
// move; at the close it stops moving.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/LocalDate.h"
#include "sim/HqDemoHistory.h"
#include "sim/HqSim.h"
#include "sim/MarketClock.h"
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
  int32_t date = hqsim::DemoTradingDayOf(platform::TodayDateNumber());
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--date") == 0 && i + 1 < argc) {
      date = static_cast<int32_t>(std::strtol(argv[++i], nullptr, 10));
    } else if (std::strcmp(argv[i], "--no-demo") == 0) {
      demo = false;
    } else if (std::strcmp(argv[i], "--fault") == 0 && i + 1 < argc && ParseFault(argv[i + 1], fault)) {
      ++i;
    } else {
      std::fprintf(stderr, "usage: hqsim --port N [--seed S] [--date yyyymmdd] [--no-demo] [--fault login-close|cut-frame|silent]\n");
      return 2;
    }
  }
  hqsim::HqSim peer;
  if (demo) peer.ServeDemo(seed, date);
  peer.SetLinkFault(fault);
  // Well inside the 51 seconds after which the analysis program closes a
  // link that brought nothing.
  peer.SetKeepAlive(std::chrono::seconds(15));
  // The demo's quotes move with time, a minute every 10 seconds, and are
  // pushed to the clients that subscribed them.
  peer.SetMarketClock(sim::kProgramMinuteStep);
  return sim::ServeUntilStopped(peer, port, "hqsim");
}
