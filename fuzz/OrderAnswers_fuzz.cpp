// Answers of any bytes to the order pages' requests and quote records of
// any bytes: the fields read stay inside what was received.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "client/orders/OrderRecords.h"
#include "client/orders/QuoteCells.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const orders::OrderAnswer order = orders::ReadOrderAnswer(bytes);
  if (order.orderNumber.size() > size) std::abort();
  const TradeAnswer answer(bytes);
  if (answer.IsValid()) orders::ReadLastMaxQuantityRow(answer);
  orders::AvailableFunds(bytes, kFundsRowSize, '1');

  orders::CQuoteCells cells;
  cells.SetStockCode("600000");
  cells.SetPreviousClose(10);
  const bool shown = cells.ShowQuote(bytes, {});
  if (shown != (size >= quotesite::kQuoteRecordSize)) std::abort();
  int sign = 0;
  cells.ChangeText(sign);
  return 0;
}
