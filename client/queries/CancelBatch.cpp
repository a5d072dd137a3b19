/*
 * Runs a batch of cancels as a small state machine that neither sends nor waits itself. After
 * Start the caller alternates NextCancel, which hands out a request and sets out_, with
 * TakeAnswer, which clears out_ and moves processed_ on. processed_ is both the count of answered
 * orders and the index of the current one.
 */
#include "client/queries/CancelBatch.h"

#include "client/queries/QueryAnswer.h"
#include "client/queries/RecordText.h"
#include "platform/Printf.h"

namespace queries {

// The rows are built from the member because the parameter has been moved from; orders_ and rows_
// share their indexes from here on.
CancelBatch::CancelBatch(std::vector<OrderRow> orders) : orders_(std::move(orders)) {
  for (const OrderRow& order : orders_) rows_.push_back({FieldText(order.orderNumber), BatchIcon::kWaiting, {}});
}

void CancelBatch::Start() {
  if (state_ != State::kReady) return;
  processed_ = 0;
  state_ = orders_.empty() ? State::kFinished : State::kRunning;
}

std::optional<TradeRequest> CancelBatch::NextCancel(std::span<const JY::LoginRecord> accounts,
                                                    const std::string& fundAccount) {
  if (state_ != State::kRunning || out_ || processed_ >= orders_.size()) return std::nullopt;
  const OrderRow& order = orders_[processed_];
  // Checked before the row is marked, so an order that stops the batch keeps its waiting icon.
  if (!IsCustomerAccount(order, accounts)) {
    state_ = State::kStopped;
    return std::nullopt;
  }
  rows_[processed_].icon = BatchIcon::kSent;
  rows_[processed_].text = "发送指令...";
  out_ = true;
  return BuildCancelRequest(order, fundAccount);
}

bool CancelBatch::TakeAnswer(std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  if (!out_ || state_ != State::kRunning || !head.IsValid()) return false;
  const uint8_t code = head.FunctionCode();
  if (code != kTradeCancel && code != kTradeTodayOrders) return false;
  if (head.Status() == 0 && code != kTradeCancel) return false;
  BatchRow& row = rows_[processed_];
  if (head.Status() != 0) {
    row.icon = BatchIcon::kRefused;
    row.text = RefusalText(answer);
  } else {
    row.icon = BatchIcon::kAccepted;
    row.text = "撤单请求已发";
  }
  out_ = false;
  ++processed_;
  // With three orders the third answer makes processed_ 3 and ends the run.
  if (processed_ == orders_.size()) state_ = State::kFinished;
  return true;
}

std::string CancelBatch::StatusText() const {
  const int count = static_cast<int>(orders_.size());
  const int processed = static_cast<int>(processed_);
  if (state_ == State::kReady) return platform::Printf("共 %d 笔委托，点击“确认”开始撤单。", count);
  if (state_ == State::kFinished) return platform::Printf("共 %d 笔委托，已处理 %d 笔，处理完毕!", count, processed);
  return platform::Printf("共 %d 笔委托，已处理 %d 笔。", count, processed);
}

}  // namespace queries
