/*
 * Turns the fixed-size rows of three statements into list cells and writes the status lines around
 * them. For each list a column table and a cell function are matched by position alone, so a
 * column added or moved in one must be added or moved in the other, with the empty filler kept
 * last. Text fields go through FieldText, and numbers are formatted here or by the currency
 * helpers.
 */
#include "client/queries/StatementRows.h"

#include "client/queries/QueryRequest.h"
#include "client/queries/RecordText.h"
#include "client/shell/CodeTables.h"
#include "platform/Printf.h"

namespace queries {
namespace {

// The fund flow's columns, in list order: the answer also holds the
// business name, the time and the deal number, which the list leaves out.
constexpr ListColumn kFundFlowColumns[] = {
    {"发生日期", false}, {"发生金额", false}, {"本次余额", false}, {"  备    注  ", true},
    {"证券账号 ", false}, {"证券代码", false}, {"成交数量", false}, {"成交价格", false},
    {"手 续 费", false}, {"印 花 税", false},  {"过 户 费", false}, {"", false}};

constexpr ListColumn kTransferColumns[] = {
    {"交易日期", true}, {"成交时间", true}, {"银行代码", true}, {"业务名称", true}, {"发起方向", true},
    {"货币", true},     {"转账资金", true}, {"返回信息", true}, {"渠道代码", true}, {"备注", true},
    {"流水号", true},   {"资产账户", true}, {"交易账户", true}, {"", true}};

constexpr ListColumn kAllotmentColumns[] = {
    {"日    期", false}, {" 股东代码 ", false}, {"股票名称", false}, {"股票代码", false}, {"起 始 配 号", false},
    {"成交数量", false}, {"合同序号", false},   {"中签标志说明", false}, {"", false}};

// Balance queries and bank password changes move no money.
bool MovesNoMoney(const TransferRow& row) {
  // The field may be full and have no terminator, so the length is bounded by the field's size.
  const std::string business(row.business, strnlen(row.business, sizeof row.business));
  for (const char* prefix : {"修改密码", "查询余额"}) {
    // The row holds ANSI bytes while the literals are UTF-8, so the prefix is converted before the
    // bytes are compared. Only the start has to match; longer business names count too.
    const std::string ansi = platform::Utf8ToAnsi(prefix);
    if (business.compare(0, ansi.size(), ansi) == 0) return true;
  }
  return false;
}

// The format must hold one %ld, because the count is cast to long to fit it.
std::string CountText(const char* format, size_t count, size_t blanks) {
  return platform::Printf(format, static_cast<long>(count)) + std::string(blanks, ' ');
}

}  // namespace

// The spans point at constant arrays with static storage, so callers may keep them.
std::span<const ListColumn> FundFlowColumns() { return kFundFlowColumns; }
std::span<const ListColumn> TransferColumns() { return kTransferColumns; }
std::span<const ListColumn> AllotmentColumns() { return kAllotmentColumns; }

std::vector<std::string> FundFlowCells(const FundFlowRow& row) {
  const char currency = row.currency;
  return {FieldText(row.date),
          shell::FormatAmount(currency, row.amount),
          shell::FormatAmount(currency, row.balance),
          FieldText(row.remark),
          FieldText(row.account),
          FieldText(row.code),
          platform::Printf("%ld", static_cast<long>(row.quantity)),
          platform::Printf("%.3f", row.price),
          shell::FormatAmount(currency, row.fee),
          shell::FormatAmount(currency, row.stampDuty),
          shell::FormatAmount(currency, row.transferFee),
          ""};
}

// The amount is a float in the row and is widened for printing, so large sums show the float's
// rounding. The amount cell depends on the business text: a balance query leaves it empty even if
// the row carries a figure.
std::vector<std::string> TransferCells(const TransferRow& row) {
  std::string currency;
  shell::GetCurrencyName(row.currency, currency);
  return {FieldText(row.date),
          FieldText(row.time),
          platform::Printf("%d", static_cast<int>(row.bank)),
          FieldText(row.business),
          FieldText(row.direction),
          currency,
          MovesNoMoney(row) ? "" : platform::Printf("%.3f", static_cast<double>(row.amount)),
          FieldText(row.message),
          FieldText(row.channel),
          FieldText(row.remark),
          FieldText(row.serial),
          FieldText(row.assetAccount),
          FieldText(row.tradeAccount),
          ""};
}

std::vector<std::string> AllotmentCells(const AllotmentRow& row) {
  return {FieldText(row.date),
          FieldText(row.account),
          FieldText(row.name),
          FieldText(row.code),
          FieldText(row.firstNumber),
          platform::Printf("%d", static_cast<int>(row.count)),
          FieldText(row.orderNumber),
          FieldText(row.winning),
          ""};
}

std::string FundFlowResultText(size_t count) {
  // The sorting hint appears from two rows on. Its twelve extra full-width characters take the
  // place of 24 blanks, hence 48 here and 24 below.
  if (count < 2) return CountText("资金流水查询结果共 %ld 笔。", count, 48);
  return CountText("资金流水查询结果共 %ld 笔，单击列表的表头可以排序。", count, 24);
}

std::string TransferResultText(size_t count) { return CountText("银证转账查询结果共 %ld 笔。", count, 23); }

std::string AllotmentResultText(size_t count) { return CountText("配号查询结果共 %ld 笔。", count, 24); }

// The format needs two %s, first day before last; 20261209 becomes 2026年12月09日. The temporary
// strings live until the whole call ends, so their c_str() pointers stay valid inside Printf.
std::string RangeWaitingText(const char* format, int firstDay, int lastDay) {
  return platform::Printf(format, shell::FormatDateText(DayText(firstDay)).c_str(),
                          shell::FormatDateText(DayText(lastDay)).c_str());
}

}  // namespace queries
