#include "sim/MarketClock.h"

#include <cstdlib>

namespace sim {

void MarketClock::Start(std::chrono::milliseconds step, Time opening) {
  step_ = step;
  opening_ = opening;
  taken_ = 0;
}

int64_t MarketClock::CatchUp(DemoMarket& market, Time now) {
  if (!IsRunning() || now < opening_) return 0;
  const int64_t due = (now - opening_) / step_;
  const int64_t steps = due - taken_;
  taken_ = due;
  // However long the clock went unasked, the market moves no further than
  // its close.
  for (int64_t i = 0; i < steps && market.GetMinuteIndex() < DemoMarket::kLastMinute; ++i) Step(market);
  return steps;
}

void MarketClock::Step(DemoMarket& market) {
  if (market.GetMinuteIndex() < DemoMarket::kLastMinute) market.Advance();
}

MarketClock::Time OpeningAt(const char* seconds) {
  return MarketClock::Time(std::chrono::seconds(std::strtoll(seconds, nullptr, 10)));
}

}  // namespace sim
