// The fund cancellation page: today's fund orders, asked by the page
// itself; the cancel button or a double click cancels the order of the
// selected row.
#pragma once

#include "client/funds/FundOrderPage.h"

namespace funds {

class CFoundWithdraw : public CFundOrderPage {
 public:
  static constexpr int kCancelId = 5;

  // waitTimeoutMs: how long a cancel waits for its answer.
  CFoundWithdraw(CPageServices& owner, QWidget* parent, int waitTimeoutMs);
};

}  // namespace funds
