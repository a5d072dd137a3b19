// The fund order query page: the customer's fund orders between two days,
// asked through the frame, which files them into the document and tells
// the page; a double click cancels the order of the row, except a
// regular-investment debit.
#pragma once

#include "client/funds/FundOrderPage.h"

namespace funds {

class CFoundEntrustList : public CFundOrderPage {
 public:
  static constexpr int kPrintId = 1061;

  // waitTimeoutMs: how long a cancel waits for its answer.
  CFoundEntrustList(CPageServices& owner, QWidget* parent, int waitTimeoutMs);
};

}  // namespace funds
