// The customer's delivery slips as the delivery-slip page reads them: the
// row of answer 0x0C, its list texts and the status line.
//
//   DeliverySlipRow (376 bytes, rows of answer 0x0C from +60)
//     0   date (16)              192 int32 order quantity
//     16  double balance after   208 double deal price
//     35  deal time              216 int32 deal quantity
//     76  shareholder account    224 double deal amount
//     104 asset account          256 double settled amount
//     139 order number (11)      280 double commission
//     150 security code (9)      288 double stamp tax
//     159 security name          320 double transfer fee
//     184 double order price     353 business name
//                                374 currency ('1' RMB, '2' USD, '3' HKD)
//   The texts without a width end before the next field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/TradeRequest.h"

namespace queries {

#pragma pack(push, 1)
struct DeliverySlipRow {
  char date[16];
  double balance;
  uint8_t reserved24[11];
  char time[41];
  char account[28];
  char assetAccount[35];
  char orderNumber[11];
  char code[9];
  char name[25];
  double orderPrice;
  int32_t orderQuantity;
  uint8_t reserved196[12];
  double price;
  int32_t quantity;
  uint8_t reserved220[4];
  double amount;
  uint8_t reserved232[24];
  double settled;
  uint8_t reserved264[16];
  double commission;
  double stampTax;
  uint8_t reserved296[24];
  double transferFee;
  uint8_t reserved328[25];
  char business[21];
  char currency;
  uint8_t reserved375;
};
#pragma pack(pop)
static_assert(sizeof(DeliverySlipRow) == 376);
static_assert(offsetof(DeliverySlipRow, balance) == 16);
static_assert(offsetof(DeliverySlipRow, time) == 35);
static_assert(offsetof(DeliverySlipRow, account) == 76);
static_assert(offsetof(DeliverySlipRow, assetAccount) == 104);
static_assert(offsetof(DeliverySlipRow, orderNumber) == 139);
static_assert(offsetof(DeliverySlipRow, code) == 150);
static_assert(offsetof(DeliverySlipRow, name) == 159);
static_assert(offsetof(DeliverySlipRow, orderPrice) == 184);
static_assert(offsetof(DeliverySlipRow, orderQuantity) == 192);
static_assert(offsetof(DeliverySlipRow, price) == 208);
static_assert(offsetof(DeliverySlipRow, quantity) == 216);
static_assert(offsetof(DeliverySlipRow, amount) == 224);
static_assert(offsetof(DeliverySlipRow, settled) == 256);
static_assert(offsetof(DeliverySlipRow, commission) == 280);
static_assert(offsetof(DeliverySlipRow, stampTax) == 288);
static_assert(offsetof(DeliverySlipRow, transferFee) == 320);
static_assert(offsetof(DeliverySlipRow, business) == 353);
static_assert(offsetof(DeliverySlipRow, currency) == 374);

// The list's column titles, the empty filler last.
extern const char* const kDeliverySlipTitles[20];

std::optional<DeliverySlipRow> DeliverySlipAt(std::span<const uint8_t> rows, size_t index);
// The texts of a row: deal prices with two decimals and order prices with
// three, whatever the security; an unknown currency shows no name.
std::vector<std::string> DeliverySlipCells(const DeliverySlipRow& row);

// The query of the slips of a date range (yyyymmdd days).
TradeRequest BuildDeliverySlipQuery(const std::string& fundAccount, int firstDay, int lastDay);
std::string DeliverySlipWaitingText(int firstDay, int lastDay);
std::string DeliverySlipResultText(size_t count);

}  // namespace queries
