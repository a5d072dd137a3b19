// One round of a request that waits for its answer: the request goes out,
// the wait runs until the answer ends it or the time-out gives up, and an
// answer is told apart as the awaited one, a late one (after the time-out)
// or one this round never asked for.
//
// Nothing is waited for when no answer is due: a request that could not be
// sent (no session, or the package did not go out) has no answer coming, so
// the round says so at once. A copy the queue held back because the same
// window already awaits the same request waits for that request's answer.
#pragma once

namespace session {

// How long every request waits for its answer.
inline constexpr int kRequestTimeoutMs = 120000;
// The text of every wait for an answer.
inline constexpr const char* kAnswerWaitText = "指令已发出，正在等待返回结果......";

// What shows the wait: a modal dialog in the program.
class CRequestWait {
 public:
  virtual ~CRequestWait() = default;
  // Runs until End() or the time-out.
  virtual void Wait(int timeoutMs) = 0;
  // True once the time-out has given up (its message may still show).
  virtual bool TimedOut() const = 0;
  virtual void End() = 0;
};

enum class RoundOutcome { kNotSent, kAnswered, kTimedOut };
enum class AnswerFit {
  kAwaited,  // the answer the running wait was for: the wait has ended
  kLate,     // the answer of a round whose wait gave up
  kUnasked,  // no round of this owner awaits an answer
};

// True when a submission result (kSubmitSent, kSubmitDuplicate,
// kSubmitFailed) leaves an answer due.
bool AnswerDue(int submitResult);

class CRequestRound {
 public:
  explicit CRequestRound(int timeoutMs = kRequestTimeoutMs) : timeoutMs_(timeoutMs) {}

  // Waits on `wait` for the answer of the request whose submission gave
  // `submitResult`; returns at once with kNotSent when no answer is due.
  RoundOutcome Run(int submitResult, CRequestWait& wait);
  // Classifies an answer to the round's request, ending the wait when it is
  // the awaited one. A late answer is reported once.
  AnswerFit Take();
  // True while the wait runs and has not given up.
  bool Waiting() const;

  int TimeoutMs() const { return timeoutMs_; }

 private:
  int timeoutMs_;
  CRequestWait* wait_ = nullptr;  // while Run runs
  bool answered_ = false;
  bool late_ = false;  // the last round gave up and its answer is still due
};

}  // namespace session
