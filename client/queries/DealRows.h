// The customer's deals as the deals page reads them: the deal row of
// answer '5', the texts of its detail and summary lists, the status line
// and the buy, sell and other totals of one security.
//
//   DealRow (216 bytes, rows of answer '5' from +60)
//     0   market code              40  direction text (24)
//     1   shareholder account (11) 64  int32 quantity (0 or below: cancelled)
//     12  order number (11)        72  double deal price
//     23  security code (7)        80  double amount no list shows
//     30  security name (9)        88  deal date (11)
//     39  direction code           99  deal time
//         ('1' buy, '2' sell)      204 float amount the lists show
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/frame/AnswerDispatcher.h"
#include "common/TradeRequest.h"

namespace queries {

#pragma pack(push, 1)
struct DealRow {
  char market;
  char account[11];
  char orderNumber[11];
  char code[7];
  char name[9];
  char direction;
  char directionText[24];
  int32_t quantity;
  uint8_t reserved68[4];
  double price;
  double hiddenAmount;
  char date[11];
  char time[105];
  float amount;
  uint8_t reserved208[8];
};
#pragma pack(pop)
static_assert(sizeof(DealRow) == 216);
static_assert(offsetof(DealRow, orderNumber) == 12);
static_assert(offsetof(DealRow, code) == 23);
static_assert(offsetof(DealRow, name) == 30);
static_assert(offsetof(DealRow, direction) == 39);
static_assert(offsetof(DealRow, directionText) == 40);
static_assert(offsetof(DealRow, quantity) == 64);
static_assert(offsetof(DealRow, price) == 72);
static_assert(offsetof(DealRow, date) == 88);
static_assert(offsetof(DealRow, time) == 99);
static_assert(offsetof(DealRow, amount) == 204);

// The column titles of the two lists, the empty filler last.
extern const char* const kDealDetailTitles[11];
extern const char* const kDealSummaryTitles[10];

// Row `index` of a table of fixed-size rows; none outside it.
std::optional<DealRow> DealAt(std::span<const uint8_t> rows, size_t index);
std::optional<frame::DealSummaryRecord> DealSummaryAt(std::span<const uint8_t> rows, size_t index);

// The texts of a row in its list; prices take the decimals of the code in
// the security table (20-byte entries).
std::vector<std::string> DealDetailCells(const DealRow& row, std::span<const uint8_t> securityTable);
std::vector<std::string> DealSummaryCells(const frame::DealSummaryRecord& row, std::span<const uint8_t> securityTable);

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
