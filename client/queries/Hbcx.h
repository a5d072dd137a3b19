// The transfer records page: the bank-securities transfers, bank password
// changes and balance queries between two days.
#pragma once

#include "client/queries/DateRangePage.h"

class CHbcx : public CDateRangePage {
 public:
  static constexpr int kListId = 1384;
  static constexpr int kPrintId = 4;
  static constexpr const char* kExportTitle = "转账查询";

  CHbcx(CPageServices& owner, QWidget* parent);

 protected:
  std::vector<std::string> RowCells(std::span<const uint8_t> rows, size_t index) const override;
  std::string ResultText(size_t count) const override;
};
