// Submitting trading requests through the program's current trade session,
// the list of requests that await their answers, and the routing of each
// answer to the window that asked.
//
// The session and the windows are reached through two narrow interfaces, so
// the list's rules hold whatever carries the packages and the messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "common/TradeRequest.h"
#include "platform/qt/WindowMessages.h"

// A window handle: positive, 32 bits; 0 is no window.
using TradeWindow = int32_t;

// How long a window waits for an answer before it gives up; a request
// still pending after that no longer blocks the same request, but its
// answer, should it still come, reaches the window (an order may have been
// accepted after all).
inline constexpr uint32_t kTradeRequestWaitMs = 120'000;
// How long a request may go without any sign of an answer before the
// window that asked is told that the server does not answer.
inline constexpr uint32_t kTradeNoAnswerMs = 30'000;

// The largest answer the program takes: larger ones are ignored.
inline constexpr size_t kTradeAnswerBufferSize = 40'000;

// What requests need of the package session that won the login race.
class TradeSessionLink {
 public:
  virtual ~TradeSessionLink() = default;
  // Builds one data package of the request and sends it; false when the
  // package could not be built or sent.
  virtual bool SendCommand(std::span<const uint8_t> request) = 0;
  // The decrypted answer (its plain length) that the session is delivering
  // right now; empty outside a delivery.
  virtual std::span<const uint8_t> DeliveredAnswer() const = 0;
  // Makes the window the receiver of the session's events and answers.
  virtual void SetOwnerWindow(TradeWindow window) = 0;
};

// Synchronous delivery of a message to a window.
class TradeAnswerDelivery {
 public:
  virtual ~TradeAnswerDelivery() = default;
  virtual void Deliver(TradeWindow window, uint32_t message, uintptr_t wParam,
                       intptr_t lParam) = 0;
};

// One request that awaits its answer. The copy never holds a password:
// the trade password, a password change's new one and the bank business's
// savings, new savings and fund passwords are zeroed.
struct PendingRequest {
  TradeRequest request;  // password fields zeroed
  uint32_t submitTick;   // tick count (ms) when it was sent
  uint32_t roundTripMs;  // 0 until the first part of the answer arrives
  TradeWindow window;    // the window that asked
  uint32_t lastTick;     // last sign of life: sending or an answer part
  bool reported;         // TakeUnanswered has returned it since its last sign of life
};

// Results of SubmitRequest.
inline constexpr int kSubmitSent = 0;
inline constexpr int kSubmitDuplicate = 1;  // the same window awaits the same request
inline constexpr int kSubmitFailed = -1;    // no session, or the package was not sent

class TradeRequestQueue {
 public:
  static constexpr size_t kLateRequestsKept = 64;

  using TickSource = std::function<uint32_t()>;
  // Ticks in milliseconds, free-running and wrapping at 32 bits; the
  // default counts from a steady clock.
  explicit TradeRequestQueue(TickSource ticks = {});

  // The session that won the login race; null when there is none. A new
  // session drops the requests that awaited the previous one.
  void SetCurrentSession(TradeSessionLink* session);
  TradeSessionLink* CurrentSession() const { return session_; }
  // The current session's link was lost: its answers will never come.
  void OnSessionLost();
  void SetAnswerDelivery(TradeAnswerDelivery* delivery) { delivery_ = delivery; }

  // Sends `request` (136 bytes, longer for the token login) through the
  // current session. A request other than the login enters the pending
  // list, keyed by its bytes without its passwords and by the window;
  // while it waits, the same request of the same window is refused.
  // kSubmitSent, kSubmitDuplicate (nothing sent) or kSubmitFailed (nothing
  // sent, nothing added). `flag` is kept for callers and not used.
  int SubmitRequest(std::span<const uint8_t> request, int flag, TradeWindow window);

  // Copies the answer that the session is delivering into `buffer`; its
  // length, or -1 when no answer is being delivered or it does not fit.
  int CopyTradeAnswer(std::span<uint8_t> buffer) const;

  // Makes the window (the main frame) the owner of the current session's
  // events; answers asked for by other windows are forwarded to them.
  int SetTradeAnswerWindow(TradeWindow window);

  // The owner's handling of an answer message: copies the answer into the
  // answer buffer, finds the first pending request with the same first 38
  // bytes, forwards the message (same wParam, lParam 0) to its window
  // unless that is the owner, and drops the entry unless a multi-part
  // query announces more parts. Returns the window that asked, 0 when the
  // answer was ignored (none delivered, too long, shorter than 144 bytes)
  // or matched no pending request.
  TradeWindow RouteAnswer(uintptr_t wParam);
  // The answer last copied by RouteAnswer; empty when it was ignored.
  std::span<const uint8_t> LastAnswer() const { return {answer_.data(), answerLength_}; }

  // Moves requests that waited longer than kTradeRequestWaitMs to the
  // late list, where they no longer refuse a retry but still route an
  // answer that comes after all.
  void ExpirePending();
  const std::vector<PendingRequest>& Pending() const { return pending_; }
  // The expired requests kept for a late answer, oldest first.
  const std::vector<PendingRequest>& Late() const { return late_; }

  // The pending requests without a sign of life for the no-answer time,
  // each returned once (again only after a further part renewed it), so
  // that their windows can say the server does not answer. They stay
  // pending: an answer that still comes is routed as any other.
  std::vector<PendingRequest> TakeUnanswered();
  void SetNoAnswerMs(uint32_t ms) { noAnswerMs_ = ms; }
  uint32_t NoAnswerMs() const { return noAnswerMs_; }

 private:
  TickSource ticks_;
  // Not owned: the link and the delivery the owner handed in.
  TradeSessionLink* session_ = nullptr;
  TradeAnswerDelivery* delivery_ = nullptr;
  TradeWindow owner_ = 0;
  uint32_t noAnswerMs_ = kTradeNoAnswerMs;
  std::vector<PendingRequest> pending_;
  std::vector<PendingRequest> late_;  // the newest kLateRequestsKept expired ones
  std::vector<uint8_t> answer_;
  size_t answerLength_ = 0;
};

// The program's one request queue, and the operations the pages call on it.
TradeRequestQueue& TradeRequests();
int SubmitRequest(const void* request, size_t length, int flag, TradeWindow window);
int CopyTradeAnswer(void* buffer, size_t size);
int SetTradeAnswerWindow(TradeWindow window);
