// The run of a batch cancel without a window: the orders go out one at a
// time, each answer marks its row (accepted or refused with the server's
// text) and lets the next go, and a refusal does not stop the batch. An
// order of an account that is not the customer's stops it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/queries/OrderRows.h"
#include "common/LoginRecords.h"
#include "common/TradeRequest.h"

namespace queries {

// The icon of a row, as the dialog's image list numbers them.
enum class BatchIcon { kSent = 0, kAccepted = 1, kRefused = 2, kWaiting = 3 };

struct BatchRow {
  std::string orderNumber;  // UTF-8
  BatchIcon icon = BatchIcon::kWaiting;
  std::string text;  // the second column, UTF-8
};

class CancelBatch {
 public:
  enum class State { kReady, kRunning, kFinished, kStopped };

  explicit CancelBatch(std::vector<OrderRow> orders);

  // The next order's cancel, its row marked as sent; none when the batch
  // is not running, or when the order is of another account (the batch
  // stops).
  std::optional<TradeRequest> NextCancel(std::span<const JY::LoginRecord> accounts, const std::string& fundAccount);
  // Starts a batch that is ready; NextCancel then gives the first cancel.
  void Start();
  // The cancel just sent could not go out: the batch stops.
  void Stop() { state_ = State::kStopped; }
  // Takes an answer of the cancel that is out: true when it counted (a
  // cancel's answer, or a refused order query), which marks the row and
  // counts it processed.
  bool TakeAnswer(std::span<const uint8_t> answer);

  State GetState() const { return state_; }
  size_t Count() const { return rows_.size(); }
  size_t Processed() const { return processed_; }
  const std::vector<BatchRow>& Rows() const { return rows_; }
  // The dialog's line above the list.
  std::string StatusText() const;

 private:
  std::vector<OrderRow> orders_;
  std::vector<BatchRow> rows_;
  size_t processed_ = 0;
  bool out_ = false;  // a cancel waits for its answer
  State state_ = State::kReady;
};

}  // namespace queries
