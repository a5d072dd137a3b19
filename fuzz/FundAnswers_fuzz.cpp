// An answer of any bytes to the fund queries and the plan pages: the rows
// read stay within it, the page name within its 31 bytes, and a page is
// assembled only within the size its first piece gives.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "common/trade/FundRows.h"
#include "common/trade/PlanPages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const TradeAnswer answer(bytes);
  if (!answer.IsValid()) return 0;
  if (trade::AnswerRowsOf<trade::FundOrderRow>(answer).size() * sizeof(trade::FundOrderRow) > size) std::abort();
  if (trade::AnswerRowsOf<trade::FundInfoRow>(answer).size() * sizeof(trade::FundInfoRow) > size) std::abort();
  const auto name = trade::PlanPageNameOf(answer);
  if (name && (name->empty() || name->size() >= trade::kPlanPageNameSize)) std::abort();
  // The bytes after the head as the pieces the dialog collects.
  const auto page = trade::AssemblePlanPage(bytes.subspan(kTradeAnswerRowsOffset));
  if (page && page->size() > static_cast<size_t>(trade::kPlanPageMaxSize)) std::abort();
  return 0;
}
