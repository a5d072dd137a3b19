// The customer's deals as the deals page reads them: the deal row of
// answer '5', the texts of its detail and summary lists, the status line
// and the buy, sell and other totals of one security.
// The rows are trade::DealRow; the summary rows trade::DealSummaryRow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/queries/RowStatistics.h"
#include "client/shell/SecurityEntry.h"
#include "common/TradeRequest.h"
#include "common/trade/AnswerRows.h"

namespace queries {

using trade::DealRow;
using trade::DealSummaryRow;

// The column titles of the two lists, the empty filler last.
extern const char* const kDealDetailTitles[11];
extern const char* const kDealSummaryTitles[10];

// Row `index` of a table of fixed-size rows; none outside it.
std::optional<DealRow> DealAt(std::span<const uint8_t> rows, size_t index);
std::optional<DealSummaryRow> DealSummaryAt(std::span<const uint8_t> rows, size_t index);

// The texts of a row in its list; prices take the decimals of the code in
// the security table (20-byte entries).
std::vector<std::string> DealDetailCells(const DealRow& row, std::span<const shell::SecurityEntry> securityTable);
std::vector<std::string> DealSummaryCells(const DealSummaryRow& row, std::span<const shell::SecurityEntry> securityTable);


// The status line with d deal rows and s summary rows once both lists are
// filled.
std::string DealResultText(size_t deals, size_t summaries);

// The deals as the statistics read them: a buy or sell by the direction
// code, the amount of quantity times price.
std::vector<StatisticsRow> DealStatisticsRows(std::span<const DealRow> rows);
// The buy, sell and other totals of the entry's security (its last six
// characters).
StatisticsBox DealStatistics(std::span<const StatisticsRow> rows, const std::string& entry);

}  // namespace queries
