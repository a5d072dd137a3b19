// The page of exchange-listed open-end funds: one fixed operation
// (purchase, redemption, subscription, or the two exchange-traded fund
// operations) on a fund code and a quantity, without a price. The
// operation's code goes into the order's business sub-code; the largest
// quantity of the operation is asked on leaving the code or the account.
#pragma once

#include "client/orders/ENtrust.h"

struct ExchangeFundOperation {
  char code;
  const char* caption;
  const char* maxLabel;
  const char* quantityLabel;
  const char* unit;
};
// The page registry picks an operation by its index (its page's mode).
inline constexpr ExchangeFundOperation kExchangeFundOperations[] = {
    {'5', "场内基金申购", "最大申购", "申购金额", "元"}, {'6', "场内基金赎回", "最大赎回", "赎回份额", "份"},
    {'4', "场内基金认购", "最大认购", "认购份额", "份"}, {'7', "ETF申购", "最大申购", "申购份额", "份"},
    {'8', "ETF赎回", "最大赎回", "赎回份额", "份"}};

class CETF_LOF : public CENtrust {
 public:
  // operation: an index of kExchangeFundOperations; -1 none.
  CETF_LOF(CPageServices& owner, COrderPageLinks& links, int operation, QWidget* parent = nullptr,
           int waitTimeoutMs = session::kRequestTimeoutMs);
};
