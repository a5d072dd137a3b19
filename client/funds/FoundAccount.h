// The fund account page: the customer's accounts at the fund registrars,
// which the frame asks on every switch to the page and files into the
// document before it tells the page.
#pragma once

#include "client/funds/FundListPage.h"

namespace funds {

class CFoundAccount : public CFundListPage {
 public:
  static constexpr int kListId = 1217;
  static constexpr int kPrintId = 1201;

  CFoundAccount(CPageServices& owner, QWidget* parent);

  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 protected:
  std::vector<std::string> RowCells(std::span<const uint8_t> row) const override;
};

}  // namespace funds
