// The statements the date-range pages list: the fund flow (answer '7'),
// the bank transfer records ('m') and the allotment numbers ('N'), each a
// fixed-size row of the document's table, with the columns and cell texts
// of its list and the texts of its status line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/trade/AnswerRows.h"

namespace queries {

using trade::AllotmentRow;
using trade::FundFlowRow;
using trade::TransferRow;

// A list column: its title (UTF-8, blanks kept) and whether its texts
// stand on the left.
struct ListColumn {
  const char* title;
  bool left;
};

// Columns in list order, the filler last.
std::span<const ListColumn> FundFlowColumns();
std::span<const ListColumn> TransferColumns();
std::span<const ListColumn> AllotmentColumns();

// Cells of a row in list order, the filler's empty text last.
std::vector<std::string> FundFlowCells(const FundFlowRow& row);
std::vector<std::string> TransferCells(const TransferRow& row);
std::vector<std::string> AllotmentCells(const AllotmentRow& row);

// The status line once the result is shown; blanks overwrite a longer
// earlier text.
std::string FundFlowResultText(size_t count);
std::string TransferResultText(size_t count);
std::string AllotmentResultText(size_t count);

// The status line while a query of the range (yyyymmdd days) is out:
// the format takes both days as "YYYY年MM月DD日".
std::string RangeWaitingText(const char* format, int firstDay, int lastDay);

}  // namespace queries
