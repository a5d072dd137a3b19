// The delivery-slip page: one line per settled business of a date range
// with its prices, quantities, fees, taxes, settled amount and the fund
// balance after it. The query goes to the main frame, which files the
// slips into the document and tells the page once the answer is complete.
#pragma once

#include "client/queries/ListPage.h"

class CDZD : public CListPage {
 public:
  static constexpr int kListId = 1384;
  static constexpr int kSlipPrintButtonId = 4;
  static constexpr const char* kExportTitle = "交割单";

  CDZD(CPageServices& owner, QWidget* parent);

  void ShowResult() override;
  // Asks for landscape orientation first, then prints the list.
  void Print() override;
};
