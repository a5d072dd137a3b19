// The fund information page: every open-end fund the firm sells, from the
// document's fund information, which the frame asks once a login and
// completes with the registrar names and states.
#pragma once

#include "client/funds/FundListPage.h"
#include "client/shell/RiskTables.h"

namespace funds {

class CFoundInfo : public CFundListPage {
 public:
  static constexpr int kListId = 1126;
  static constexpr int kPrintId = 1200;

  CFoundInfo(CPageServices& owner, QWidget* parent);

  void ShowResult() override;
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 protected:
  std::vector<std::string> RowCells(std::span<const uint8_t> row) const override;

 private:
  shell::CRiskTables risks_;  // the login's, for the funds' grade names
};

}  // namespace funds
