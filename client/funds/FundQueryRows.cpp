/*
 * Turns trade rows of the fund queries into UTF-8 list cells and status lines. The info, account,
 * company and deal functions place values by position, so entry i must stay under title i of the
 * matching title array, down to the empty last cell under the empty last title. Orders go another
 * way: a span of FundOrderColumn picks the fields, and FundOrderCells and FundOrderTitles given
 * the same span stay aligned. Nothing here keeps state, so the calls may come in any order.
 */
#include "client/funds/FundQueryRows.h"

#include "client/queries/RecordText.h"
#include "client/shell/CodeTables.h"
#include "client/shell/RiskTables.h"
#include "platform/Printf.h"

namespace funds {
namespace {

using queries::FieldText;

// The star takes the number of decimals from the argument: 1.25 with 4 decimals gives "1.2500".
std::string Fixed(double value, int decimals) { return platform::Printf("%.*f", decimals, value); }
std::string Number(int value) { return platform::Printf("%d", value); }

}  // namespace

// The text for no rows is returned as it stands and never goes through Printf. The cast makes the
// argument match %ld, since size_t and long may differ in width.
std::string CountLine(const char* format, const char* noRows, size_t count) {
  return count == 0 ? std::string(noRows) : platform::Printf(format, static_cast<long>(count));
}

std::vector<std::string> FundInfoCells(const trade::FundInfoRow& fund, const shell::CRiskTables& risks) {
  // Null means the table has no name for the grade, so the pointer is tested before the cell is
  // built.
  const std::string* risk = risks.GetFundRiskName(fund.riskGrade);
  return {platform::Printf("%d -- %s", fund.registrarNo, FieldText(fund.registrarName).c_str()),
          FieldText(fund.code),
          FieldText(fund.name),
          Fixed(fund.nav, 4),
          FieldText(fund.status),
          Fixed(fund.minPerson, 2),
          Fixed(fund.minInstitution, 2),
          Fixed(fund.minHolding, 2),
          risk ? *risk : Number(fund.riskGrade),
          FieldText(fund.category),
          ""};
}

std::vector<std::string> FundAccountCells(const trade::FundAccountRow& account) {
  return {Number(account.registrarNo),       FieldText(account.company),  FieldText(account.fundAccount),
          FieldText(account.customerName),   FieldText(account.openDate), FieldText(account.status),
          ""};
}

std::vector<std::string> FundCompanyCells(const trade::FundCompanyRow& company) {
  // The state is a character code: a zeroed row holds '\0', not '0', and shows an empty cell
  // instead of "正常交易".
  const char* state = company.state == '0' ? "正常交易" : company.state == '1' ? "暂停交易" : "";
  return {Number(company.registrarNo), FieldText(company.name), FieldText(company.fullName), state, ""};
}

std::vector<std::string> FundDealCells(const trade::FundDealRow& deal) {
  return {FieldText(deal.dealNumber), FieldText(deal.orderNumber), Number(deal.registrarNo),
          FieldText(deal.company),    FieldText(deal.fundAccount), FieldText(deal.fundCode),
          FieldText(deal.fundName),   FieldText(deal.business),    FieldText(deal.orderDate),
          Fixed(deal.amountOrdered, 2), Fixed(deal.sharesOrdered, 2), FieldText(deal.dealDate),
          Fixed(deal.dealAmount, 2),  Fixed(deal.dealShares, 2),   FieldText(deal.targetCode),
          ""};
}

// The 47 blanks follow whatever the count is, the same run that FundOrderResultText puts after
// zero orders.
std::string FundDealResultText(size_t count) {
  return platform::Printf("基金成交查询结果:共 %ld 条记录。", static_cast<long>(count)) + std::string(47, ' ');
}

std::string FundOrderCell(const trade::FundOrderRow& order, FundOrderField field) {
  switch (field) {
    case FundOrderField::OrderNumber: return Number(order.orderNumber);
    case FundOrderField::Business: return FieldText(order.business);
    case FundOrderField::Company: return FieldText(order.company);
    case FundOrderField::FundCode: return FieldText(order.fundCode);
    case FundOrderField::FundName: return FieldText(order.fundName);
    case FundOrderField::Amount: return Fixed(order.amount, 2);
    case FundOrderField::Shares: return Fixed(order.shares, 2);
    case FundOrderField::Status: return FieldText(order.status);
    case FundOrderField::Date: return FieldText(order.date);
    case FundOrderField::Time: return FieldText(order.time);
    case FundOrderField::FundAccount: return FieldText(order.fundAccount);
    case FundOrderField::LargeRedeem:
      // FieldText has already made the business UTF-8, so it compares directly with the literal.
      // The mode byte can be set on other businesses too: a "基金申购" with '1' still gives an empty
      // cell.
      return FieldText(order.business) == "基金赎回" ? shell::GetLargeRedeemModeName(order.largeRedeem) : "";
    case FundOrderField::TargetCode: return FieldText(order.targetCode);
    case FundOrderField::Filler: break;
  }
  return "";
}

std::vector<std::string> FundOrderCells(const trade::FundOrderRow& order, std::span<const FundOrderColumn> columns) {
  std::vector<std::string> cells;
  for (const FundOrderColumn& column : columns) cells.push_back(FundOrderCell(order, column.field));
  return cells;
}

// The pointers are borrowed from the columns, so the title texts must outlive the returned vector.
std::vector<const char*> FundOrderTitles(std::span<const FundOrderColumn> columns) {
  std::vector<const char*> titles;
  for (const FundOrderColumn& column : columns) titles.push_back(column.title);
  return titles;
}

// The format should end without a full stop, because both suffixes bring their own punctuation: "共
// %ld 笔" with 2 becomes "共 2 笔，双击…".
std::string FundOrderResultText(const char* format, size_t count) {
  return platform::Printf(format, static_cast<long>(count)) +
         (count > 0 ? "，双击当日的委托可进行撤单。                     "
                    : "。                                               ");
}

// The whole text must match; a longer business name that merely starts with "定期定额" does not count.
bool IsRegularInvestment(const trade::FundOrderRow& order) {
  return FieldText(order.business) == kRegularInvestmentBusiness;
}

// The FieldText temporaries live until the full expression ends, so their c_str() pointers stay
// valid while Printf reads them.
std::string FundCancelConfirmText(const trade::FundOrderRow& order) {
  return platform::Printf(
      "    基 金 账 号：%s    \r\n    买 卖 方 向：%s    \r\n     基 金 代 码：%s    \r\n    委 托 编 号：%d\r\n\r\n"
      "    按“是”确 认 撤 单，按“否”取 消。",
      FieldText(order.fundAccount).c_str(), FieldText(order.business).c_str(), FieldText(order.fundCode).c_str(),
      order.orderNumber);
}

}  // namespace funds
