/*
 * Sets up the shared fund order page for cancelling today's orders. It supplies the query, the
 * columns and the cancel rules; the base class lists the rows, asks for confirmation and waits for
 * the answer.
 */
#include "client/funds/FoundWithdraw.h"

#include <QPushButton>

#include "client/shell/ClientDoc.h"
#include "common/trade/TradeCodes.h"

namespace funds {
namespace {

using F = FundOrderField;

// Titles and cells both follow this order. The page kind holds only a span of this array, so it
// needs static storage.
constexpr FundOrderColumn kColumns[] = {
    {"委托编号", F::OrderNumber}, {"状态说明", F::Status},     {"业务名称", F::Business},
    {"基金公司", F::Company},     {"基金帐户", F::FundAccount}, {"基金代码", F::FundCode},
    {"基金名称", F::FundName},    {"交易金额", F::Amount},      {"委托份额", F::Shares},
    {"委托日期", F::Date},        {"委托时间", F::Time},        {"巨额赎回标志", F::LargeRedeem},
    {"目标基金代码", F::TargetCode}, {"", F::Filler}};

// Today's orders, answered to the page, which files them itself.
ListQuery Query() {
  return {.functionCode = kTradeFundOrders,
          .table = &CClientDoc::m_FundOrders,
          .dateRange = false,
          .listId = CFundOrderPage::kListId,
          .templateText = "基金撤单",
          .waitingFormat = "正在查询 %s至%s 内所有委托记录，请等待......  ",
          .textColumns = {}};
}

// With cancelsRegularInvestment set, CancelOrder does not pass over regular investment orders in
// silence.
constexpr FundOrderPageKind kKind = {.columns = kColumns,
                                     .resultFormat = "基金委托查询结果:共 %ld 笔",
                                     .cancelsRegularInvestment = true,
                                     .cancelCarriesTag = true};

}  // namespace

CFoundWithdraw::CFoundWithdraw(CPageServices& owner, QWidget* parent, int waitTimeoutMs)
    : CFundOrderPage(owner, parent, Query(), kKind, waitTimeoutMs) {
  // The button runs the same CancelOrder that the base class ties to a double click.
  AddButton("撤单(&D)", kCancelId, [this] { CancelOrder(); })->setDefault(true);
  LayOut();
}

}  // namespace funds
