// An answer of any bytes from the trade gateway, routed against a pending
// request with the same head: no field read may leave the answer, and the
// rows handed out must lie inside it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "common/TradeRequestQueue.h"
#include "common/trade/AnswerRows.h"

namespace {

class DeliveringSession : public TradeSessionLink {
 public:
  bool SendCommand(std::span<const uint8_t>) override { return true; }
  std::span<const uint8_t> DeliveredAnswer() const override { return answer; }
  void SetOwnerWindow(TradeWindow) override {}
  std::span<const uint8_t> answer;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  DeliveringSession session;
  TradeRequestQueue queue([] { return 0u; });
  queue.SetCurrentSession(&session);
  queue.SubmitRequest(bytes.first(std::min(size, kTradeRequestSize)), 1, 7);
  session.answer = bytes;
  queue.RouteAnswer(size);

  TradeAnswer answer(bytes);
  if (!answer.IsValid()) return 0;
  if (answer.Message().size() > size) std::abort();
  for (size_t rowSize : {size_t(1), kFundsRowSize, kPositionRowSize}) {
    const uint32_t rows = answer.RowCount(rowSize);
    if (kTradeAnswerRowsOffset + size_t(rows) * rowSize > size) std::abort();
    if (rows > 0 && answer.Row(rows - 1, rowSize).size() != rowSize) std::abort();
    if (!answer.Row(rows, rowSize).empty()) std::abort();
  }
  return 0;
}
