// The rows of the trade gateway's query answers, and the fields of an
// order answer: one definition for the trading client's pages, its frame
// and bridge, and the gateway in sim/. Rows start at +60 of each answer
// part; texts are NUL-terminated GB2312 unless they fill their field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/TradeRequest.h"

namespace trade {

#pragma pack(push, 1)

// FundsRow (128 bytes, answer '8'), one a currency
//   0   currency: '1' renminbi, '2' US dollar, '3' HK dollar
//   8   double balance          16  double available
//   32  double frozen           72  double the amount that may go to the bank
//   80  double market value of the securities held in the currency
struct FundsRow {
  char currency;
  uint8_t reserved1[7];
  double balance;
  double available;
  uint8_t reserved24[8];
  double frozen;
  uint8_t reserved40[32];
  double transferable;
  double securitiesValue;
  uint8_t reserved88[40];
};
static_assert(sizeof(FundsRow) == 128);
static_assert(offsetof(FundsRow, balance) == 8);
static_assert(offsetof(FundsRow, available) == 16);
static_assert(offsetof(FundsRow, frozen) == 32);
static_assert(offsetof(FundsRow, transferable) == 72);
static_assert(offsetof(FundsRow, securitiesValue) == 80);

// FundShareRow (248 bytes, answer 'O')
//   4   asset account       17  fund account        48  fund code
//   58  dividend mode       72  double current quantity
//   80  double available    88  double frozen       104 double trading cost
//   112 double buying cost  120 double latest market value
//   144 company             161 charge mode         226 fund name
struct FundShareRow {
  uint8_t reserved0[4];
  char assetAccount[13];
  char fundAccount[31];
  char fundCode[10];
  char dividendMode;
  uint8_t reserved59[13];
  double quantity;
  double available;
  double frozen;
  uint8_t reserved96[8];
  double tradingCost;
  double buyingCost;
  double marketValue;
  uint8_t reserved128[16];
  char company[17];
  char chargeMode[65];
  char fundName[22];
};
static_assert(sizeof(FundShareRow) == 248);
static_assert(offsetof(FundShareRow, assetAccount) == 4);
static_assert(offsetof(FundShareRow, fundAccount) == 17);
static_assert(offsetof(FundShareRow, fundCode) == 48);
static_assert(offsetof(FundShareRow, dividendMode) == 58);
static_assert(offsetof(FundShareRow, quantity) == 72);
static_assert(offsetof(FundShareRow, tradingCost) == 104);
static_assert(offsetof(FundShareRow, marketValue) == 120);
static_assert(offsetof(FundShareRow, company) == 144);
static_assert(offsetof(FundShareRow, chargeMode) == 161);
static_assert(offsetof(FundShareRow, fundName) == 226);

// PositionRow (144 bytes, answer '6')
//   0   market              1   shareholder account   12  security code
//   19  name                28  int32 total quantity  32  int32 available
//   40  double market value 48  double reference profit
//   56  double reference cost                         68  fund account
//   88  10 bytes that a sell request carries back at its offset 122
//   104 int32 frozen        108 int32 in transit      140 int32 share balance
struct PositionRow {
  char market;
  char account[11];
  char code[7];
  char name[9];
  int32_t total;
  int32_t available;
  uint8_t reserved36[4];
  double marketValue;
  double profit;
  double cost;
  uint8_t reserved64[4];
  char fundAccount[20];
  uint8_t sellTag[10];
  uint8_t reserved98[6];
  int32_t frozen;
  int32_t inTransit;
  uint8_t reserved112[28];
  int32_t shareBalance;
};
static_assert(sizeof(PositionRow) == 144);
static_assert(offsetof(PositionRow, account) == 1);
static_assert(offsetof(PositionRow, code) == 12);
static_assert(offsetof(PositionRow, name) == 19);
static_assert(offsetof(PositionRow, total) == 28);
static_assert(offsetof(PositionRow, available) == 32);
static_assert(offsetof(PositionRow, marketValue) == 40);
static_assert(offsetof(PositionRow, profit) == 48);
static_assert(offsetof(PositionRow, cost) == 56);
static_assert(offsetof(PositionRow, fundAccount) == 68);
static_assert(offsetof(PositionRow, sellTag) == 88);
static_assert(offsetof(PositionRow, frozen) == 104);
static_assert(offsetof(PositionRow, inTransit) == 108);
static_assert(offsetof(PositionRow, shareBalance) == 140);

// OrderRow (312 bytes, answer '4')
//   0   market code            52  int32 order quantity
//   1   shareholder account    56  int32 filled quantity
//   12  security code          60  int32 cancelled quantity
//   19  security name          64  double order price
//   28  business code          80  order number (10 characters and a zero)
//       ('1' buy, '2' sell)    91  order date
//   29  direction text         102 order time
//                              124 status code   125 status text
//                              136 fund account
struct OrderRow {
  char market;
  char account[11];
  char code[7];
  char name[9];
  char businessCode;
  char direction[23];
  int32_t quantity;
  int32_t filled;
  int32_t cancelled;
  double price;
  uint8_t reserved72[8];
  char orderNumber[11];
  char orderDate[11];
  char orderTime[22];
  char status;
  char statusText[11];
  char fundAccount[20];
  uint8_t reserved156[156];
};
static_assert(sizeof(OrderRow) == 312);
static_assert(offsetof(OrderRow, code) == 12);
static_assert(offsetof(OrderRow, name) == 19);
static_assert(offsetof(OrderRow, businessCode) == 28);
static_assert(offsetof(OrderRow, direction) == 29);
static_assert(offsetof(OrderRow, quantity) == 52);
static_assert(offsetof(OrderRow, cancelled) == 60);
static_assert(offsetof(OrderRow, price) == 64);
static_assert(offsetof(OrderRow, orderNumber) == 80);
static_assert(offsetof(OrderRow, orderDate) == 91);
static_assert(offsetof(OrderRow, orderTime) == 102);
static_assert(offsetof(OrderRow, status) == 124);
static_assert(offsetof(OrderRow, statusText) == 125);
static_assert(offsetof(OrderRow, fundAccount) == 136);

// DealRow (216 bytes, answer '5')
//   0   market code              40  direction text (24)
//   1   shareholder account (11) 64  int32 quantity (0 or below: cancelled)
//   12  order number (11)        72  double deal price
//   23  security code (7)        80  double amount no list shows
//   30  security name (9)        88  deal date (11)
//   39  direction code           99  deal time
//       ('1' buy, '2' sell)      204 float amount the lists show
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

// DealSummaryRow (96 bytes), one per account, code and direction; the
// client adds it up from the deal rows, no answer carries it
//   0   market character         29  direction name (39)
//   1   securities account (11)  68  int32 dealt quantity
//   12  security code (7)        72  int32 cancelled quantity
//   19  security name (9)        76  double average price
//   28  direction flag           84  int32 number of deal rows
//                                88  double amount
struct DealSummaryRow {
  char market;
  char account[11];
  char code[7];
  char name[9];
  char direction;
  char directionName[39];
  int32_t dealt;
  int32_t cancelled;
  double averagePrice;
  int32_t count;
  double amount;
};
static_assert(sizeof(DealSummaryRow) == 96);
static_assert(offsetof(DealSummaryRow, directionName) == 29);
static_assert(offsetof(DealSummaryRow, dealt) == 68);
static_assert(offsetof(DealSummaryRow, averagePrice) == 76);
static_assert(offsetof(DealSummaryRow, amount) == 88);

// DeliverySlipRow (376 bytes, answer 0x0C); texts without a width end
// before the next field
//   0   date (16)              192 int32 order quantity
//   16  double balance after   208 double deal price
//   35  deal time              216 int32 deal quantity
//   76  shareholder account    224 double deal amount
//   104 asset account          256 double settled amount
//   139 order number (11)      280 double commission
//   150 security code (9)      288 double stamp tax
//   159 security name          320 double transfer fee
//   184 double order price     353 business name
//                              374 currency ('1' RMB, '2' USD, '3' HKD)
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

// LargestQuantityRow (24 bytes, answers 'P', 'c', 'o' and ',')
//   0   security code (8)   8   double price   16  int32 largest quantity
struct LargestQuantityRow {
  char code[8];
  double price;
  int32_t quantity;
  uint8_t reserved20[4];
};
static_assert(sizeof(LargestQuantityRow) == 24);
static_assert(offsetof(LargestQuantityRow, price) == 8);
static_assert(offsetof(LargestQuantityRow, quantity) == 16);

// WarrantRow (16 bytes, answer 'i'), the exercisable quantity
//   0   int32 quantity      8   double exercise price in thousandths
struct WarrantRow {
  int32_t quantity;
  uint8_t reserved4[4];
  double price;
};
static_assert(sizeof(WarrantRow) == 16);
static_assert(offsetof(WarrantRow, price) == 8);

// ThirdBoardCodeRow (144 bytes, answer '+'), a security of the third board
//   5   name (17)           22  security code (9)
struct ThirdBoardCodeRow {
  uint8_t reserved0[5];
  char name[17];
  char code[9];
  uint8_t reserved31[113];
};
static_assert(sizeof(ThirdBoardCodeRow) == 144);
static_assert(offsetof(ThirdBoardCodeRow, name) == 5);
static_assert(offsetof(ThirdBoardCodeRow, code) == 22);

// ThirdBoardPriceRow (88 bytes, answer '*')
//   0   double reference price   16  double price, 0 when there is none
struct ThirdBoardPriceRow {
  double reference;
  uint8_t reserved8[8];
  double price;
  uint8_t reserved24[64];
};
static_assert(sizeof(ThirdBoardPriceRow) == 88);
static_assert(offsetof(ThirdBoardPriceRow, price) == 16);

// IntentionQuoteRow (160 bytes, answer ')'), one intention quote of the
// third board; every field is a text, in the order of the page's columns
//   0   quote number (10)     10  security code (9)     19  quantity (12)
//   31  price (12)            43  side (6)              49  trading unit (7)
//   56  serial number (12)    68  user code (10)        78  user name (20)
//   98  contact (20)          118 time (9)              127 agreement number (10)
//   137 spare field (8)       145 record state (2)      147 order date (9)
//   156 spare flag (4)
struct IntentionQuoteRow {
  char quoteNumber[10];
  char code[9];
  char quantity[12];
  char price[12];
  char side[6];
  char tradingUnit[7];
  char serialNumber[12];
  char userCode[10];
  char userName[20];
  char contact[20];
  char time[9];
  char agreementNumber[10];
  char spare[8];
  char state[2];
  char date[9];
  char spareFlag[4];
};
static_assert(sizeof(IntentionQuoteRow) == 160);
static_assert(offsetof(IntentionQuoteRow, side) == 43 && offsetof(IntentionQuoteRow, userName) == 78);
static_assert(offsetof(IntentionQuoteRow, time) == 118 && offsetof(IntentionQuoteRow, state) == 145);
static_assert(offsetof(IntentionQuoteRow, spareFlag) == 156);

// OrderAnswerRecord (the first 144 bytes of a successful buy or sell answer; the
// order number runs on to the answer's end)
//   0   the request's first 27 bytes:    40  security code (8)
//       function, market, currency,      48  int32 quantity
//       fund account, password           56  double price
//   27  shareholder code (to the status) 64  order number
//   38  u16 status, 0
struct OrderAnswerRecord {
  uint8_t functionCode;
  char market;
  char currency;  // '1' renminbi, '2' US dollar, '3' HK dollar
  char fundAccount[13];
  char password[11];
  char shareholderCode[11];
  uint16_t status;
  char code[8];
  int32_t quantity;
  uint8_t reserved52[4];
  double price;
  char orderNumber[80];
};
static_assert(sizeof(OrderAnswerRecord) == kTradeAnswerMinSize);
static_assert(offsetof(OrderAnswerRecord, currency) == offsetof(TradeRequest, currency));
static_assert(offsetof(OrderAnswerRecord, password) == offsetof(TradeRequest, password));
static_assert(offsetof(OrderAnswerRecord, shareholderCode) == offsetof(TradeRequest, shareholderCode));
static_assert(offsetof(OrderAnswerRecord, status) == offsetof(TradeAnswerHeader, status));
static_assert(offsetof(OrderAnswerRecord, code) == 40);
static_assert(offsetof(OrderAnswerRecord, quantity) == 48);
static_assert(offsetof(OrderAnswerRecord, price) == 56);
static_assert(offsetof(OrderAnswerRecord, orderNumber) == 64);
// A market-price order's answer repeats the request's order-type code (3
// bytes, as kOrderTypeField) here, behind the order number's text.
inline constexpr size_t kOrderAnswerTypeOffset = 82;
static_assert(kOrderAnswerTypeOffset > offsetof(OrderAnswerRecord, orderNumber) &&
              kOrderAnswerTypeOffset + 3 <= sizeof(OrderAnswerRecord));

// FundFlowRow (160 bytes, answer '7'); the money fields are in the row's
// currency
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
// TransferRow (276 bytes, answer 'm'), a bank transfer record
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
// AllotmentRow (136 bytes, answer 'N'), the allotment numbers of a
// subscription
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

// BankEntry (56 bytes, answer 'G'), one a bank the fund account is linked
// to. The three masks use the same bits: 1 balance query, 2 funds to the
// bank, 4 bank to the funds, 8 savings password change.
//   0   44  bank name
//   44  4   int32 bank code (sent as "%02d")
//   48  1   operations offered
//   50  1   operations that need the savings password
//   52  1   operations that need the fund password
struct BankEntry {
  char name[44];
  int32_t code;
  uint8_t offered;
  uint8_t reserved49;
  uint8_t needsSavingsPassword;
  uint8_t reserved51;
  uint8_t needsFundPassword;
  uint8_t reserved53[3];
};
static_assert(sizeof(BankEntry) == 56);
static_assert(offsetof(BankEntry, code) == 44 && offsetof(BankEntry, offered) == 48);
static_assert(offsetof(BankEntry, needsSavingsPassword) == 50 && offsetof(BankEntry, needsFundPassword) == 52);

#pragma pack(pop)

// Row sizes of the answers whose rows the client keeps whole in its
// document without reading them through a struct here.
inline constexpr size_t kFundSupplementRowSize = 304;
inline constexpr size_t kFundInfoRowSize = 424;
inline constexpr size_t kCustomerRiskRowSize = 104;
inline constexpr size_t kRiskQuestionRowSize = 600;
inline constexpr size_t kFundAccountRowSize = 216;
inline constexpr size_t kFundCompanyRowSize = 88;
inline constexpr size_t kFundOrderRowSize = 408;
inline constexpr size_t kFundDealRowSize = 376;
inline constexpr size_t kInvestmentPlanRowSize = 248;
inline constexpr size_t kIdTypeRowSize = 72;
inline constexpr size_t kCustomerInfoRowSize = 308;
inline constexpr size_t kBankEntrySize = sizeof(BankEntry);
inline constexpr size_t kContractRowSize = 980;
inline constexpr size_t kContractProductRowSize = 300;
inline constexpr size_t kAgreementRowSize = 1028;  // agreements and plan disclosures

// The text of a fixed-width field: up to its first zero byte, or all of it.
template <size_t N>
std::string_view FieldView(const char (&field)[N]) {
  return {field, strnlen(field, N)};
}

// Row `index` of a table of whole rows of type Row, copied out; none
// outside the rows held.
template <typename Row>
std::optional<Row> RowAt(std::span<const uint8_t> rows, size_t index) {
  if (index >= rows.size() / sizeof(Row)) return std::nullopt;
  Row row;
  std::memcpy(&row, rows.data() + index * sizeof row, sizeof row);
  return row;
}

// The bytes of a row as an answer carries it.
template <typename Row>
std::vector<uint8_t> RowBytes(const Row& row) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&row);
  return {bytes, bytes + sizeof row};
}

}  // namespace trade

// The sizes by which the answers are cut into rows.
inline constexpr size_t kPositionRowSize = sizeof(trade::PositionRow);
inline constexpr size_t kFundsRowSize = sizeof(trade::FundsRow);
