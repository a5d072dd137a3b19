/*
 * Works out pages, times and column edges from plain numbers, keeping no state between calls.
 * PagesInRange and PageCountOfRange both start from MakeRange, so they agree on clamping and
 * direction. RowsPerPage never returns less than 1, which matters because MaximumPage divides by
 * such a count.
 */
#include "client/widgets/PrintLayout.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Printf.h"

namespace widgets {

namespace {

struct Range {
  int from;
  int step;
  int end;
};

// The end is one step past the last page: 3 to 1 gives {3, -1, 0}. An unknown maximum stays the
// end itself, so from page 1 the count is 65534 although PagesInRange lists page 1 alone.
Range MakeRange(int from, int to, int minPage, int maxPage) {
  from = std::clamp(from, minPage, std::max(minPage, maxPage));
  to = std::clamp(to, minPage, std::max(minPage, maxPage));
  const int step = to < from ? -1 : 1;
  return {from, step, to == kUnknownMaxPage ? kUnknownMaxPage : to + step};
}

}  // namespace

int PageCountOfRange(int from, int to, int minPage, int maxPage) {
  const Range range = MakeRange(from, to, minPage, maxPage);
  return std::abs(range.end - range.from);
}

std::vector<int> PagesInRange(int from, int to, int minPage, int maxPage) {
  const Range range = MakeRange(from, to, minPage, maxPage);
  std::vector<int> pages;
  for (int page = range.from; page != range.end; page += range.step) {
    // Without a known page count only the first page is printed.
    if (maxPage == kUnknownMaxPage && page != 1) break;
    pages.push_back(page);
  }
  return pages;
}

std::string RemainingTimeText(int averageMs, int pageCount, int pagesPrinted) {
  const long long left = static_cast<long long>(averageMs) * (pageCount - pagesPrinted);
  const long long seconds = left / 1000;
  if (seconds > 60) return platform::Printf("%d minutes, %d seconds", int(left / 60000), int(seconds % 60));
  if (pageCount <= 1) return {};
  return seconds == 0 ? "??" : platform::Printf("%d seconds", int(seconds));
}

std::vector<int> ScaleColumns(const std::vector<int>& widths, int usableWidth) {
  const size_t count = widths.size();
  std::vector<int> positions(count + 1, 0);
  for (size_t i = 0; i < count; ++i) positions[i + 1] = positions[i] + std::max(0, widths[i]);
  if (count == 0) return positions;
  if (positions[count] == 0) {
    for (size_t i = 0; i <= count; ++i) positions[i] = static_cast<int>(usableWidth * i / count);
    return positions;
  }
  const double scale = static_cast<double>(usableWidth) / positions[count];
  // Scaling the edges instead of the widths keeps the rounding from adding up: 50, 100, 50 on 400
  // has edges 0, 50, 150, 200, which become 0, 100, 300, 400.
  for (int& x : positions) x = static_cast<int>(x * scale);
  return positions;
}

int RowsPerPage(int usableHeight, int bodyHeight) {
  // A paper too small for two rows still prints one a page.
  return std::max(1, usableHeight / (bodyHeight + 1) - 1);
}

// A full last page is followed by an empty one: 40 rows at 20 give 3, and RowsOfPage then returns
// 40 to 40 for page 3.
int MaximumPage(int rowCount, int rowsPerPage) { return rowCount / rowsPerPage + 1; }

RowSpan RowsOfPage(int page, int rowsPerPage, int rowCount) {
  const int first = (page - 1) * rowsPerPage;
  return {std::min(first, rowCount), std::min(first + rowsPerPage, rowCount)};
}

std::string FormatPageNumber(const std::string& format, int page, int pageCount) {
  const int values[] = {page, pageCount};
  std::string text;
  size_t used = 0;
  for (size_t at = 0; at < format.size(); ++at) {
    // Once both values are used, a further %d is copied as it stands.
    if (format.compare(at, 2, "%d") == 0 && used < 2) {
      text += std::to_string(values[used++]);
      ++at;
    } else if (format.compare(at, 2, "%%") == 0) {
      text += '%';
      ++at;
    } else {
      text += format[at];
    }
  }
  return text;
}

}  // namespace widgets
