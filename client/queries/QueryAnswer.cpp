/*
 * Decides what one answer to a list query means and files its rows in the caller's table.
 * FileListAnswer checks the head, then the status, and only a status of 0 lets rows in.
 */
#include "client/queries/QueryAnswer.h"

#include "client/shell/ResultTable.h"
#include "common/TradeRequest.h"
#include "common/trade/GatewayTexts.h"
#include "platform/CodePage.h"

namespace queries {

std::string RefusalText(std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  if (!head.IsValid() || head.Status() == 0) return {};
  return platform::AnsiToUtf8(head.Message());
}

ListAnswer FileListAnswer(CResultTable& table, std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  if (!head.IsValid()) return {};
  if (head.Status() != 0) {
    std::string text = RefusalText(answer);
    // A refusal other than "no result" returns before the table is touched, so earlier rows stay.
    if (!trade::Says(text, trade::GatewayText::kNoResult)) return {ListAnswerKind::kFailed, std::move(text)};
    table.RemoveAll();
    return {ListAnswerKind::kEmpty, {}};
  }
  if (!table.FillFromAnswer(answer)) return {};
  return {table.IsComplete() ? ListAnswerKind::kComplete : ListAnswerKind::kPartial, {}};
}

}  // namespace queries
