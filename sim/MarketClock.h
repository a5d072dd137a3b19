// The demo market's clock, one for every peer that serves the demo market
// (the quote server, the trading client's quote site, the trade gateway):
// from its opening the market moves a minute every step up to the day's
// last minute, where it closes and stops moving. The steps are reckoned
// from the opening on the wall clock rather than counted by ticks, so that
// peers in different processes given the same opening stand at the same
// minute at every moment, and a late tick never leaves the market behind.
// It holds no lock: each peer calls it with its server's lock held.
#pragma once

#include <chrono>
#include <cstdint>

#include "testing/DemoMarket.h"

namespace sim {

class MarketClock {
 public:
  using Time = std::chrono::system_clock::time_point;

  // The clock runs from `opening` on, a step at a time (a zero step stops
  // it, as it is until started).
  void Start(std::chrono::milliseconds step, Time opening);
  bool IsRunning() const { return step_.count() > 0; }
  std::chrono::milliseconds StepLength() const { return step_; }

  // Takes the steps that fell due up to `now` since the last call, each
  // moving the market a minute until it closes; how many fell due.
  int64_t CatchUp(DemoMarket& market, Time now);
  // One step, now, whether or not the clock runs: the tests' way to drive
  // the market. At the close the market stays as it is.
  static void Step(DemoMarket& market);

 private:
  std::chrono::milliseconds step_{0};
  Time opening_{};
  int64_t taken_ = 0;  // steps since the opening already taken
};

// The peer programs' clock: a minute every 10 seconds, so that the demo
// day lasts 40 minutes.
inline constexpr std::chrono::seconds kProgramMinuteStep{10};
// A peer program's opening from its command line: seconds since 1970.
MarketClock::Time OpeningAt(const char* seconds);

}  // namespace sim
