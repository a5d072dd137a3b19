/*
 * Turns an operation index into the two things the order page is built from, a page kind with the
 * operation's texts and an order kind with its code, and passes both to the base page, which does
 * the rest.
 */
#include "client/orders/ETF_LOF.h"

#include <iterator>

#include "client/orders/OrderKinds.h"

namespace {

// Null for -1 and any index past the table, so callers must test the result.
const ExchangeFundOperation* OperationOf(int operation) {
  if (operation < 0 || operation >= static_cast<int>(std::size(kExchangeFundOperations))) return nullptr;
  return &kExchangeFundOperations[operation];
}

// An index without an operation keeps the general texts set first; a valid one replaces the
// caption, both labels and the unit.
OrderPageKind KindOf(int operation) {
  OrderPageKind kind{.function = kTradeExchangeFund,
                     .confirmKind = 0,
                     .title = "基金申赎",
                     .priceLabel = "",
                     .maxLabel = "最大数量",
                     .quantityLabel = "委托数量",
                     .resultTitle = "委托结果",
                     .askSide = true,
                     .priced = false,
                     .quotePanel = false,
                     .renewsQuote = false};
  const ExchangeFundOperation* chosen = OperationOf(operation);
  if (chosen == nullptr) return kind;
  kind.title = chosen->caption;
  kind.maxLabel = chosen->maxLabel;
  kind.quantityLabel = chosen->quantityLabel;
  kind.unit = chosen->unit;
  return kind;
}

// Code 0 goes into the order when no operation is chosen.
std::unique_ptr<orders::COrderKind> FundOrderOf(int operation) {
  const OrderPageKind kind = KindOf(operation);
  const ExchangeFundOperation* chosen = OperationOf(operation);
  return std::make_unique<orders::CExchangeFundOrder>(chosen ? chosen->code : 0, kind.title, kind.resultTitle);
}

}  // namespace

CETF_LOF::CETF_LOF(CPageServices& owner, COrderPageLinks& links, int operation, QWidget* parent, int waitTimeoutMs)
    : CENtrust(owner, links, parent, waitTimeoutMs, KindOf(operation), FundOrderOf(operation)) {}
