/*
 * Sets up the shared fund order page as a plain order query. The query texts and the page kind go
 * to the CFundOrderPage constructor; this class adds just the preset days, the print button and
 * the layout.
 */
#include "client/funds/FoundEntrustList.h"

#include "client/funds/FoundDealList.h"
#include "common/trade/TradeCodes.h"

namespace funds {
namespace {

using F = FundOrderField;

// Each caption is paired with the order field shown under it. The last column has no caption and
// stands for the filler field.
constexpr FundOrderColumn kColumns[] = {
    {"委托编号", F::OrderNumber}, {"业务名称", F::Business},     {"基金公司", F::Company},
    {"基金代码", F::FundCode},    {"基金名称", F::FundName},     {"交易金额", F::Amount},
    {"委托份额", F::Shares},      {"状态说明", F::Status},       {"委托日期", F::Date},
    {"委托时间", F::Time},        {"基金帐户", F::FundAccount}, {"巨额赎回标志", F::LargeRedeem},
    {"目标基金代码", F::TargetCode}, {"", F::Filler}};

ListQuery Query() {
  return {.functionCode = kTradeFundOrders,
          .listId = CFundOrderPage::kListId,
          .printButtonId = CFoundEntrustList::kPrintId,
          .templateText = "基金委托查询",
          .waitingFormat = "正在查询 %s至%s 内所有委托记录，请等待......  ",
          .printFormat = "特别提示：以下资料仅供参考，如有出入，以营业部提供的为准。\r\n\r\n    ****** 基金委托查询结果为 "
                         "******\r\n岚曜证券%s,资金账号:%s",
          .textColumns = {}};
}

// Holds a reference to kColumns, so the column table must have static lifetime, as it has here.
constexpr FundOrderPageKind kKind = {.columns = kColumns,
                                     .resultFormat = "基金委托查询结果:共 %ld 条记录",
                                     .cancelsRegularInvestment = false,
                                     .cancelCarriesTag = false};

}  // namespace

CFoundEntrustList::CFoundEntrustList(CPageServices& owner, QWidget* parent, int waitTimeoutMs)
    : CFundOrderPage(owner, parent, Query(), kKind, waitTimeoutMs) {
  // The base constructor has already run, so both day pickers exist here.
  PresetFundDays(*FirstDayPicker(), *LastDayPicker());
  AddButton("打印", kPrintId, [this] { Print(); });
  LayOut();
}

}  // namespace funds
