// A list page over a date range that is all description: its query, the
// columns of its one list and a row-to-cells function. It files its own
// answers into its table of the document; the buttons are query, print
// and export.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/queries/ListPage.h"
#include "client/queries/StatementRows.h"

class CDateRangePage : public CListPage {
 public:
  void ShowResult() override;

 protected:
  CDateRangePage(CPageServices& owner, QWidget* parent, const ListQuery& query,
                 std::span<const queries::ListColumn> columns);

  // The cells of row `index` of the table.
  virtual std::vector<std::string> RowCells(std::span<const uint8_t> rows, size_t index) const = 0;
  virtual std::string ResultText(size_t count) const = 0;

 private:
  void InsertColumns();

  std::span<const queries::ListColumn> columns_;
};
