#include "client/widgets/ReportRows.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <numeric>

#include "platform/CodePage.h"

namespace widgets {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool Matches(std::string_view cell, std::string_view pattern) {
  if (cell.size() != pattern.size()) return false;
  for (size_t i = 0; i < cell.size(); ++i) {
    if (pattern[i] == 'd' ? !IsDigit(cell[i]) : cell[i] != pattern[i]) return false;
  }
  return true;
}

// The leading number of the text; 0 when it starts with none.
double LeadingNumber(std::string_view cell) {
  const std::string text(cell);
  return std::strtod(text.c_str(), nullptr);
}

template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

bool IsDateCell(std::string_view cell) { return Matches(cell, "dd/dd/dddd") || Matches(cell, "dddd-dd-dd"); }

bool IsNumericCell(std::string_view cell) {
  return std::all_of(cell.begin(), cell.end(),
                     [](char c) { return IsDigit(c) || c == '-' || c == '.' || c == 'A' || c == 'C'; });
}

CellKind ColumnKind(const std::vector<std::string_view>& cells) {
  if (!cells.empty() && std::all_of(cells.begin(), cells.end(), IsDateCell)) return CellKind::kDate;
  if (std::all_of(cells.begin(), cells.end(), IsNumericCell)) return CellKind::kNumber;
  return CellKind::kText;
}

// Text and dates compare as the texts' GB2312 bytes, the order the gateway's
// texts have on the wire: Chinese then sorts by pinyin, as a user expects,
// where UTF-8 bytes would sort it by radical.
int CompareCells(std::string_view a, std::string_view b, CellKind kind) {
  if (kind == CellKind::kNumber) return Sign(LeadingNumber(a), LeadingNumber(b));
  return Sign(platform::Utf8ToAnsi(a).compare(platform::Utf8ToAnsi(b)), 0);
}

std::vector<size_t> SortedOrder(const std::vector<std::string_view>& cells, bool ascending) {
  const CellKind kind = ColumnKind(cells);
  std::vector<size_t> order(cells.size());
  std::iota(order.begin(), order.end(), size_t{0});
  if (kind == CellKind::kNumber) {
    // Each cell's number is read once, not once a comparison.
    std::vector<double> numbers(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) numbers[i] = LeadingNumber(cells[i]);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return ascending ? numbers[a] < numbers[b] : numbers[b] < numbers[a];
    });
    return order;
  }
  // Each cell is converted once, not once a comparison.
  std::vector<std::string> texts(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) texts[i] = platform::Utf8ToAnsi(cells[i]);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return ascending ? texts[a] < texts[b] : texts[b] < texts[a];
  });
  return order;
}

std::vector<size_t> SortedRowOrder(const std::vector<std::vector<std::string>>& rows, size_t column, bool ascending) {
  std::vector<std::string_view> cells;
  cells.reserve(rows.size());
  for (const auto& row : rows) cells.push_back(column < row.size() ? std::string_view(row[column]) : std::string_view());
  return SortedOrder(cells, ascending);
}

bool IsEmphasisRow(const std::vector<std::string>& titles, const std::vector<std::string>& cells) {
  bool emphasis = false;
  for (size_t i = 0; i < titles.size() && i < cells.size(); ++i) {
    const std::string& title = titles[i];
    const std::string& cell = cells[i];
    if (title.find("方向") != std::string::npos) {
      if (cell.find("买") != std::string::npos || cell.find("新股申购") != std::string::npos) emphasis = true;
      if (cell.starts_with("撤")) emphasis = false;
    } else if (title.find("参考盈亏") != std::string::npos || title.find("发生金额") != std::string::npos) {
      if (LeadingNumber(cell) > 0) emphasis = true;
    }
  }
  return emphasis;
}

}  // namespace widgets
