// The allotment numbers page: per subscription for a new issue in a date
// range, its first allotment number, how many numbers it got and whether
// one won. It opens on the last seven days.
#pragma once

#include "client/queries/DateRangePage.h"

class CXgph : public CDateRangePage {
 public:
  static constexpr int kListId = 1384;
  static constexpr int kPrintId = 4;
  static constexpr const char* kExportTitle = "新股配号";

  CXgph(CPageServices& owner, QWidget* parent);

 protected:
  std::vector<std::string> RowCells(std::span<const uint8_t> rows, size_t index) const override;
  std::string ResultText(size_t count) const override;
};
