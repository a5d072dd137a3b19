// The fund flow page: the customer's statement of account between two
// days.
#pragma once

#include "client/queries/DateRangePage.h"

class CBailChanged : public CDateRangePage {
 public:
  static constexpr int kListId = 1376;
  static constexpr int kPrintId = kPrintButtonId;
  static constexpr const char* kExportTitle = "资金流水";

  CBailChanged(CPageServices& owner, QWidget* parent);

 protected:
  std::vector<std::string> RowCells(std::span<const uint8_t> rows, size_t index) const override;
  std::string ResultText(size_t count) const override;
};
