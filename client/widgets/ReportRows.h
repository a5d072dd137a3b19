// The rules of the trading client's report lists that need no window:
// how a column's cells compare when the customer sorts on its header, and
// which rows are drawn in the emphasis colour.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace widgets {

// How the cells of one column compare.
enum class CellKind { kDate, kNumber, kText };

// dd/dd/dddd or dddd-dd-dd.
bool IsDateCell(std::string_view cell);
// Digits, '-', '.', 'A' and 'C' only (order numbers and signed amounts);
// an empty cell counts as a number.
bool IsNumericCell(std::string_view cell);
// One kind for the whole column, so that every pair of rows compares the
// same way: dates when every cell is a date, numbers when every cell is
// numeric, text otherwise.
CellKind ColumnKind(const std::vector<std::string_view>& cells);
// -1, 0 or 1. Numbers compare by their full value (the leading number of
// the text, 0 when there is none); dates and texts by their GB2312 bytes.
int CompareCells(std::string_view a, std::string_view b, CellKind kind);

// The order of one column's cells after sorting them: stable, so equal
// cells keep their order.
std::vector<size_t> SortedOrder(const std::vector<std::string_view>& cells, bool ascending);
// The row order after sorting on `column`: stable, so equal cells keep
// their order. Rows shorter than the column count as empty there.
std::vector<size_t> SortedRowOrder(const std::vector<std::vector<std::string>>& rows, size_t column, bool ascending);

// True for a row drawn in the emphasis colour: a "方向" column that says
// buy or new-share subscription (and is not a cancellation), or a positive
// "参考盈亏" or "发生金额". Columns are read left to right; a later column
// of either kind decides over an earlier one.
bool IsEmphasisRow(const std::vector<std::string>& titles, const std::vector<std::string>& cells);

}  // namespace widgets
