// A request round's wait that runs a script in place of the event loop:
// what happens while it waits, then (unless an answer ended it) its
// time-out, then what happens while the time-out's message shows.
#pragma once

#include <functional>
#include <vector>

#include "client/session/RequestRound.h"

namespace hollis::test {

class ScriptedRequestWait : public session::CRequestWait {
 public:
  std::function<void()> whileWaiting;
  std::function<void()> whileTimeOutShows;
  std::vector<int> timeouts;  // of every run

  void Wait(int timeoutMs) override {
    timeouts.push_back(timeoutMs);
    ended_ = timedOut_ = false;
    if (whileWaiting) whileWaiting();
    if (ended_) return;
    timedOut_ = true;
    if (whileTimeOutShows) whileTimeOutShows();
  }
  bool TimedOut() const override { return timedOut_; }
  void End() override { ended_ = true; }

 private:
  bool ended_ = false;
  bool timedOut_ = false;
};

}  // namespace hollis::test
