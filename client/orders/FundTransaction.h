// The on-exchange fund page: the customer merges the shares of an
// exchange-listed fund he holds, or splits them. It is an order page of
// the buy page's pattern without a price or a quote: a shareholder
// account, the fund code and a quantity; the server tells the largest
// quantity ('o') as soon as a fund is chosen and after each order, and
// takes the order ('n', price 1.0) with the business sub-code of the
// page's mode.
#pragma once

#include "client/orders/ENtrust.h"

namespace orders {

// What the page's mode chooses: the business and its sub-code (0, empty:
// no business).
struct FundTransactionMode {
  char subCode;
  const char* business;
};
// Mode 1 merges, mode 2 splits; the page registry gives the mode.
inline constexpr FundTransactionMode kFundTransactionModes[] = {{0, ""}, {5, "场内基金合并"}, {6, "场内基金分拆"}};

class CFundTransaction : public CENtrust {
 public:
  // mode: 0, 1 or 2 (another counts as 0).
  CFundTransaction(CPageServices& owner, COrderPageLinks& links, int mode, QWidget* parent = nullptr,
                   int waitTimeoutMs = session::kRequestTimeoutMs);
};

}  // namespace orders
