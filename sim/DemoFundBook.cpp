/*
 * Plays the fund desk for one demo customer, on lists of shares, orders, deals, plans, accounts
 * and contracts that the constructor seeds. Answer() filters a request by size, code and account
 * and passes it to the method that reads or changes those lists. A purchase, redemption or
 * conversion takes two stages: Business() checks it and freezes cash or shares, and Taken() books
 * an open order; later Confirm() turns the order into a deal, or Cancel() gives back what was
 * frozen. Merges and splits skip these stages and take effect at once. Nothing here locks, so
 * calls on one book must not overlap.
 */
#include "sim/DemoFundBook.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>

#include "common/TradeRequest.h"
#include "common/trade/AnswerRows.h"
#include "common/trade/FieldList.h"
#include "common/trade/PlanPages.h"
#include "common/trade/RequestFields.h"
#include "common/trade/FieldText.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "sim/DemoStatements.h"
#include "sim/OrderFigures.h"

namespace jysim {
namespace {

using Bytes = std::vector<uint8_t>;

using trade::RequestFieldText;
using trade::RequestFieldValue;

// Gives null for a code outside the table. Confirm() relies on that to tell an order with a
// conversion target from one without, so null is an expected result here and not just a failure.
const DemoFund* FundByCode(std::string_view code) {
  for (const DemoFund& fund : kDemoFunds) {
    if (fund.code == code) return &fund;
  }
  return nullptr;
}

// A conversion request names its target fund by product number instead of by code, so Business()
// needs this second lookup; null means there is no such fund.
const DemoFund* FundByProduct(int32_t productId) {
  for (const DemoFund& fund : kDemoFunds) {
    if (fund.productId == productId) return &fund;
  }
  return nullptr;
}

// Null for an unknown number. SupplementRow(), AccountRow(), AddShares() and Taken() use the
// result without a check, so each registrar number in kDemoFunds needs an entry in
// kDemoFundCompanies. OpenAccount() takes its number from the request and therefore tests it here
// before it builds a row.
const DemoFundCompany* CompanyOf(int32_t registrarNo) {
  for (const DemoFundCompany& company : kDemoFundCompanies) {
    if (company.registrarNo == registrarNo) return &company;
  }
  return nullptr;
}

// A fund company keeps its funds at its own registrar.
bool OfOneCompany(const DemoFund& one, const DemoFund& other) {
  // The string_view on one side makes == compare the characters; two plain char pointers would
  // compare addresses.
  return one.registrarNo == other.registrarNo && std::string_view(one.company) == other.company;
}

// One part with all the rows, or the empty result when there are none.
template <typename Row>
Bytes AllRows(const Bytes& request, const std::vector<Row>& rows) {
  // An answer with zero rows is not sent; the client gets the "no result" refusal, so callers need
  // not test for an empty list themselves.
  if (rows.empty()) return RefusalAnswer(request, kNoResultText);
  Bytes bytes;
  for (const Row& row : rows) {
    const Bytes one = trade::RowBytes(row);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  return RowsAnswerFor(request, bytes, static_cast<int32_t>(rows.size()));
}

// The local time now, written by a strftime format. The result has to stay below 32 characters
// with its zero, because strftime leaves the buffer's content undefined when the text does not
// fit; the formats used here give eight characters at most.
std::string NowText(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// The tables hold UTF-8, the rows the ANSI code page, so each Chinese text passes through
// Utf8ToAnsi() while codes go in as they are. The three minimums are the same for each fund and
// are not enforced by Business().
trade::FundInfoRow InfoRow(const DemoFund& fund) {
  trade::FundInfoRow row{};
  row.productId = fund.productId;
  row.registrarNo = fund.registrarNo;
  trade::PutFieldText(row.code, fund.code);
  trade::PutFieldText(row.name, platform::Utf8ToAnsi(fund.name));
  trade::PutFieldText(row.company, platform::Utf8ToAnsi(fund.company));
  row.nav = fund.nav;
  trade::PutFieldText(row.chargeModes, fund.chargeModes);
  row.minPerson = 1000;
  row.minInstitution = 10000;
  row.minHolding = 100;
  trade::PutFieldText(row.category, platform::Utf8ToAnsi(fund.category));
  row.riskGrade = fund.riskGrade;
  return row;
}

trade::FundSupplementRow SupplementRow(const DemoFund& fund) {
  trade::FundSupplementRow row{};
  row.productId = fund.productId;
  row.registrarNo = fund.registrarNo;
  trade::PutFieldText(row.code, fund.code);
  trade::PutFieldText(row.registrarName, platform::Utf8ToAnsi(CompanyOf(fund.registrarNo)->name));
  trade::PutFieldText(row.status, platform::Utf8ToAnsi(fund.status));
  return row;
}

// `number` becomes the account's digits: 1 gives F98000001. The callers pass the registrar's
// number for it, and Taken() builds an order's fund account from the registrar number with the
// same sum, so the two must stay equal or orders would name an account that the account list does
// not show.
trade::FundAccountRow AccountRow(int32_t registrarNo, int number, const std::string& day) {
  trade::FundAccountRow row{};
  row.registrarNo = registrarNo;
  trade::PutFieldText(row.fundAccount, "F" + std::to_string(98000000 + number));
  trade::PutFieldText(row.customerName, platform::Utf8ToAnsi("演示客户"));
  trade::PutFieldText(row.openDate, day);
  trade::PutFieldText(row.company, platform::Utf8ToAnsi(CompanyOf(registrarNo)->name));
  trade::PutFieldText(row.status, platform::Utf8ToAnsi("正常"));
  return row;
}

// The id number is the constant that OpenAccount() compares with, so an opening form filled from
// this row passes that check.
trade::CustomerInfoRow CustomerRow() {
  trade::CustomerInfoRow row{};
  trade::PutFieldText(row.name, platform::Utf8ToAnsi("演示客户"));
  row.sex = '1';
  trade::PutFieldText(row.address, platform::Utf8ToAnsi("北京市西城区演示路1号"));
  trade::PutFieldText(row.zip, "100032");
  trade::PutFieldText(row.tel, "010-66660000");
  trade::PutFieldText(row.mobile, "13800000000");
  trade::PutFieldText(row.email, "demo@example.com");
  row.kind = '0';
  row.idType = '0';
  trade::PutFieldText(row.idNumber, kDemoIdNumber);
  return row;
}

std::vector<trade::IdTypeRow> IdTypeRows() {
  struct IdType {
    char kind, type;
    const char* name;
  };
  // Kind and type together are the key: type '0' is the identity card under kind '0' but the
  // business licence under kind '1'. CustomerRow() uses the pair '0', '0', so that entry has to
  // stay for the customer's own document to have a name.
  constexpr IdType kTypes[] = {{'0', '0', "身份证"}, {'0', '1', "护照"}, {'1', '0', "营业执照"}};
  std::vector<trade::IdTypeRow> rows;
  for (const IdType& type : kTypes) {
    trade::IdTypeRow row{};
    row.kind = type.kind;
    row.type = type.type;
    trade::PutFieldText(row.name, platform::Utf8ToAnsi(type.name));
    rows.push_back(row);
  }
  return rows;
}

// The grade is the same constant RiskMatch() compares with, so the grade shown and the grade that
// decides cannot drift apart. The remark is a literal and has to be changed together with the
// constant.
trade::CustomerRiskRow RiskRow(const std::string& account) {
  trade::CustomerRiskRow row{};
  trade::PutFieldText(row.fundAccount, account);
  row.score = 60;
  row.grade = kDemoRiskGrade;
  trade::PutFieldText(row.time, "2026-01-05");
  trade::PutFieldText(row.remark, platform::Utf8ToAnsi("积极型"));  // the name of kDemoRiskGrade
  return row;
}

// The managed plans the customer may sign: JH0001 compares risk grades,
// JH0002 does not; JH0003 is not offered.
std::vector<trade::ContractProductRow> ProductRows() {
  struct Product {
    const char* code;
    int32_t productId;
    const char* name;
    // The sense is inverted: "0" has the risk grades compared and "1" skips the comparison.
    const char* riskCheck;
    // Query() sends the plans whatever this flag says, while Sign() accepts a plan only when it is
    // '1'.
    char offered;
  };
  constexpr Product kProducts[] = {{"JH0001", 3001, "岚曜稳健1号集合资产管理计划", "0", '1'},
                                   {"JH0002", 3002, "岚曜安享2号集合资产管理计划", "1", '1'},
                                   {"JH0003", 3003, "岚曜进取3号集合资产管理计划", "0", '0'}};
  std::vector<trade::ContractProductRow> rows;
  for (const Product& product : kProducts) {
    trade::ContractProductRow row{};
    trade::PutFieldText(row.planCode, product.code);
    row.productId = product.productId;
    trade::PutFieldText(row.planName, platform::Utf8ToAnsi(product.name));
    trade::PutFieldText(row.riskCheck, product.riskCheck);
    row.offered = product.offered;
    trade::PutFieldText(row.validity, "2027-12-31");
    rows.push_back(row);
  }
  return rows;
}

// The two pages of a plan: the risk disclosure and the electronic
// contract, each a heading with the plan's name, a few short clauses and a
// closing line; each comes in two pieces.
struct PlanPageKind {
  int page;
  const char* title;
  const char* opening;
  // The length is tied to the ten numerals in PlanPageText(). A longer array would index past
  // them, and an entry left out of the initializer would be a null pointer, which cannot be
  // appended to a string.
  const char* clauses[10];
  const char* closing;
};
constexpr PlanPageKind kPlanPageKinds[] = {
    {trade::kPlanDisclosurePage,
     "风险揭示书",
     "尊敬的委托人：参与集合资产管理计划前，请仔细阅读本风险揭示书，充分了解计划的风险。",
     {"本计划为非保本浮动收益型产品，委托人可能损失部分或全部本金。",
      "计划的过往业绩不代表其未来表现，管理人不保证计划一定盈利，也不保证最低收益。",
      "计划主要投资于证券市场，其净值随市场价格波动，委托人须承担市场风险。",
      "计划只在开放期内办理参与和退出，存续期内资金不能随时取回，存在流动性风险。",
      "计划投资的债券可能因发行人违约而不能按期兑付，存在信用风险。",
      "管理人的投资判断可能有误，管理人或托管人的运营差错也可能使计划资产受损。",
      "计划份额达不到成立条件时计划不能成立，管理人将退还委托人的参与资金及同期利息。",
      "法律法规和监管政策的变化可能影响计划的投资运作和收益。",
      "战争、自然灾害等不可抗力可能使计划资产遭受损失。",
      "请委托人根据自身的风险承受能力审慎决定是否参与本计划。"},
     "委托人声明：本人已阅读并理解上述风险，自愿承担参与本计划的风险和损失。"},
    {trade::kPlanContractPage,
     "电子合同",
     "本合同由委托人、管理人岚曜证券和托管人共同订立，各方的权利和义务以本合同为准。",
     {"委托人自愿将其合法所有的资金委托管理人，按本合同约定进行投资管理。",
      "管理人应当恪尽职守，以诚实信用、谨慎勤勉的原则管理和运用计划资产。",
      "托管人负责保管计划资产，办理资金清算，并监督管理人的投资运作。",
      "计划资产独立于管理人和托管人的固有财产，不得用于清偿其自身的债务。",
      "委托人在开放期内可申请参与或退出计划，参与和退出的金额以确认结果为准。",
      "管理人按计划资产净值的年费率1.5%计提管理费，托管人按年费率0.25%计提托管费。",
      "管理人每季度向委托人披露计划的资产净值和投资情况。",
      "计划的收益在扣除费用后按委托人持有的份额分配。",
      "因本合同发生的争议，双方应协商解决；协商不成的，提交管理人住所地的仲裁机构仲裁。",
      "委托人签署本合同，即表示已阅读并理解风险揭示书的全部内容。"},
     "本合同自委托人签署且参与资金交付之日起生效，至计划终止之日止。"},
};

// The page (GB2312) of a fund's plan.
std::string PlanPageText(const DemoFund& fund, const PlanPageKind& kind) {
  static const char* const kNumbers[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
  std::string page = std::string("<html><head><meta charset=\"gb2312\"></head><body><h1>") + fund.name +
                     "集合资产管理计划" + kind.title + "</h1><p>" + kind.opening + "</p>";
  for (size_t i = 0; i < std::size(kind.clauses); ++i) {
    page += std::string("<p>第") + kNumbers[i] + "条　" + kind.clauses[i] + "</p>";
  }
  // The page is put together in UTF-8 and converted once at the end, so it matches the charset its
  // head declares. PlanPage() cuts and counts the converted bytes, which are fewer than the UTF-8
  // ones for Chinese text.
  return platform::Utf8ToAnsi(page + "<p>" + kind.closing + "</p></body></html>");
}

}  // namespace

// Seeds the state that later requests change. The fixed numbers, 1801 and 1802 for the past deals
// and 1901 for the debit, share one number space with the orders that take theirs from nextOrder_,
// and Cancel() stops at the first order whose number matches, so new seed orders need numbers of
// their own.
DemoFundBook::DemoFundBook(const DemoCustomer& customer, int day)
    : account_(customer.fundAccount), day_(std::to_string(day)) {
  // exchangeHeld_ runs parallel to kDemoExchangeFunds: position 0 is the parent fund, positions 1
  // and 2 are the two funds it splits into. The merge and split code addresses them by these
  // positions, so the table's order matters.
  for (size_t i = 0; i < std::size(kDemoExchangeFunds); ++i) exchangeHeld_[i] = kDemoExchangeFunds[i].held;
  accounts_ = {AccountRow(1, 1, "20200106"), AccountRow(2, 2, "20210315")};
  for (const DemoFundShare& share : DemoFundShares()) {
    trade::FundShareRow row{};
    trade::PutFieldText(row.assetAccount, account_);
    trade::PutFieldText(row.fundAccount, account_);
    trade::PutFieldText(row.fundCode, share.code);
    row.dividendMode = share.dividendMode;
    row.quantity = share.quantity;
    row.available = share.available;
    // Starts the rule that quantity equals available plus frozen. Business(), Confirm(), Cancel()
    // and AddShares() change these figures in pairs to keep it, so a change to one of them needs
    // its counterpart.
    row.frozen = share.quantity - share.available;
    row.marketValue = share.marketValue;
    trade::PutFieldText(row.company, platform::Utf8ToAnsi(share.company));
    trade::PutFieldText(row.fundName, platform::Utf8ToAnsi(share.name));
    trade::PutFieldText(row.chargeMode, platform::Utf8ToAnsi("前端收费"));
    shares_.push_back(row);
  }
  // A regular-investment debit of today, which the order query lists but
  // does not cancel.
  Order debit{};
  trade::PutFieldText(debit.row.date, day_);
  trade::PutFieldText(debit.row.time, "09:00:00");
  trade::PutFieldText(debit.row.assetAccount, account_);
  debit.row.orderNumber = 1901;
  trade::PutFieldText(debit.row.fundAccount, "F98000001");
  trade::PutFieldText(debit.row.fundCode, "519001");
  trade::PutFieldText(debit.row.fundName, platform::Utf8ToAnsi("稳健增长"));
  debit.row.amount = 500;
  trade::PutFieldText(debit.row.company, platform::Utf8ToAnsi("岚曜基金"));
  trade::PutFieldText(debit.row.business, platform::Utf8ToAnsi("定期定额"));
  trade::PutFieldText(debit.row.status, platform::Utf8ToAnsi("已确认"));
  orders_.push_back(debit);

  struct Deal {
    const char* code;
    const char* name;
    const char* target;
    const char* business;
    double shares, amount;
  };
  constexpr Deal kDeals[] = {{"519001", "稳健增长", "", "基金申购", 800, 1000},
                             {"519002", "货币增利", "519001", "基金转换", 1000, 0}};
  int number = 1;
  for (const Deal& deal : kDeals) {
    trade::FundDealRow row{};
    trade::PutFieldText(row.dealDate, day_);
    trade::PutFieldText(row.orderDate, day_);
    trade::PutFieldText(row.orderNumber, std::to_string(1800 + number));
    row.registrarNo = 1;
    trade::PutFieldText(row.fundAccount, "F98000001");
    trade::PutFieldText(row.fundCode, deal.code);
    trade::PutFieldText(row.fundName, platform::Utf8ToAnsi(deal.name));
    trade::PutFieldText(row.targetCode, deal.target);
    row.sharesOrdered = deal.shares;
    row.amountOrdered = deal.amount;
    row.dealAmount = deal.amount;
    row.dealShares = deal.shares;
    // The increment comes last, after the order number was built from the same value: the first
    // deal gets order 1801 and CJ1, the second 1802 and CJ2.
    trade::PutFieldText(row.dealNumber, "CJ" + std::to_string(number++));
    trade::PutFieldText(row.company, platform::Utf8ToAnsi("岚曜基金"));
    trade::PutFieldText(row.business, platform::Utf8ToAnsi(deal.business));
    deals_.push_back(row);
  }

  // Besides being listed, the first plan is the template PlanChange() copies for a new one, so
  // values such as the discount and the period kind set here carry over to plans added later.
  trade::InvestPlanRow plan{};
  trade::PutFieldText(plan.code, "DT0001");
  plan.registrarNo = 1;
  plan.productId = 1001;
  plan.amount = 500;
  plan.discount = 1;
  plan.periodKind = '2';
  trade::PutFieldText(plan.nextDate, "2027-01-08");
  trade::PutFieldText(plan.endDate, "2028-12-08");
  trade::PutFieldText(plan.status, platform::Utf8ToAnsi("正常"));
  trade::PutFieldText(plan.behaviour, platform::Utf8ToAnsi("定期定额申购"));
  trade::PutFieldText(plan.cycleType, platform::Utf8ToAnsi("每月"));
  trade::PutFieldText(plan.chargeMode, platform::Utf8ToAnsi("前端收费"));
  plans_.push_back(plan);

  // JH0002 counts as signed from the start, so signing it again is refused until it is revoked.
  // Sign() also copies the first contract as a template, which is how the kind and the id fields
  // set here reach later contracts.
  trade::SignedContractRow contract{};
  trade::PutFieldText(contract.fundAccount, account_);
  trade::PutFieldText(contract.planCode, "JH0002");
  contract.productId = 3002;
  trade::PutFieldText(contract.planName, platform::Utf8ToAnsi("岚曜安享2号集合资产管理计划"));
  contract.validity = 20271231;
  trade::PutFieldText(contract.signDate, "20260105");
  contract.kind = '1';
  trade::PutFieldText(contract.signTime, "093015");
  trade::PutFieldText(contract.contractState, "1");
  trade::PutFieldText(contract.disclosureState, "1");
  trade::PutFieldText(contract.riskMatchState, "1");
  trade::PutFieldText(contract.riskGrade, std::to_string(kDemoRiskGrade));
  trade::PutFieldText(contract.idType, "0");
  trade::PutFieldText(contract.idNumber, kDemoIdNumber);
  contracts_.push_back(contract);
}

// True means at least one answer, possibly a refusal, was appended. False means `answers` is
// unchanged and the request is left to the caller. An exchange-fund order that is neither merge
// nor split shows both sides: a wrong holder or an unknown code is refused here, but an order that
// passes these checks still returns false, because its code is not in kCodes.
bool DemoFundBook::Answer(const Bytes& request, const DemoCustomer& customer, DemoLedger& ledger, Answers& answers) {
  if (request.size() < kTradeRequestSize) return false;
  const uint8_t code = request[0];
  // The merge and split of the structured fund; the other exchange-fund
  // operations are the gateway's.
  const char sub = static_cast<char>(request[offsetof(TradeRequest, businessCode)]);
  const bool structured = sub == kMergeSubCode || sub == kSplitSubCode;
  if (code == kTradeExchangeFund && RequestFieldText(request, trade::kFundAccountField) == customer.fundAccount) {
    // Every exchange-fund order names the customer's account of its
    // market and a fund of that market.
    const char market = static_cast<char>(request[offsetof(TradeRequest, market)]);
    if (!IsHolderOfMarket(customer, request)) {
      answers.push_back(RefusalAnswer(request, kWrongHolderText));
      return true;
    }
    // The price lookup serves as the test of whether the market has this security. A merge or
    // split is exempt, because MergeOrSplit() checks its code against the parent fund instead.
    if (!structured && !DemoMarketPrice(market, std::string(RequestFieldText(request, trade::kSecurityCodeField)))) {
      answers.push_back(RefusalAnswer(request, kUnknownCodeText));
      return true;
    }
  }
  if ((code == kTradeExchangeFund || code == kTradeExchangeFundMax) && structured) {
    // Needed again for the largest-quantity query, which the block above does not cover; another
    // customer's request must not read or move this book's holdings.
    if (RequestFieldText(request, trade::kFundAccountField) != customer.fundAccount) return false;
    answers.push_back(code == kTradeExchangeFund ? MergeOrSplit(request) : ExchangeFundMax(request));
    return true;
  }
  constexpr uint8_t kCodes[] = {kTradeCustomerInfo1, kTradeCustomerInfo2, kTradeFundInfo, kTradeFundSupplement,
                                kTradeCustomerRisk, kTradeFundShares, kTradeFundAccounts, kTradeFundCompanies,
                                kTradeFundOrders, kTradeFundDeals, kTradeInvestmentPlans, kTradeInvestmentPlanChange,
                                kTradeFundBuy, kTradeFundSell, kTradeFundDividend, kTradeFundOrderCancel,
                                kTradeFundAccountOpening, kTradeContractSigning, kTradeSignedContracts,
                                kTradeContractProducts, kTradeRiskMatch, kTradeSignatureAgreement, kTradePlanPages};
  // The switch below sends each code without a case of its own to Query(), so this list is what
  // keeps foreign codes out. A new request type has to be added here as well as handled below.
  if (std::find(std::begin(kCodes), std::end(kCodes), code) == std::end(kCodes)) return false;
  // The book keeps the demo customer's funds only; a request of another
  // account is left to the gateway's other answers.
  if (RequestFieldText(request, trade::kFundAccountField) != customer.fundAccount) return false;
  // Orders, deals and plan pages can need several answer parts, so their methods return a list
  // that is appended in order; the others give exactly one answer. The methods that can freeze,
  // settle or release cash also get the ledger.
  switch (code) {
    case kTradeFundOrders:
    case kTradeFundDeals: {
      const Answers parts = PartedQuery(request);
      answers.insert(answers.end(), parts.begin(), parts.end());
      return true;
    }
    case kTradePlanPages: {
      const Answers parts = PlanPage(request);
      answers.insert(answers.end(), parts.begin(), parts.end());
      return true;
    }
    case kTradeFundBuy:
    case kTradeFundSell:
    case kTradeFundDividend: answers.push_back(Business(request, ledger)); return true;
    case kTradeFundOrderCancel: answers.push_back(Cancel(request, ledger)); return true;
    case kTradeInvestmentPlanChange: answers.push_back(PlanChange(request)); return true;
    case kTradeFundAccountOpening: answers.push_back(OpenAccount(request)); return true;
    case kTradeContractSigning: answers.push_back(Sign(request)); return true;
    case kTradeRiskMatch: answers.push_back(RiskMatch(request)); return true;
    default: answers.push_back(Query(request)); return true;
  }
}

// Works by elimination. The first switch returns the lists that need no preparation, the second
// the tables built in between, and what is left after both is the product query. A code that
// Answer() lets through without a case here would be answered with the plans.
Bytes DemoFundBook::Query(const Bytes& request) const {
  switch (request[0]) {
    case kTradeCustomerInfo1: return AllRows(request, std::vector{CustomerRow()});
    case kTradeCustomerInfo2: return AllRows(request, IdTypeRows());
    case kTradeCustomerRisk: return AllRows(request, std::vector{RiskRow(account_)});
    case kTradeFundShares: return AllRows(request, shares_);
    case kTradeFundAccounts:
      // An empty account list has its own refusal text, the one Business() also gives for a fund
      // whose registrar has no account, instead of the general one from AllRows().
      return accounts_.empty() ? RefusalAnswer(request, kNoRegistrarAccountText) : AllRows(request, accounts_);
    case kTradeInvestmentPlans: return AllRows(request, plans_);
    case kTradeSignedContracts: return AllRows(request, contracts_);
    // Acknowledged without rows, and nothing is recorded in the book.
    case kTradeSignatureAgreement: return AnswerFor(request);
    default: break;
  }
  std::vector<trade::FundInfoRow> info;
  std::vector<trade::FundSupplementRow> supplements;
  for (const DemoFund& fund : kDemoFunds) {
    info.push_back(InfoRow(fund));
    supplements.push_back(SupplementRow(fund));
  }
  std::vector<trade::FundCompanyRow> companies;
  for (const DemoFundCompany& company : kDemoFundCompanies) {
    trade::FundCompanyRow row{};
    row.registrarNo = company.registrarNo;
    trade::PutFieldText(row.name, platform::Utf8ToAnsi(company.name));
    trade::PutFieldText(row.fullName, platform::Utf8ToAnsi(company.fullName));
    row.state = company.state;
    companies.push_back(row);
  }
  switch (request[0]) {
    case kTradeFundInfo: return AllRows(request, info);
    case kTradeFundSupplement: return AllRows(request, supplements);
    case kTradeFundCompanies: return AllRows(request, companies);
    default: break;
  }
  // The product query 0x16: the plans, offered or not; the page keeps the offered ones.
  if (!FieldValues(request)) return RefusalAnswer(request, kBadFieldListText);
  return AllRows(request, ProductRows());
}

// Orders are picked by order date and deals by deal date, with both ends of the range included.
// For 20260105 to 20260107 a row of either end day is sent and one of 20260108 is not.
DemoFundBook::Answers DemoFundBook::PartedQuery(const Bytes& request) const {
  // "00000000" on both sides asks for every row; the days compare as texts.
  std::string first(RequestFieldText(request, trade::kFirstDayField));
  std::string last(RequestFieldText(request, trade::kLastDayField));
  // Raising the upper end is enough, since "00000000" is already below each real day. Without this
  // the test day <= "00000000" would fail for all the rows and the unlimited query would come back
  // empty.
  if (first == "00000000" && last == "00000000") last = "99999999";
  const auto within = [&](std::string_view day) { return day >= first && day <= last; };
  std::vector<Bytes> rows;
  if (request[0] == kTradeFundOrders) {
    for (const Order& order : orders_) {
      if (within(trade::FieldView(order.row.date))) rows.push_back(trade::RowBytes(order.row));
    }
  } else {
    for (const trade::FundDealRow& deal : deals_) {
      if (within(trade::FieldView(deal.dealDate))) rows.push_back(trade::RowBytes(deal));
    }
  }
  if (rows.empty()) return {RefusalAnswer(request, kNoResultText)};
  return PartedAnswers(request, rows, partRows_);
}

// Business() requires an account at the fund's registrar, while OpenAccount() refuses when there
// already is one, so a registrar never gets a second row through an opening.
bool DemoFundBook::HasAccountAt(int32_t registrarNo) const {
  return std::any_of(accounts_.begin(), accounts_.end(),
                     [&](const trade::FundAccountRow& row) { return row.registrarNo == registrarNo; });
}

// The pointer goes straight into shares_, so a push_back on that vector can leave it dangling. Do
// not keep it across AddShares(), which may append a row. Null means the customer has no row for
// the fund.
trade::FundShareRow* DemoFundBook::ShareOf(const std::string& code) {
  for (trade::FundShareRow& row : shares_) {
    if (trade::FieldView(row.fundCode) == code) return &row;
  }
  return nullptr;
}

// Credits shares that are free at once, opening a row with zero figures when the fund was not held
// before. The market value is worked out anew from the whole quantity instead of being increased,
// so it follows the fund's current nav.
void DemoFundBook::AddShares(const DemoFund& fund, double shares) {
  trade::FundShareRow* row = ShareOf(fund.code);
  if (row == nullptr) {
    trade::FundShareRow added{};
    trade::PutFieldText(added.assetAccount, account_);
    trade::PutFieldText(added.fundAccount, account_);
    trade::PutFieldText(added.fundCode, fund.code);
    added.dividendMode = '0';
    trade::PutFieldText(added.company, platform::Utf8ToAnsi(CompanyOf(fund.registrarNo)->name));
    trade::PutFieldText(added.fundName, platform::Utf8ToAnsi(fund.name));
    trade::PutFieldText(added.chargeMode, platform::Utf8ToAnsi("前端收费"));
    shares_.push_back(added);
    // push_back stored a copy, so the sums below must go to the row in the vector and not to
    // `added`.
    row = &shares_.back();
  }
  row->quantity += shares;
  row->available += shares;
  row->marketValue = row->quantity * fund.nav;
}

// Books the order and answers with its fund code, amount and number.
Bytes DemoFundBook::Taken(const Bytes& request, const DemoFund& fund, double amount, const char* business,
                          double shares, double targetShares, const char* targetCode) {
  // `shares` carries a sign that Confirm() and Cancel() depend on: positive for shares a purchase
  // will bring, negative for shares a redemption or conversion has frozen, 0 for a dividend
  // setting. `targetShares` is what the target fund gains and is 0 except for a conversion.
  Order order{};
  trade::PutFieldText(order.row.date, day_);
  trade::PutFieldText(order.row.time, NowText("%H:%M:%S"));
  // Reads nextOrder_ before the increment two lines down, so the tag and the order number show the
  // same figure, for example W2001 and 2001. Swapping the lines would put them one apart.
  trade::PutFieldText(order.row.cancelTag, "W" + std::to_string(nextOrder_));
  trade::PutFieldText(order.row.assetAccount, account_);
  order.row.orderNumber = nextOrder_++;
  trade::PutFieldText(order.row.fundAccount, "F" + std::to_string(98000000 + fund.registrarNo));
  trade::PutFieldText(order.row.fundCode, fund.code);
  trade::PutFieldText(order.row.fundName, platform::Utf8ToAnsi(fund.name));
  // This is the count as the customer asked for it, without the sign that order.shares uses inside
  // the book.
  order.row.shares = request[0] == kTradeFundSell ? RequestFieldValue<double>(request, trade::kSharesField) : 0;
  order.row.amount = amount;
  order.row.largeRedeem = request[offsetof(TradeRequest, businessCode)] == 'b' ? RequestFieldValue<char>(request, trade::kLargeRedeemModeField) : '\0';
  trade::PutFieldText(order.row.targetCode, targetCode);
  trade::PutFieldText(order.row.company, platform::Utf8ToAnsi(CompanyOf(fund.registrarNo)->name));
  trade::PutFieldText(order.row.business, platform::Utf8ToAnsi(business));
  trade::PutFieldText(order.row.status, platform::Utf8ToAnsi("已报"));
  order.shares = shares;
  order.targetShares = targetShares;
  // Filled for the two purchase codes, the ones for which Business() froze cash. Confirm() settles
  // and Cancel() releases this amount, so it must equal what was frozen or the ledger would keep a
  // remainder.
  order.frozenCash = request[offsetof(TradeRequest, businessCode)] == '9' || request[offsetof(TradeRequest, businessCode)] == 'a' ? amount : 0;
  order.cancellable = true;
  // The steady clock does not jump when the system time is set, so the comparison with Confirm()'s
  // deadline stays right; the wall-clock text in the row is for display.
  order.placed = std::chrono::steady_clock::now();
  orders_.push_back(order);

  Bytes answer = AnswerFor(request);
  // The answer is a byte buffer, so its record is copied out, changed and copied back instead of
  // being reached through a cast pointer, which could break alignment and aliasing rules. The
  // buffer must hold at least the record's size.
  trade::FundBusinessAnswer taken;
  std::memcpy(&taken, answer.data(), sizeof taken);
  trade::PutFieldText(taken.fundCode, fund.code);
  taken.amount = amount;
  trade::PutFieldText(taken.orderNumber, std::to_string(order.row.orderNumber));
  std::memcpy(answer.data(), &taken, sizeof taken);
  return answer;
}

// Each refusal comes before cash or shares are touched, so a refused request leaves the book and
// the ledger as they were. Keep new checks above the freezing steps. The sub code decides the
// path: '9' and 'a' buy with cash, 'b' redeems, 'c' sets the dividend mode and 'd' converts.
Bytes DemoFundBook::Business(const Bytes& request, DemoLedger& ledger) {
  const DemoFund* fund = FundByCode(RequestFieldText(request, trade::kSecurityCodeField));
  // The request names the fund three times, by code, product number and registrar, and all three
  // must agree. A mixture of two funds is treated as an unknown fund.
  if (fund == nullptr || fund->productId != RequestFieldValue<int32_t>(request, trade::kProductIdField) ||
      fund->registrarNo != RequestFieldValue<int32_t>(request, trade::kRegistrarNoField)) {
    return RefusalAnswer(request, kUnknownFundText);
  }
  if (!HasAccountAt(fund->registrarNo)) return RefusalAnswer(request, kNoRegistrarAccountText);
  const char sub = static_cast<char>(request[offsetof(TradeRequest, businessCode)]);
  if (sub == '9' || sub == 'a') {
    const double amount = RequestFieldValue<double>(request, trade::kAmountField);
    if (!HundredthsAmount(amount, kDoubleRecordLimit) || amount > kDemoFundCash) {
      return RefusalAnswer(request, kBadFundAmountText);
    }
    // Only '9' depends on the fund being in issue; 'a' is taken whatever the status. The
    // string_view is there to compare texts, not pointers.
    if (sub == '9' && std::string_view(fund->status) != "发行") return RefusalAnswer(request, kNotInIssueText);
    // The last check, because it also takes effect: a refusal after a successful freeze would
    // leave the cash frozen without an order that could release it.
    if (!ledger.Freeze(amount)) return RefusalAnswer(request, kNoFundsText);
    // The shares are fixed at the nav of the order, without a fee: 1000 at a nav of 1.25 books 800
    // shares, which Confirm() credits later.
    return Taken(request, *fund, amount, sub == '9' ? "基金认购" : "基金申购", amount / fund->nav, 0, "");
  }
  trade::FundShareRow* held = ShareOf(fund->code);
  if (sub == 'c') {
    if (held == nullptr) return RefusalAnswer(request, kNotEnoughSharesText);
    // Takes effect immediately, not at confirmation. The order booked for it holds neither cash
    // nor shares, so confirming it just changes its status and adds a deal with zero figures.
    held->dividendMode = RequestFieldValue<char>(request, trade::kDividendModeField);
    return Taken(request, *fund, 0, "分红设置", 0, 0, "");
  }
  if (sub != 'b' && sub != 'd') return RefusalAnswer(request, kUnknownFundText);
  // A conversion goes into another fund of the same company.
  const DemoFund* target = nullptr;
  if (sub == 'd') {
    target = FundByProduct(RequestFieldValue<int32_t>(request, trade::kTargetProductField));
    if (target == nullptr) return RefusalAnswer(request, kUnknownTargetText);
    if (target->productId == fund->productId) return RefusalAnswer(request, kSameTargetFundText);
    if (!OfOneCompany(*fund, *target)) return RefusalAnswer(request, kOtherCompanyTargetText);
  }
  const double shares = RequestFieldValue<double>(request, trade::kSharesField);
  if (!HundredthsAmount(shares, kDoubleRecordLimit)) return RefusalAnswer(request, kBadFundAmountText);
  // Compares with the available shares, not the whole quantity, so shares frozen by an earlier
  // open order cannot be sold twice.
  if (held == nullptr || shares > held->available) return RefusalAnswer(request, kNotEnoughSharesText);
  // The shares are held, frozen, until the order is confirmed or cancelled.
  held->available -= shares;
  // Moves the shares from available to frozen and leaves the quantity alone: 1000 held with 100
  // redeemed becomes 900 available and 100 frozen.
  held->frozen += shares;
  if (target == nullptr) return Taken(request, *fund, 0, "基金赎回", -shares, 0, "");
  // A conversion carries the value over: 100 shares at a nav of 1.2 are worth 120, which makes 120
  // shares of a target with a nav of 1.0. The target's shares are counted now but credited at
  // confirmation.
  return Taken(request, *fund, 0, "基金转换", -shares, shares * fund->nav / target->nav, target->code);
}

// Confirms the open orders placed at or before `placedBy`; younger ones wait for a later call. The
// caller chooses the delay between order and confirmation by choosing that time, and during the
// delay Cancel() can still win.
void DemoFundBook::Confirm(DemoLedger& ledger, std::chrono::steady_clock::time_point placedBy) {
  for (Order& order : orders_) {
    // `cancellable` also serves as the mark of an open order. It is cleared here and in Cancel(),
    // so an order is confirmed or cancelled once and repeated calls do not book it twice.
    if (!order.cancellable || order.placed > placedBy) continue;
    order.cancellable = false;
    trade::PutFieldText(order.row.status, platform::Utf8ToAnsi("已确认"));
    const DemoFund* fund = FundByCode(trade::FieldView(order.row.fundCode));
    const DemoFund* target = FundByCode(trade::FieldView(order.row.targetCode));
    if (fund == nullptr) continue;
    const std::string business = platform::AnsiToUtf8(std::string(trade::FieldView(order.row.business)));
    double amount = order.row.amount;
    // Negative because the purchase is paid out. The flag is true here, where the cash was frozen
    // with the order, and false for the redemption below, which froze none.
    if (order.frozenCash > 0) ledger.Settle(-order.frozenCash, business.c_str(), true);
    if (order.shares > 0) AddShares(*fund, order.shares);
    if (order.shares < 0) {
      // What the order held leaves the holding: its count and its frozen
      // shares fall, as its available shares fell when it was taken.
      trade::FundShareRow& held = *ShareOf(fund->code);
      // order.shares is negative, so adding it lowers the figures: from quantity 1000, available
      // 900 and frozen 100, an order of -100 leaves quantity 900, available 900 and frozen 0.
      held.quantity += order.shares;
      held.frozen += order.shares;
      held.marketValue = held.quantity * fund->nav;
      // Only a redemption pays cash. In a conversion the value goes into the target fund, so the
      // ledger is left alone and the deal keeps the order's amount of 0.
      if (target == nullptr) {
        amount = -order.shares * fund->nav;
        ledger.Settle(amount, business.c_str(), false);
      }
    }
    // Stays after the block that uses `held`: adding a fund not held before can move shares_ in
    // memory and would leave that reference dangling.
    if (target != nullptr) AddShares(*target, order.targetShares);
    AddDeal(order, *fund, amount);
  }
}

// `amount` is passed apart from the order, because a redemption's proceeds are known only at
// confirmation while its row still says 0. The deal thus shows the ordered and the settled amount
// side by side.
void DemoFundBook::AddDeal(const Order& order, const DemoFund& fund, double amount) {
  trade::FundDealRow deal{};
  trade::PutFieldText(deal.dealDate, day_);
  trade::PutFieldText(deal.orderDate, trade::FieldView(order.row.date));
  trade::PutFieldText(deal.orderNumber, std::to_string(order.row.orderNumber));
  deal.registrarNo = fund.registrarNo;
  // The order's fields are already in the ANSI code page, so they are copied as bytes without
  // converting again. Taking the smaller of both sizes keeps the copy inside either array.
  std::memcpy(deal.fundAccount, order.row.fundAccount, std::min(sizeof deal.fundAccount, sizeof order.row.fundAccount));
  trade::PutFieldText(deal.fundCode, fund.code);
  trade::PutFieldText(deal.fundName, platform::Utf8ToAnsi(fund.name));
  std::memcpy(deal.targetCode, order.row.targetCode, std::min(sizeof deal.targetCode, sizeof order.row.targetCode));
  deal.sharesOrdered = order.row.shares;
  deal.amountOrdered = order.row.amount;
  deal.dealAmount = amount;
  // The sign is the book's own marking of direction; a deal states the plain count, so -100 is
  // shown as 100.
  deal.dealShares = order.shares < 0 ? -order.shares : order.shares;
  trade::PutFieldText(deal.dealNumber, "CJ" + std::to_string(order.row.orderNumber));
  std::memcpy(deal.company, order.row.company, std::min(sizeof deal.company, sizeof order.row.company));
  std::memcpy(deal.business, order.row.business, std::min(sizeof deal.business, sizeof order.row.business));
  deals_.push_back(deal);
}

// A merge uses equal halves of both parts, so the scarcer one sets the limit: 150 and 120 held
// allow 2 * 120 = 240. A split is limited by the parent fund held. An odd result is lowered by
// one, 301 to 300, since half of each quantity must be a whole number.
int32_t DemoFundBook::LargestMergeOrSplit(char subCode) const {
  const int32_t largest = subCode == kMergeSubCode ? 2 * std::min(exchangeHeld_[1], exchangeHeld_[2]) : exchangeHeld_[0];
  return largest - largest % 2;
}

// Uses the same limit that MergeOrSplit() enforces, so a quantity taken from this answer is
// accepted as long as the holdings do not change in between. Both operations are asked for under
// the parent fund's code, and the codes of the two parts are refused.
Bytes DemoFundBook::ExchangeFundMax(const Bytes& request) const {
  const std::string code(RequestFieldText(request, trade::kSecurityCodeField));
  if (code != kDemoExchangeFunds[0].code) return RefusalAnswer(request, kNotParentFundText);
  trade::LargestQuantityRow row{};
  trade::PutFieldText(row.code, code);
  row.quantity = LargestMergeOrSplit(static_cast<char>(request[offsetof(TradeRequest, businessCode)]));
  return RowsAnswerFor(request, trade::RowBytes(row), 1);
}

// Carried out at once: no order is booked, the ledger is not involved, and there is nothing for
// Confirm() or Cancel() to find. The number in the answer still comes from nextOrder_, so the
// order list can show gaps.
Bytes DemoFundBook::MergeOrSplit(const Bytes& request) {
  TradeRequest fields;
  std::memcpy(&fields, request.data(), sizeof fields);
  const std::string code(RequestFieldText(request, trade::kSecurityCodeField));
  if (code != kDemoExchangeFunds[0].code) return RefusalAnswer(request, kNotParentFundText);
  // An odd quantity would lose one half share on each part when it is divided below, and the total
  // would no longer balance.
  if (!OrderQuantity(fields.quantity) || fields.quantity % 2 != 0) return RefusalAnswer(request, kBadMergeQuantityText);
  if (!OrderPrice(fields.price, kThreeDecimalTick)) return RefusalAnswer(request, kBadPriceText);
  if (fields.quantity > LargestMergeOrSplit(fields.businessCode)) return RefusalAnswer(request, kNotEnoughHeldText);
  const int32_t sign = fields.businessCode == kMergeSubCode ? 1 : -1;
  // Merging 200 adds 200 to the parent and takes 100 from each part; splitting 200 does the
  // reverse. The limit check above keeps all three counts from falling below zero.
  exchangeHeld_[0] += sign * fields.quantity;
  exchangeHeld_[1] -= sign * fields.quantity / 2;
  exchangeHeld_[2] -= sign * fields.quantity / 2;
  // exchangeHeld_ is the master and the share rows are its copy. The three funds are written, and
  // a missing row is added, so that the holdings query shows the new counts right after the
  // operation.
  for (size_t i = 0; i < std::size(kDemoExchangeFunds); ++i) {
    trade::FundShareRow* row = ShareOf(kDemoExchangeFunds[i].code);
    if (row == nullptr) {
      trade::FundShareRow added{};
      trade::PutFieldText(added.assetAccount, account_);
      trade::PutFieldText(added.fundAccount, account_);
      trade::PutFieldText(added.fundCode, kDemoExchangeFunds[i].code);
      trade::PutFieldText(added.fundName, platform::Utf8ToAnsi(kDemoExchangeFunds[i].name));
      trade::PutFieldText(added.company, platform::Utf8ToAnsi(kDemoFundCompanies[0].name));
      shares_.push_back(added);
      row = &shares_.back();
    }
    // The value takes the count as well, so each share is valued at 1 here, with no nav involved.
    row->quantity = row->available = row->marketValue = exchangeHeld_[i];
  }
  Bytes answer = AnswerFor(request);
  trade::OrderAnswerRecord taken;
  std::memcpy(&taken, answer.data(), sizeof taken);
  trade::PutFieldText(taken.code, code);
  taken.quantity = fields.quantity;
  taken.price = fields.price;
  trade::PutFieldText(taken.orderNumber, std::to_string(nextOrder_++));
  std::memcpy(answer.data(), &taken, sizeof taken);
  return answer;
}

// The number is compared as text, so it must be written just as std::to_string writes it; a
// leading zero does not match. An order that is already settled ends the search and gets the same
// refusal as an unknown number.
Bytes DemoFundBook::Cancel(const Bytes& request, DemoLedger& ledger) {
  const std::string number(RequestFieldText(request, trade::kOrderNumberField));
  for (Order& order : orders_) {
    if (std::to_string(order.row.orderNumber) != number) continue;
    if (!order.cancellable) break;
    order.cancellable = false;
    trade::PutFieldText(order.row.status, platform::Utf8ToAnsi("已撤单"));
    // What the order held comes back: the purchase's cash, the
    // redemption's or conversion's shares.
    ledger.Unfreeze(order.frozenCash);
    // Looks for a holding only when the order froze shares. A purchase has a positive count that
    // was never credited, so there is nothing to take back.
    trade::FundShareRow* held = order.shares < 0 ? ShareOf(std::string(trade::FieldView(order.row.fundCode))) : nullptr;
    if (held != nullptr) {
      // With order.shares at -100, subtracting it returns 100 to the available shares and adding
      // it takes 100 off the frozen ones.
      held->available -= order.shares;
      held->frozen += order.shares;
    }
    return AnswerFor(request);
  }
  return RefusalAnswer(request, kFundNotCancellableText);
}

// Operation "0" adds a plan, "1" changes one and "2" ends one. Ending is settled first, as it
// needs neither a valid end date nor an amount; the two others share those checks before they
// part.
Bytes DemoFundBook::PlanChange(const Bytes& request) {
  const auto values = FieldValues(request);
  if (!values || values->size() != std::size(trade::InvestPlanFields)) return RefusalAnswer(request, kBadFieldListText);
  const auto value = [&](const char* name) { return values->at(name); };
  const std::string operation = value("OPERATION_TYPE");
  auto plan = std::find_if(plans_.begin(), plans_.end(), [&](const trade::InvestPlanRow& row) {
    return trade::FieldView(row.code) == value("PROTOCOL");
  });
  if (operation == "2" || operation == "1") {
    if (plan == plans_.end()) return RefusalAnswer(request, kUnknownPlanText);
    if (operation == "2") {
      plans_.erase(plan);
      return AnswerFor(request);
    }
  }
  // Dates compare as "yyyy-mm-dd" texts.
  const std::string today = day_.substr(0, 4) + "-" + day_.substr(4, 2) + "-" + day_.substr(6, 2);
  const std::string term = value("PROTOCOL_TERM");
  // The end must lie after today; today itself is refused. The length test comes first because
  // texts compare by date only with full padding: "2027-1-8" has eight characters and would sort
  // wrongly against "2027-01-05".
  if (term.size() != 10 || term <= today) return RefusalAnswer(request, kPastEndDateText);
  // The amount as the fund desk reads it ("1e3", "inf" and "0x10" are
  // none), in whole fen that the agreement's float holds.
  const std::optional<double> amount = FloatRecordAmount(value("ORDER_AMT"));
  if (!amount) return RefusalAnswer(request, kBadFundAmountText);
  if (operation == "1") {
    plan->amount = static_cast<float>(*amount);
    trade::PutFieldText(plan->endDate, term);
    // A request without a next date leaves the plan's own date in place.
    if (!value("NEXT_DATE").empty()) trade::PutFieldText(plan->nextDate, value("NEXT_DATE"));
    return AnswerFor(request);
  }
  const DemoFund* fund = FundByCode(value("FUND_INTL"));
  // An operation other than the three known ones gets no earlier refusal of its own and ends here,
  // with the same text as an unknown fund.
  if (operation != "0" || fund == nullptr) return RefusalAnswer(request, kUnknownFundText);
  // The first plan serves as the template: what is not set below, such as the discount and the
  // charge mode, is copied from it. When the last plan has been ended there is none to copy, and
  // those fields stay zero.
  trade::InvestPlanRow row = plans_.empty() ? trade::InvestPlanRow{} : plans_.front();
  char code[16];
  // Pads the counter to four digits, so 2 gives DT0002, in the form of the seeded DT0001.
  std::snprintf(code, sizeof code, "DT%04d", nextPlan_++);
  trade::PutFieldText(row.code, code);
  row.registrarNo = fund->registrarNo;
  row.productId = fund->productId;
  row.amount = static_cast<float>(*amount);
  row.failures = 0;
  trade::PutFieldText(row.endDate, term);
  trade::PutFieldText(row.status, platform::Utf8ToAnsi("正常"));
  plans_.push_back(row);
  return AnswerFor(request);
}

// The checks run from the form to the registrar, the id number and the existing accounts, and the
// account is added after the last of them. It is usable at once: Business() accepts orders for
// that registrar's funds from the next request on.
Bytes DemoFundBook::OpenAccount(const Bytes& request) {
  const auto values = FieldValues(request);
  if (!values || values->size() != std::size(trade::FundAccountOpeningFields)) {
    return RefusalAnswer(request, kBadFieldListText);
  }
  // atoi gives 0 for a text that does not start with a number, so such a text is judged by the
  // company lookup below like any other number.
  const int32_t registrarNo = std::atoi(values->at("TA_CODE").c_str());
  if (CompanyOf(registrarNo) == nullptr) return RefusalAnswer(request, kUnknownFundText);
  if (values->at("ID") != kDemoIdNumber) return RefusalAnswer(request, kIdMismatchText);
  if (HasAccountAt(registrarNo)) return RefusalAnswer(request, kAccountExistsText);
  accounts_.push_back(AccountRow(registrarNo, registrarNo, day_));
  Bytes answer = AnswerFor(request);
  trade::FundBusinessAnswer taken;
  std::memcpy(&taken, answer.data(), sizeof taken);
  // The application number has its own counter, apart from the orders: a counter of 1 gives
  // KH1001.
  trade::PutFieldText(taken.orderNumber, "KH" + std::to_string(1000 + nextApplication_++));
  std::memcpy(answer.data(), &taken, sizeof taken);
  return answer;
}

// Operation "0" signs a plan and "2" revokes a signature. Both need a plan that is on offer, so
// the product is looked up before the operation is considered.
Bytes DemoFundBook::Sign(const Bytes& request) {
  const auto values = FieldValues(request);
  if (!values || values->size() != std::size(trade::ContractSigningFields)) {
    return RefusalAnswer(request, kBadFieldListText);
  }
  const int32_t productId = std::atoi(values->at("FUND_INTL").c_str());
  const std::vector<trade::ContractProductRow> products = ProductRows();
  const auto product = std::find_if(products.begin(), products.end(), [&](const trade::ContractProductRow& row) {
    return row.productId == productId && row.offered == '1';
  });
  if (product == products.end()) return RefusalAnswer(request, kUnknownProductText);
  const auto signedBefore = std::find_if(contracts_.begin(), contracts_.end(),
                                         [&](const trade::SignedContractRow& row) { return row.productId == productId; });
  // Erasing the contract makes the plan free to be signed again, since the later check for an
  // earlier signature looks at the same list.
  if (values->at("OPERATION_TYPE") == "2" && signedBefore != contracts_.end()) {
    contracts_.erase(signedBefore);
    return AnswerFor(request);
  }
  if (values->at("OPERATION_TYPE") != "0") return RefusalAnswer(request, kBadFieldListText);
  if (signedBefore != contracts_.end()) return RefusalAnswer(request, kAlreadySignedText);
  // Starts from the first contract so that the customer's kind and id fields carry over; the plan,
  // the dates and the risk answers are then replaced. If every contract was revoked, the fields
  // not set below stay zero.
  trade::SignedContractRow row = contracts_.empty() ? trade::SignedContractRow{} : contracts_.front();
  trade::PutFieldText(row.planCode, trade::FieldView(product->planCode));
  row.productId = productId;
  std::memcpy(row.planName, product->planName, std::min(sizeof row.planName, sizeof product->planName));
  // The copy above may be cut at the size of planName and then has no terminating zero, so one is
  // forced into the last byte.
  row.planName[sizeof row.planName - 1] = '\0';
  row.validity = std::atoi(values->at("LIMIT_DATE").c_str());
  trade::PutFieldText(row.signDate, day_);
  trade::PutFieldText(row.signTime, NowText("%H%M%S"));
  trade::PutFieldText(row.riskMatchState, values->at("RISKMATCHING"));
  trade::PutFieldText(row.riskGrade, values->at("CUSTRISKENDURANCE"));
  contracts_.push_back(row);
  return AnswerFor(request);
}

// The first character says nothing here; the second is '0' when the
// customer's grade reaches the plan's.
Bytes DemoFundBook::RiskMatch(const Bytes& request) const {
  // The plan's text is looked up among the fund codes, since the risk grade is kept in the fund
  // table and not in the rows of ProductRows().
  const DemoFund* plan = FundByCode(RequestFieldText(request, trade::kPlanTextField));
  if (plan == nullptr) return RefusalAnswer(request, kUnknownProductText);
  trade::RiskMatchRow row{};
  // Equal grades match: only a plan graded above the customer gives "11".
  trade::PutFieldText(row.text, kDemoRiskGrade >= plan->riskGrade ? "10" : "11");
  return RowsAnswerFor(request, trade::RowBytes(row), 1);
}

// The page in pieces of at most 1028 bytes, the answer naming it at 45
// (the 15 bytes before the rows).
DemoFundBook::Answers DemoFundBook::PlanPage(const Bytes& request) const {
  // The name is not taken apart. Instead the name of each fund's two pages is built and compared,
  // so PlanPageName() alone defines the format and an unknown fund or page number simply finds no
  // match.
  const std::string name(RequestFieldText(request, trade::kPlanTextField));
  const DemoFund* fund = nullptr;
  const PlanPageKind* kind = nullptr;
  for (const DemoFund& each : kDemoFunds) {
    for (const PlanPageKind& page : kPlanPageKinds) {
      if (name != trade::PlanPageName(each.code, page.page)) continue;
      fund = &each;
      kind = &page;
    }
  }
  // The name has to fit between its offset and the first row with a byte to spare, which allows 14
  // characters in the 15 bytes; a longer one would run into the piece's data.
  if (!fund || name.size() >= kTradeAnswerRowsOffset - trade::kPlanPageNameOffset) {
    return {RefusalAnswer(request, kUnknownProductText)};
  }
  const std::string page = PlanPageText(*fund, *kind);
  std::vector<Bytes> pieces;
  // Each piece states its own length and the length of the whole page: 1500 bytes go out as 1028
  // and 472, both with a total of 1500. The record is zeroed first, so the unused end of the last
  // piece holds zeros.
  for (size_t at = 0; at < page.size(); at += trade::kPlanPieceBytes) {
    trade::PlanPagePiece piece{};
    const size_t count = std::min(trade::kPlanPieceBytes, page.size() - at);
    piece.bytes = static_cast<int32_t>(count);
    piece.total = static_cast<int32_t>(page.size());
    std::memcpy(piece.data, page.data() + at, count);
    pieces.push_back(trade::RowBytes(piece));
  }
  Answers parts = PartedAnswers(request, pieces, 1);
  // Written into each part and not just the first, so that every piece says which page it belongs
  // to.
  for (Bytes& part : parts) std::memcpy(part.data() + trade::kPlanPageNameOffset, name.data(), name.size());
  return parts;
}

}  // namespace jysim
