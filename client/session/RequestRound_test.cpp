/*
 * Drives a round with a scripted wait in place of a dialog, so answers arrive at chosen moments.
 * Run stays on the stack while the script's hooks call Take, which is how an answer during the
 * wait or during the time-out's message is played. The tests compare Run's outcome with the fit
 * that Take reports, then call Take again to see that nothing stays due.
 */
#include "client/session/RequestRound.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/TradeRequestQueue.h"
#include "testing/ScriptedRequestWait.h"

namespace {

using session::AnswerFit;
using session::CRequestRound;
using session::RoundOutcome;

using ScriptedWait = hollis::test::ScriptedRequestWait;

TEST(RequestRound, WaitsOnlyWhenAnAnswerIsDue) {
  // A held-back copy waits for the answer of the request it copies.
  const struct {
    int result;
    int runs;
  } cases[] = {{kSubmitFailed, 0}, {kSubmitSent, 1}, {kSubmitDuplicate, 1}};
  for (const auto& c : cases) {
    CRequestRound round(20);
    ScriptedWait wait;
    const RoundOutcome outcome = round.Run(c.result, wait);
    EXPECT_EQ(wait.timeouts.size(), static_cast<size_t>(c.runs)) << c.result;
    if (c.runs == 0) {
      EXPECT_EQ(outcome, RoundOutcome::kNotSent);
      EXPECT_EQ(round.Take(), AnswerFit::kUnasked);
    }
  }
}

TEST(RequestRound, TheAnswerDuringTheWaitEndsItOnce) {
  CRequestRound round;
  ScriptedWait wait;
  std::vector<AnswerFit> fits;
  wait.whileWaiting = [&] {
    EXPECT_TRUE(round.Waiting());
    // The first Take sets answered_ while wait_ is still set, so Waiting turns false and the
    // second Take finds neither an awaited nor a late answer.
    fits.push_back(round.Take());
    fits.push_back(round.Take());  // a second answer is not the awaited one
  };
  EXPECT_EQ(round.Run(kSubmitSent, wait), RoundOutcome::kAnswered);
  EXPECT_EQ(fits, (std::vector<AnswerFit>{AnswerFit::kAwaited, AnswerFit::kUnasked}));
  EXPECT_EQ(wait.timeouts, std::vector<int>{session::kRequestTimeoutMs});
  EXPECT_FALSE(round.Waiting());
  EXPECT_EQ(round.Take(), AnswerFit::kUnasked);
}

// After the wait Take relies on late_, which Run has set; during the message Run has not returned,
// and the unanswered wait_ tells it.
TEST(RequestRound, AfterTheTimeOutTheAnswerIsLateOnce) {
  struct Case {
    const char* name;
    bool answerWhileMessageShows;
  } cases[] = {{"after the wait", false}, {"while the time-out's message shows", true}};
  for (const Case& c : cases) {
    CRequestRound round(20);
    ScriptedWait wait;
    // Starts as kUnasked so that a hook that never ran fails the kLate check below.
    AnswerFit duringMessage = AnswerFit::kUnasked;
    if (c.answerWhileMessageShows) wait.whileTimeOutShows = [&] { duringMessage = round.Take(); };
    EXPECT_EQ(round.Run(kSubmitSent, wait), RoundOutcome::kTimedOut) << c.name;
    EXPECT_EQ(wait.timeouts, std::vector<int>{20}) << c.name;
    if (c.answerWhileMessageShows) {
      EXPECT_EQ(duringMessage, AnswerFit::kLate) << c.name;
    } else {
      EXPECT_EQ(round.Take(), AnswerFit::kLate) << c.name;
    }
    EXPECT_EQ(round.Take(), AnswerFit::kUnasked) << c.name;
  }
}

TEST(RequestRound, ANewRoundForgetsTheLateOne) {
  CRequestRound round(20);
  ScriptedWait wait;
  EXPECT_EQ(round.Run(kSubmitSent, wait), RoundOutcome::kTimedOut);
  // Run clears late_ before it waits, so this answer counts as awaited although the first round's
  // never came.
  wait.whileWaiting = [&] { EXPECT_EQ(round.Take(), AnswerFit::kAwaited); };
  EXPECT_EQ(round.Run(kSubmitSent, wait), RoundOutcome::kAnswered);
  EXPECT_EQ(round.Take(), AnswerFit::kUnasked);
}

}  // namespace
