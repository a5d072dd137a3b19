// The order query and cancellation page: the customer's stock orders of a
// date range, in the order the server sent them (the header does not
// sort). A double click or Enter on an order of one of the customer's
// accounts asks to cancel it; the statistics button totals the orders of
// one security. The page sends its requests to its own window and files
// the orders into the document itself.
#pragma once

#include "client/queries/OrderListPage.h"

class CEntrustList : public COrderListPage {
 public:
  static constexpr const char* kExportTitle = "委托明细";

  // waitTimeoutMs: how long a cancel waits for its answer.
  CEntrustList(CPageServices& owner, QWidget* parent, int waitTimeoutMs);

  void ShowResult() override;
};
