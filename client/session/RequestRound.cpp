#include "client/session/RequestRound.h"

#include "common/TradeRequestQueue.h"

namespace session {

bool AnswerDue(int submitResult) { return submitResult != kSubmitFailed; }

RoundOutcome CRequestRound::Run(int submitResult, CRequestWait& wait) {
  if (!AnswerDue(submitResult)) return RoundOutcome::kNotSent;
  // A new request: an answer still due from an earlier round is no longer
  // told apart from this one's.
  late_ = false;
  answered_ = false;
  wait_ = &wait;
  wait.Wait(timeoutMs_);
  wait_ = nullptr;
  const bool timedOut = wait.TimedOut();
  late_ = timedOut && !answered_;
  return timedOut ? RoundOutcome::kTimedOut : RoundOutcome::kAnswered;
}

bool CRequestRound::Waiting() const { return wait_ != nullptr && !answered_ && !wait_->TimedOut(); }

AnswerFit CRequestRound::Take() {
  if (Waiting()) {
    answered_ = true;
    wait_->End();
    return AnswerFit::kAwaited;
  }
  // While the time-out's message shows, or after it.
  const bool dueLate = late_ || (wait_ != nullptr && !answered_);
  if (!dueLate) return AnswerFit::kUnasked;
  answered_ = true;
  late_ = false;
  return AnswerFit::kLate;
}

}  // namespace session
