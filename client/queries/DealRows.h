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
std::vector<std::string> DealDetailCells(const DealRow& row, std::span<const uint8_t> securityTable);
std::vector<std::string> DealSummaryCells(const DealSummaryRow& row, std::span<const uint8_t> securityTable);

// The query of the deals of a date range (yyyymmdd days).
TradeRequest BuildDealQuery(const std::string& fundAccount, int firstDay, int lastDay);

// The status line while the query is out, and with d deal rows and s
// summary rows once both lists are filled.
std::string DealWaitingText(int firstDay, int lastDay);
std::string DealResultText(size_t deals, size_t summaries);

// The statistics menu: "name code" of every security, once each, in order
// of first appearance.
std::vector<std::string> DealStatisticsEntries(std::span<const DealRow> rows);
// The totals of the entry's security (its last six characters).
struct DealStatisticsBox {
  std::string caption;
  std::string text;
};
DealStatisticsBox DealStatistics(std::span<const DealRow> rows, const std::string& entry);

}  // namespace queries
