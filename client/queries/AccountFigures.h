// What the funds and positions page shows of the funds and fund-share
// tables, worked out without a window: the per-currency sums of the
// holdings, the cells of a funds row (market value, total assets, profit
// and the holding ratio are computed here, not sent by the server), the
// cells of a fund-share row and the count texts of the two lower lists.
// The rows are trade::FundsRow (answer '8') and trade::FundShareRow ('O').
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/TradeRequest.h"
#include "common/trade/AnswerRows.h"

namespace queries {

using trade::FundShareRow;
using trade::FundsRow;

inline constexpr size_t kFundShareRowSize = sizeof(FundShareRow);

// Column titles; each list ends in an empty filler column.
inline constexpr const char* kFundsColumns[] = {"币  种",   "资金余额", "可用金额", "冻结金额", "证券市值",
                                                "资产总值", "参考盈亏", "持仓比例", ""};
inline constexpr const char* kFundShareColumns[] = {"基金公司", "基金代码", "基金名称", "当前数量", "冻结数量",
                                                    "可用份额", "最新市值", "交易成本", "买入成本", "收费方式",
                                                    "分红方式", "资产账户", "基金账户", ""};

// Market value and reference profit of the holdings, one bucket for each
// currency the server keeps funds in.
struct HoldingTotals {
  static constexpr int kBuckets = 3;  // renminbi, US dollar, HK dollar
  double marketValue[kBuckets] = {};
  double profit[kBuckets] = {};
};

// The bucket of a currency code: 0 for '1', 1 for '2', 2 for '3'; -1 for
// any other.
int CurrencyBucket(char currency);
// Sums the positions (144-byte rows) by the market's currency: Shanghai B
// in US dollars, Shenzhen B in HK dollars, every other market (the third
// board too) in renminbi; fund shares (248-byte rows) count as renminbi
// market value. Partial rows at the end are left out.
HoldingTotals SumHoldings(std::span<const uint8_t> positions, std::span<const uint8_t> fundShares);

// The cells of one funds row under kFundsColumns. Total assets are market
// value + available + frozen (the balance does not enter); the holding
// ratio is worked out from the two figures as shown, rounded. A currency
// without a bucket shows its own figures and leaves the computed cells
// empty.
std::vector<std::string> FundsCells(const FundsRow& row, const HoldingTotals& totals);
// The cells of one fund-share row under kFundShareColumns.
std::vector<std::string> FundShareCells(const FundShareRow& row);

using trade::FieldView;

// Row `index` of a table of fixed-size rows, copied out.
template <typename Row>
Row RowAt(std::span<const uint8_t> rows, size_t index) {
  Row row;
  std::memcpy(&row, rows.data() + index * sizeof(Row), sizeof row);
  return row;
}

// The label texts of the positions and fund-shares lists for a row count.
std::string PositionsCountText(size_t count);
std::string FundSharesCountText(size_t count);

}  // namespace queries
