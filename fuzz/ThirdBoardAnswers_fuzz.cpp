// Answers of any bytes to the third board's pages: the intention quotes,
// the security list, the price and largest-quantity queries and the order.
// Every row read lies inside what was received, and every text read stays
// within its field.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "client/orders/OrderKinds.h"
#include "client/orders/OrderRecords.h"
#include "client/orders/ThirdBoardRows.h"
#include "client/shell/ResultTable.h"
#include "common/trade/FundRows.h"

namespace {

// A field's text in UTF-8 takes at most three bytes for each of its bytes
// (an undecodable byte stands as one replacement character).
constexpr size_t kMostCellBytes = 3 * sizeof(trade::IntentionQuoteRow::userName);

void ReadIntentionQuotes(const TradeAnswer& answer, size_t size) {
  const auto rows = trade::AnswerRowsOf<trade::IntentionQuoteRow>(answer);
  if (rows.size() * sizeof(trade::IntentionQuoteRow) > size) std::abort();
  for (const trade::IntentionQuoteRow& row : rows) {
    const auto cells = orders::IntentionQuoteCells(row);
    if (cells.size() != std::size(orders::kIntentionQuoteTitles)) std::abort();
    for (const auto& cell : cells) {
      if (cell.size() > kMostCellBytes) std::abort();
    }
  }
}

void ReadSecurityList(std::span<const uint8_t> bytes) {
  CResultTable table(sizeof(trade::ThirdBoardCodeRow));
  if (!table.FillFromAnswer(bytes)) return;
  if (table.Bytes().size() > bytes.size()) std::abort();
  for (const trade::ThirdBoardCodeRow& row : table.Rows<trade::ThirdBoardCodeRow>()) {
    if (orders::ThirdBoardCode(row).size() > sizeof row.code) std::abort();
    orders::ThirdBoardCodeLine(row);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const TradeAnswer answer(bytes);
  if (!answer.IsValid()) return 0;
  ReadIntentionQuotes(answer, size);
  ReadSecurityList(bytes);
  // A price offered is one the price box and an order can hold.
  if (const auto price = orders::ThirdBoardPrice(answer); price && !(std::isfinite(*price) && *price >= 0 && *price < 1e8))
    std::abort();

  // The page's ticket tells the answer apart as the page does; the order
  // kind reads the largest quantity and an order's result.
  orders::COrderTicket ticket(std::make_unique<orders::CThirdBoardOrderKind>("1B", true));
  ticket.Classify(bytes);
  if (const auto largest = ticket.Kind().ReadLargest(answer, "", 0); largest && largest->price) std::abort();
  ticket.ResultText(bytes, '1', 2);
  if (orders::ReadOrderAnswer(bytes).orderNumber.size() > size) std::abort();
  return 0;
}
