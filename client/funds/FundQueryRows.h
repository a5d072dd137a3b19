// What the fund query pages list, as plain texts: the columns and cells of
// the fund information, registrar accounts, fund companies, fund deals and
// fund orders, the count lines and the cancel confirmation. Every text
// comes from its row's field and stops at the field's end.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "common/trade/FundRows.h"

namespace shell {
class CRiskTables;
}

namespace funds {

// The count line: the format with the row count, or the text of no rows.
std::string CountLine(const char* format, const char* noRows, size_t count);

// The fund list of the fund information page and of the buying modes of
// the fund business page: the registrar as "number -- name", an unnamed
// risk grade as its number.
inline constexpr const char* kFundInfoTitles[] = {"基金登记公司", "基金代码",     "基金名称",     "单位净值",
                                                  "状态说明",     "个人首买最低", "机构首买最低", "最低持有份额",
                                                  "风险等级",     "基金类别",     ""};
std::vector<std::string> FundInfoCells(const trade::FundInfoRow& fund, const shell::CRiskTables& risks);

inline constexpr const char* kFundAccountTitles[] = {"基金公司代码", "基金公司名称", "基金账户", "客户名称",
                                                     "开户日期",     "状态",         ""};
std::vector<std::string> FundAccountCells(const trade::FundAccountRow& account);

// The state shows "正常交易" for '0', "暂停交易" for '1' and nothing else.
inline constexpr const char* kFundCompanyTitles[] = {"基金公司代码", "基金公司名称", "全称", "状态", ""};
std::vector<std::string> FundCompanyCells(const trade::FundCompanyRow& company);

inline constexpr const char* kFundDealTitles[] = {
    "成交编号", "委托编号", "基金公司代码", "基金公司名称", "基金帐户", "基金代码", "基金名称",     "业务名称",
    "委托日期", "交易金额", "委托份额",     "成交日期",     "成交金额", "成交份额", "目标基金代码", ""};
std::vector<std::string> FundDealCells(const trade::FundDealRow& deal);
std::string FundDealResultText(size_t count);

// A fund order's fields as the two order pages list them, each page in
// its own column order.
enum class FundOrderField {
  OrderNumber,
  Business,
  Company,
  FundCode,
  FundName,
  Amount,
  Shares,
  Status,
  Date,
  Time,
  FundAccount,
  LargeRedeem,  // the mode's name for a "基金赎回", else empty
  TargetCode,
  Filler,
};
struct FundOrderColumn {
  const char* title;
  FundOrderField field;
};
std::string FundOrderCell(const trade::FundOrderRow& order, FundOrderField field);
std::vector<std::string> FundOrderCells(const trade::FundOrderRow& order, std::span<const FundOrderColumn> columns);
std::vector<const char*> FundOrderTitles(std::span<const FundOrderColumn> columns);

// The status line after the orders are listed: the format with the count,
// then the double-click hint when there are orders, else blanks.
std::string FundOrderResultText(const char* format, size_t count);

// The business name of the regular-investment debits, which the order
// query lists but does not cancel.
inline constexpr const char* kRegularInvestmentBusiness = "定期定额";
bool IsRegularInvestment(const trade::FundOrderRow& order);

// The cancel confirmation of the order.
std::string FundCancelConfirmText(const trade::FundOrderRow& order);

}  // namespace funds
