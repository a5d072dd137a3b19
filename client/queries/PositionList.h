// The funds page's own copy of the positions, which its virtual list
// shows: the cell texts of each row, the profit sign that colours it, the
// page's sort (a click on the current column while ascending turns to
// descending, any other click sorts ascending) and the way back from a
// sorted row to its row in the document, which the order pages are told.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/shell/SecurityEntry.h"
#include "common/trade/AnswerRows.h"

namespace queries {

// Columns of the positions list, in kPositionColumns order.
enum PositionColumn {
  kAccountColumn,
  kCodeColumn,
  kNameColumn,
  kTotalColumn,
  kAvailableColumn,
  kCostColumn,
  kPriceColumn,
  kValueColumn,
  kProfitColumn,
  kProfitRateColumn,
  kFrozenColumn,
  kTransitColumn,
  kShareBalanceColumn,
  kFillerColumn,
  kPositionColumnCount
};
inline constexpr const char* kPositionColumns[] = {
    "证券账号", "证券代码", "证券名称", "证券总额", "可用数量", "参考成本",   "最新价  ",
    "参考市值", "参考盈亏", "参考盈亏率", "冻结数量", "在途股份", "股份余额", ""};
static_assert(std::size(kPositionColumns) == kPositionColumnCount);

// Profit signs of a row.
inline constexpr int kProfitAbove = 1, kProfitBelow = 2, kProfitZero = 3;

class CPositionList {
 public:
  // A fresh copy of the document's rows (144 bytes each), in their order;
  // the remembered sort is not applied again.
  void Replace(std::span<const uint8_t> documentRows);
  size_t Count() const { return rows_.size(); }
  const trade::PositionRow& Row(size_t index) const { return rows_[index]; }

  // The text of a cell; prices take the decimals of the code in the
  // security table (20-byte rows).
  std::string Cell(size_t row, int column, std::span<const shell::SecurityEntry> securityTable) const;
  int GetRowProfitSign(size_t row) const;

  // A header click; false, with nothing changed, while the list is empty.
  bool SortBy(int column);
  int SortColumn() const { return sortColumn_; }
  bool Ascending() const { return ascending_; }

  // The index in the document of the row equal in all its bytes to the
  // copy's row; -1 when the document no longer holds it.
  int DocumentIndex(size_t row, std::span<const uint8_t> documentRows) const;

 private:
  std::vector<trade::PositionRow> rows_;
  int sortColumn_ = kAccountColumn;
  bool ascending_ = true;
};

}  // namespace queries
