#include "common/TradeRequestQueue.h"

#include <algorithm>
#include <iterator>
#include <chrono>
#include <cstring>
#include <string>

#include "common/trade/FieldList.h"
#include "common/trade/RequestFields.h"
#include "platform/qt/MessageWindow.h"

namespace {

uint32_t SteadyTicks() {
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

constexpr size_t kPasswordOffset = offsetof(TradeRequest, password);
constexpr size_t kPasswordEnd = kPasswordOffset + sizeof(TradeRequest::password);

// The answer's first 38 bytes against a pending request, without the
// password field: the pending copy never holds one, whatever the answer
// echoes there.
bool AnswersRequest(std::span<const uint8_t> answer, const TradeRequest& request) {
  const auto* key = reinterpret_cast<const uint8_t*>(&request);
  return std::memcmp(answer.data(), key, kPasswordOffset) == 0 &&
         std::memcmp(answer.data() + kPasswordEnd, key + kPasswordEnd,
                     kTradeAnswerKeySize - kPasswordEnd) == 0;
}

// Blanks every field of the kept copy that may hold a password: the
// trade password of any request, the new one of the trade password
// change, and the savings password, the new savings password and the fund
// password of the bank business ('G' to 'K'; each operation uses some of
// them and leaves the others zero). The fields lie outside the answer's
// 38-byte key but for the trade password, which the match skips.
void BlankPasswords(TradeRequest& request) {
  auto* bytes = reinterpret_cast<uint8_t*>(&request);
  const auto blank = [bytes](trade::RequestField field) { std::memset(bytes + field.offset, 0, field.size); };
  blank(trade::kPasswordField);
  if (request.functionCode == kTradePasswordChange) blank(trade::kNewPasswordField);
  if (request.functionCode >= kTradeBankFirst && request.functionCode <= kTradeBankLast) {
    blank(trade::kSavingsPasswordField);
    blank(trade::kNewSavingsPasswordField);
    blank(trade::kFundPasswordField);
  }
}

static_assert(trade::kNewPasswordField.offset + trade::kNewPasswordField.size <= kTradeRequestSize &&
              trade::kFundPasswordField.offset + trade::kFundPasswordField.size <= kTradeRequestSize);

// Where a field-list request's first value begins: after every name.
constexpr size_t FirstValueOffset(std::span<const trade::RequestFieldDef> fields) {
  size_t offset = trade::kFieldListTextOffset;
  for (const trade::RequestFieldDef& field : fields) offset += std::char_traits<char>::length(field.name) + 1;
  return offset;
}
// The field lists that carry a secret (the contact change's trade
// password, the fund account opening's sealed-letter number) have their
// values beyond the 136 bytes that the copy keeps.
static_assert(FirstValueOffset(trade::ContactChangeFields) >= kTradeRequestSize);
static_assert(FirstValueOffset(trade::FundAccountOpeningFields) >= kTradeRequestSize);

}  // namespace

TradeRequestQueue::TradeRequestQueue(TickSource ticks)
    : ticks_(ticks ? std::move(ticks) : TickSource(SteadyTicks)), answer_(kTradeAnswerBufferSize) {}

void TradeRequestQueue::SetCurrentSession(TradeSessionLink* session) {
  if (session != session_) {
    pending_.clear();
    late_.clear();
  }
  session_ = session;
}

void TradeRequestQueue::OnSessionLost() {
  pending_.clear();
  late_.clear();
}

int TradeRequestQueue::SubmitRequest(std::span<const uint8_t> request, int /*flag*/,
                                     TradeWindow window) {
  if (!session_ || request.empty()) return kSubmitFailed;

  PendingRequest entry{};
  std::memcpy(&entry.request, request.data(), std::min(request.size(), kTradeRequestSize));
  // No copy in the lists holds a password, so that neither an entry nor
  // the storage it leaves when erased or moved keeps one.
  BlankPasswords(entry.request);
  const bool listed = entry.request.functionCode != kTradeLogin;

  if (listed) {
    ExpirePending();
    for (const PendingRequest& waiting : pending_) {
      if (waiting.window == window &&
          std::memcmp(&waiting.request, &entry.request, kTradeRequestSize) == 0) {
        return kSubmitDuplicate;
      }
    }
  }
  if (!session_->SendCommand(request)) return kSubmitFailed;
  if (listed) {
    entry.submitTick = entry.lastTick = ticks_();
    entry.window = window;
    pending_.push_back(entry);
  }
  return kSubmitSent;
}

int TradeRequestQueue::CopyTradeAnswer(std::span<uint8_t> buffer) const {
  if (!session_) return -1;
  std::span<const uint8_t> answer = session_->DeliveredAnswer();
  if (answer.empty() || buffer.size() < answer.size()) return -1;
  std::memcpy(buffer.data(), answer.data(), answer.size());
  return int(answer.size());
}

int TradeRequestQueue::SetTradeAnswerWindow(TradeWindow window) {
  owner_ = window;
  if (session_) session_->SetOwnerWindow(window);
  return 0;
}

TradeWindow TradeRequestQueue::RouteAnswer(uintptr_t wParam) {
  answerLength_ = 0;
  int copied = CopyTradeAnswer(answer_);
  if (copied < int(kTradeAnswerMinSize)) return 0;
  answerLength_ = size_t(copied);
  TradeAnswer answer(LastAnswer());

  ExpirePending();
  const auto answers = [&](const PendingRequest& p) { return AnswersRequest(LastAnswer(), p.request); };
  std::vector<PendingRequest>* list = &pending_;
  auto entry = std::find_if(pending_.begin(), pending_.end(), answers);
  if (entry == pending_.end()) {
    list = &late_;
    entry = std::find_if(late_.begin(), late_.end(), answers);
    if (entry == late_.end()) return 0;
  }

  const uint32_t now = ticks_();
  const TradeWindow window = entry->window;
  entry->roundTripMs = now - entry->submitTick;
  entry->lastTick = now;
  entry->reported = false;
  const bool moreParts =
      answer.Status() == 0 && IsMultiPartCode(answer.FunctionCode()) && answer.HasMoreParts();
  // Settle the entry before forwarding: the window may submit again while
  // it handles the answer.
  if (!moreParts) list->erase(entry);
  if (window != owner_ && delivery_) delivery_->Deliver(window, WM_TRADE_ANSWER, wParam, 0);
  return window;
}

void TradeRequestQueue::ExpirePending() {
  const uint32_t now = ticks_();
  const auto expired = [now](const PendingRequest& p) { return uint32_t(now - p.lastTick) >= kTradeRequestWaitMs; };
  std::copy_if(pending_.begin(), pending_.end(), std::back_inserter(late_), expired);
  std::erase_if(pending_, expired);
  if (late_.size() > kLateRequestsKept) late_.erase(late_.begin(), late_.end() - kLateRequestsKept);
}

std::vector<PendingRequest> TradeRequestQueue::TakeUnanswered() {
  ExpirePending();
  const uint32_t now = ticks_();
  std::vector<PendingRequest> unanswered;
  for (PendingRequest& request : pending_) {
    if (request.reported || uint32_t(now - request.lastTick) < noAnswerMs_) continue;
    request.reported = true;
    unanswered.push_back(request);
  }
  return unanswered;
}

namespace {

// Answers reach the windows that asked as window messages, synchronously.
class WindowAnswerDelivery : public TradeAnswerDelivery {
 public:
  void Deliver(TradeWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    platform::SendMessage(window, message, wParam, lParam);
  }
};

}  // namespace

TradeRequestQueue& TradeRequests() {
  static WindowAnswerDelivery delivery;
  static TradeRequestQueue queue = [] {
    TradeRequestQueue made;
    made.SetAnswerDelivery(&delivery);
    return made;
  }();
  return queue;
}

int SubmitRequest(const void* request, size_t length, int flag, TradeWindow window) {
  if (!request) return kSubmitFailed;
  return TradeRequests().SubmitRequest({static_cast<const uint8_t*>(request), length}, flag,
                                       window);
}

int CopyTradeAnswer(void* buffer, size_t size) {
  if (!buffer) return -1;
  return TradeRequests().CopyTradeAnswer({static_cast<uint8_t*>(buffer), size});
}

int SetTradeAnswerWindow(TradeWindow window) { return TradeRequests().SetTradeAnswerWindow(window); }
