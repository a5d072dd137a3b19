// The fund company page: the registrars the firm trades with, which the
// frame asks once a login; showing the page again keeps the first answer.
#pragma once

#include "client/funds/FundListPage.h"

namespace funds {

class CFoundCompany : public CFundListPage {
 public:
  static constexpr int kListId = 1217;
  static constexpr int kPrintId = 1061;

  CFoundCompany(CPageServices& owner, QWidget* parent);

 protected:
  std::vector<std::string> RowCells(std::span<const uint8_t> row) const override;
};

}  // namespace funds
