// The rows of the open-end fund answers and the fields of the fund
// business answers: one definition for the fund pages, the trading
// client's document and the gateway in sim/. Rows start at +60 of each
// answer part; texts are NUL-terminated GB2312 unless they fill their
// field. Only the fields the programs read are named; a text runs to the
// next named field.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/trade/AnswerRows.h"

namespace trade {

#pragma pack(push, 1)

// FundInfoRow (424 bytes, answer 0x05), a fund the firm sells
//   0   int32 product id      4   int32 registrar number   8   fund code (may carry blanks)
//   17  fund name             100 fund company name        172 float net asset value
//   182 charging modes offered: the digits '0' front-end, '1' back-end, '2' parallel
//   192 float minimum first purchase of a person           196 float ... of an institution
//   200 float minimum holding in shares
//   268 registrar name and 285 status description, both merged in from answer 'q'
//   312 fund category         380 int32 fund risk grade
struct FundInfoRow {
  int32_t productId;
  int32_t registrarNo;
  char code[9];
  char name[83];
  char company[72];
  float nav;
  uint8_t reserved176[6];
  char chargeModes[10];
  float minPerson;
  float minInstitution;
  float minHolding;
  uint8_t reserved204[64];
  char registrarName[17];
  char status[27];
  char category[68];
  int32_t riskGrade;
  uint8_t reserved384[40];
};
static_assert(sizeof(FundInfoRow) == kFundInfoRowSize);
static_assert(offsetof(FundInfoRow, code) == 8 && offsetof(FundInfoRow, name) == 17);
static_assert(offsetof(FundInfoRow, company) == 100 && offsetof(FundInfoRow, nav) == 172);
static_assert(offsetof(FundInfoRow, chargeModes) == 182 && offsetof(FundInfoRow, minPerson) == 192);
static_assert(offsetof(FundInfoRow, minHolding) == 200 && offsetof(FundInfoRow, registrarName) == 268);
static_assert(offsetof(FundInfoRow, status) == 285 && offsetof(FundInfoRow, category) == 312);
static_assert(offsetof(FundInfoRow, riskGrade) == 380);

// FundSupplementRow (304 bytes, answer 'q'): the texts that complete the
// fund information row with the same ids and code
//   0   int32 product id      4   int32 registrar number   8   fund code
//   268 registrar name        285 status description ("发行" during the issue)
struct FundSupplementRow {
  int32_t productId;
  int32_t registrarNo;
  char code[9];
  uint8_t reserved17[251];
  char registrarName[17];
  char status[19];
};
static_assert(sizeof(FundSupplementRow) == kFundSupplementRowSize);
static_assert(offsetof(FundSupplementRow, registrarName) == 268 && offsetof(FundSupplementRow, status) == 285);

// RiskQuestionRow (600 bytes, answer 0x06), one a choice of a question
//   0   int32 question number   4   question text (the same in each row of
//   the question)   264 int32 choice code   268 choice text
//   528 int32 choice score      532 remark of the choice
struct RiskQuestionRow {
  int32_t question;
  char questionText[260];
  int32_t choiceCode;
  char choiceText[260];
  int32_t score;
  char remark[68];
};
static_assert(sizeof(RiskQuestionRow) == kRiskQuestionRowSize);
static_assert(offsetof(RiskQuestionRow, choiceCode) == 264 && offsetof(RiskQuestionRow, choiceText) == 268);
static_assert(offsetof(RiskQuestionRow, score) == 528 && offsetof(RiskQuestionRow, remark) == 532);

// CustomerRiskRow (104 bytes, answer 0x07)
//   0   fund account    16  int32 test score (0 or below: no test)
//   20  int32 risk grade (0: not assessed)    24  time of the test    37  remark
struct CustomerRiskRow {
  char fundAccount[16];
  int32_t score;
  int32_t grade;
  char time[13];
  char remark[67];
};
static_assert(sizeof(CustomerRiskRow) == kCustomerRiskRowSize);
static_assert(offsetof(CustomerRiskRow, grade) == 20 && offsetof(CustomerRiskRow, remark) == 37);

// FundAccountRow (216 bytes, answer 'r'), an account at a registrar
//   4   int32 registrar number   8   fund account   52  customer name
//   169 opening date             181 company name   198 account status
struct FundAccountRow {
  uint8_t reserved0[4];
  int32_t registrarNo;
  char fundAccount[44];
  char customerName[117];
  char openDate[12];
  char company[17];
  char status[18];
};
static_assert(sizeof(FundAccountRow) == kFundAccountRowSize);
static_assert(offsetof(FundAccountRow, customerName) == 52 && offsetof(FundAccountRow, openDate) == 169);
static_assert(offsetof(FundAccountRow, company) == 181 && offsetof(FundAccountRow, status) == 198);

// FundCompanyRow (88 bytes, answer 's'), a registrar
//   0   int32 registrar number   4   name   21  full name
//   86  trading state: '0' normal, '1' suspended
struct FundCompanyRow {
  int32_t registrarNo;
  char name[17];
  char fullName[65];
  char state;
  uint8_t reserved87;
};
static_assert(sizeof(FundCompanyRow) == kFundCompanyRowSize);
static_assert(offsetof(FundCompanyRow, fullName) == 21 && offsetof(FundCompanyRow, state) == 86);

// FundOrderRow (408 bytes, answer 0x0A), a fund order
//   0   order date      11  order time
//   39  the text a cancel carries back at its offset 41 (at most 8 bytes)
//   48  asset account (a cancel carries it at its offset 3)
//   76  int32 order number    112 fund account   132 fund code   141 fund name
//   160 double shares   168 double amount   184 large-redemption mode '0'/'1'
//   197 target fund code     289 fund company   306 business name   388 status
struct FundOrderRow {
  char date[11];
  char time[28];
  char cancelTag[9];
  char assetAccount[28];
  int32_t orderNumber;
  uint8_t reserved80[32];
  char fundAccount[20];
  char fundCode[9];
  char fundName[19];
  double shares;
  double amount;
  uint8_t reserved176[8];
  char largeRedeem;
  uint8_t reserved185[12];
  char targetCode[92];
  char company[17];
  char business[82];
  char status[20];
};
static_assert(sizeof(FundOrderRow) == kFundOrderRowSize);
static_assert(offsetof(FundOrderRow, cancelTag) == 39 && offsetof(FundOrderRow, assetAccount) == 48);
static_assert(offsetof(FundOrderRow, orderNumber) == 76 && offsetof(FundOrderRow, fundAccount) == 112);
static_assert(offsetof(FundOrderRow, fundCode) == 132 && offsetof(FundOrderRow, fundName) == 141);
static_assert(offsetof(FundOrderRow, shares) == 160 && offsetof(FundOrderRow, largeRedeem) == 184);
static_assert(offsetof(FundOrderRow, targetCode) == 197 && offsetof(FundOrderRow, company) == 289);
static_assert(offsetof(FundOrderRow, business) == 306 && offsetof(FundOrderRow, status) == 388);

// FundDealRow (376 bytes, answer 0x0B), a confirmed fund order
//   0   deal date   11  order date   59  order number   84  int32 registrar number
//   88  fund account   108 fund code   117 fund name   135 target fund code
//   144 double shares ordered   152 double amount ordered
//   160 double deal amount      168 double deal shares
//   192 deal number   272 fund company   289 business name
struct FundDealRow {
  char dealDate[11];
  char orderDate[48];
  char orderNumber[25];
  int32_t registrarNo;
  char fundAccount[20];
  char fundCode[9];
  char fundName[18];
  char targetCode[9];
  double sharesOrdered;
  double amountOrdered;
  double dealAmount;
  double dealShares;
  uint8_t reserved176[16];
  char dealNumber[80];
  char company[17];
  char business[87];
};
static_assert(sizeof(FundDealRow) == kFundDealRowSize);
static_assert(offsetof(FundDealRow, orderNumber) == 59 && offsetof(FundDealRow, registrarNo) == 84);
static_assert(offsetof(FundDealRow, fundCode) == 108 && offsetof(FundDealRow, targetCode) == 135);
static_assert(offsetof(FundDealRow, sharesOrdered) == 144 && offsetof(FundDealRow, dealShares) == 168);
static_assert(offsetof(FundDealRow, dealNumber) == 192 && offsetof(FundDealRow, business) == 289);

// InvestPlanRow (248 bytes, answer 0x0F), a regular-investment agreement
//   0   agreement code   20  int32 registrar number   24  int32 product id
//   88  float amount of each debit   92  float share discount ratio
//   100 period kind code   112 int32 failed debits   116 next debit date "yyyy-mm-dd"
//   127 end date "yyyy-mm-dd"   138 status   212 trade behaviour
//   225 cycle type   236 charging mode
struct InvestPlanRow {
  char code[20];
  int32_t registrarNo;
  int32_t productId;
  uint8_t reserved28[60];
  float amount;
  float discount;
  uint8_t reserved96[4];
  char periodKind;
  uint8_t reserved101[11];
  int32_t failures;
  char nextDate[11];
  char endDate[11];
  char status[74];
  char behaviour[13];
  char cycleType[11];
  char chargeMode[12];
};
static_assert(sizeof(InvestPlanRow) == kInvestmentPlanRowSize);
static_assert(offsetof(InvestPlanRow, amount) == 88 && offsetof(InvestPlanRow, periodKind) == 100);
static_assert(offsetof(InvestPlanRow, failures) == 112 && offsetof(InvestPlanRow, nextDate) == 116);
static_assert(offsetof(InvestPlanRow, endDate) == 127 && offsetof(InvestPlanRow, status) == 138);
static_assert(offsetof(InvestPlanRow, behaviour) == 212 && offsetof(InvestPlanRow, cycleType) == 225);
static_assert(offsetof(InvestPlanRow, chargeMode) == 236);

// CustomerInfoRow (308 bytes, answer 0x01), the counter's record of the customer
//   0   name   17  sex '0' male, '1' female   18  contact address   83  post code
//   92  telephone   125 mobile   158 e-mail
//   272 customer kind '0' individual, '1' institution, 'N' unknown
//   273 identity-document type   274 identity-document number
struct CustomerInfoRow {
  char name[17];
  char sex;
  char address[65];
  char zip[9];
  char tel[33];
  char mobile[33];
  char email[114];
  char kind;
  char idType;
  char idNumber[34];
};
static_assert(sizeof(CustomerInfoRow) == kCustomerInfoRowSize);
static_assert(offsetof(CustomerInfoRow, address) == 18 && offsetof(CustomerInfoRow, zip) == 83);
static_assert(offsetof(CustomerInfoRow, tel) == 92 && offsetof(CustomerInfoRow, mobile) == 125);
static_assert(offsetof(CustomerInfoRow, email) == 158 && offsetof(CustomerInfoRow, kind) == 272);
static_assert(offsetof(CustomerInfoRow, idNumber) == 274);

// IdTypeRow (72 bytes on the wire, answer 0x02), an identity-document type
//   0   customer kind it applies to   1   type character   10  name
struct IdTypeRow {
  char kind;
  char type;
  uint8_t reserved2[8];
  char name[62];
};
static_assert(sizeof(IdTypeRow) == kIdTypeRowSize);
static_assert(offsetof(IdTypeRow, name) == 10);

// ContractProductRow (300 bytes, answer 0x16), a plan that needs a contract
//   4   plan code   16  int32 product id   20  plan name
//   215 risk check flag: "0" compares the customer's grade with the plan's
//   282 '1' when offered for signing
//   284 validity date: year 284-287, month 289-290, day 292-293
struct ContractProductRow {
  uint8_t reserved0[4];
  char planCode[12];
  int32_t productId;
  char planName[195];
  char riskCheck[67];
  char offered;
  uint8_t reserved283;
  char validity[16];
};
static_assert(sizeof(ContractProductRow) == kContractProductRowSize);
static_assert(offsetof(ContractProductRow, productId) == 16 && offsetof(ContractProductRow, planName) == 20);
static_assert(offsetof(ContractProductRow, riskCheck) == 215 && offsetof(ContractProductRow, offered) == 282);
static_assert(offsetof(ContractProductRow, validity) == 284);

// SignedContractRow (980 bytes, answer 0x15), a signed contract
//   4   fund account   28  plan code   40  int32 product id   44  plan name
//   240 int32 validity yyyymmdd   244 signing date "yyyymmdd"   272 remark
//   337 contract kind digit ('1' electronic)   366 signing time "hhmmss"
//   670 contract state, 672 risk-disclosure state, 674 risk-match state: digits
//   676 customer risk grade, decimal   943 identity-document type code, decimal
//   945 identity-document number
struct SignedContractRow {
  uint8_t reserved0[4];
  char fundAccount[24];
  char planCode[12];
  int32_t productId;
  char planName[196];
  int32_t validity;
  char signDate[28];
  char remark[65];
  char kind;
  uint8_t reserved338[28];
  char signTime[304];
  char contractState[2];
  char disclosureState[2];
  char riskMatchState[2];
  char riskGrade[267];
  char idType[2];
  char idNumber[35];
};
static_assert(sizeof(SignedContractRow) == kContractRowSize);
static_assert(offsetof(SignedContractRow, planCode) == 28 && offsetof(SignedContractRow, productId) == 40);
static_assert(offsetof(SignedContractRow, planName) == 44 && offsetof(SignedContractRow, validity) == 240);
static_assert(offsetof(SignedContractRow, signDate) == 244 && offsetof(SignedContractRow, remark) == 272);
static_assert(offsetof(SignedContractRow, kind) == 337 && offsetof(SignedContractRow, signTime) == 366);
static_assert(offsetof(SignedContractRow, contractState) == 670 && offsetof(SignedContractRow, riskGrade) == 676);
static_assert(offsetof(SignedContractRow, idType) == 943 && offsetof(SignedContractRow, idNumber) == 945);

// PlanPagePiece (1036 bytes, answer 0x19), a piece of a plan's HTML page
//   0   int32 page bytes in this piece   4   int32 size of the whole page
//   8   the piece's bytes (at most 1028)
// The answer names the page at its offset 45.
inline constexpr size_t kPlanPieceBytes = 1028;
struct PlanPagePiece {
  int32_t bytes;
  int32_t total;
  char data[kPlanPieceBytes];
};
static_assert(sizeof(PlanPagePiece) == 1036);
inline constexpr size_t kPlanPageNameOffset = 45;
inline constexpr size_t kPlanPageNameSize = 32;  // the cache's field, with its NUL

// RiskMatchRow (1028 bytes, answer 0x17): the risk-match result text.
struct RiskMatchRow {
  char text[kAgreementRowSize];
};
static_assert(sizeof(RiskMatchRow) == kAgreementRowSize);

// FundBusinessAnswer (the first 144 bytes of a taken 0x11, 0x12, 0x13 or
// 'z'): the fund code at 40, the amount at 56, the order number (the
// application number of an account opening) at 64.
struct FundBusinessAnswer {
  uint8_t requestHead[kTradeAnswerKeySize];
  uint16_t status;
  char fundCode[16];
  double amount;
  char orderNumber[80];
};
static_assert(sizeof(FundBusinessAnswer) == kTradeAnswerMinSize);
static_assert(offsetof(FundBusinessAnswer, fundCode) == 40 && offsetof(FundBusinessAnswer, amount) == 56);
static_assert(offsetof(FundBusinessAnswer, orderNumber) == 64);

#pragma pack(pop)

}  // namespace trade

namespace trade {

// The rows of one answer part, copied out: at most the count it states
// and never past the bytes it holds.
template <typename Row>
std::vector<Row> AnswerRowsOf(const TradeAnswer& answer) {
  std::vector<Row> rows;
  if (!answer.IsValid() || answer.Status() != 0) return rows;
  for (uint32_t i = 0; i < answer.RowCount(sizeof(Row)); ++i) {
    Row row;
    std::memcpy(&row, answer.Row(i, sizeof(Row)).data(), sizeof row);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace trade
