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

namespace queries {

#pragma pack(push, 1)
// 160 bytes; the money fields are in the row's currency.
struct FundFlowRow {
  char business[11];
  char account[11];
  char currency;  // '1' RMB, '2' US dollar, '3' HK dollar
  char date[11];
  char time[14];
  double amount;
  double balance;
  double price;
  int32_t quantity;
  char dealNumber[11];
  char code[7];
  char remark[42];
  double fee;
  double stampDuty;
  double transferFee;
};
// 276 bytes.
struct TransferRow {
  char date[11];
  char currency;
  int32_t bank;
  char business[33];
  char assetAccount[40];
  char tradeAccount[38];
  char direction[13];
  float amount;
  char time[10];
  char channel[5];
  char serial[11];
  char message[40];
  char remark[66];
};
// 136 bytes.
struct AllotmentRow {
  char date[18];
  char account[24];
  char orderNumber[9];
  char code[8];
  char name[9];
  int32_t count;
  char firstNumber[21];
  char winning[43];
};
#pragma pack(pop)
static_assert(sizeof(FundFlowRow) == 160);
static_assert(offsetof(FundFlowRow, currency) == 22 && offsetof(FundFlowRow, date) == 23);
static_assert(offsetof(FundFlowRow, time) == 34 && offsetof(FundFlowRow, amount) == 48);
static_assert(offsetof(FundFlowRow, price) == 64 && offsetof(FundFlowRow, quantity) == 72);
static_assert(offsetof(FundFlowRow, dealNumber) == 76 && offsetof(FundFlowRow, code) == 87);
static_assert(offsetof(FundFlowRow, remark) == 94 && offsetof(FundFlowRow, fee) == 136);
static_assert(offsetof(FundFlowRow, transferFee) == 152);
static_assert(sizeof(TransferRow) == 276);
static_assert(offsetof(TransferRow, bank) == 12 && offsetof(TransferRow, business) == 16);
static_assert(offsetof(TransferRow, assetAccount) == 49 && offsetof(TransferRow, tradeAccount) == 89);
static_assert(offsetof(TransferRow, direction) == 127 && offsetof(TransferRow, amount) == 140);
static_assert(offsetof(TransferRow, time) == 144 && offsetof(TransferRow, channel) == 154);
static_assert(offsetof(TransferRow, serial) == 159 && offsetof(TransferRow, message) == 170);
static_assert(offsetof(TransferRow, remark) == 210);
static_assert(sizeof(AllotmentRow) == 136);
static_assert(offsetof(AllotmentRow, account) == 18 && offsetof(AllotmentRow, orderNumber) == 42);
static_assert(offsetof(AllotmentRow, code) == 51 && offsetof(AllotmentRow, name) == 59);
static_assert(offsetof(AllotmentRow, count) == 68 && offsetof(AllotmentRow, firstNumber) == 72);
static_assert(offsetof(AllotmentRow, winning) == 93);

// A list column: its title (UTF-8, blanks kept) and whether its texts
// stand on the left.
struct ListColumn {
  const char* title;
  bool left;
};

// Row `index` of a table of rows of type Row; none outside it.
template <typename Row>
std::optional<Row> StatementAt(std::span<const uint8_t> rows, size_t index) {
  if (index >= rows.size() / sizeof(Row)) return std::nullopt;
  Row row;
  std::memcpy(&row, rows.data() + index * sizeof row, sizeof row);
  return row;
}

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
