/*
 * Turns raw answer tables into per-currency sums and cell texts, keeping no state between calls.
 * SumHoldings chooses a bucket by a position's market, and FundsCells later chooses one by the
 * funds row's currency, so both must number the buckets alike.
 */
#include "client/queries/AccountFigures.h"

#include <cstdlib>

#include "common/trade/AnswerRows.h"
#include "client/queries/RecordText.h"
#include "client/shell/CodeTables.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"

namespace queries {
namespace {

// Positions in a market of B shares are held in that market's currency.
int MarketBucket(char market) {
  // These indexes must match CurrencyBucket: market '3' meets currency '2' in bucket 1, and market
  // '4' meets currency '3' in bucket 2.
  if (market == '3') return 1;
  if (market == '4') return 2;
  return 0;
}

}  // namespace

int CurrencyBucket(char currency) {
  if (currency < '1' || currency > '3') return -1;
  return currency - '1';
}

HoldingTotals SumHoldings(std::span<const uint8_t> positions, std::span<const uint8_t> fundShares) {
  HoldingTotals totals;
  // The division drops an incomplete last row: 300 bytes hold 300 / 144 = 2 positions.
  for (size_t i = 0; i < positions.size() / kPositionRowSize; ++i) {
    const auto row = RowAt<trade::PositionRow>(positions, i);
    const int bucket = MarketBucket(row.market);
    totals.marketValue[bucket] += row.marketValue;
    totals.profit[bucket] += row.profit;
  }
  for (size_t i = 0; i < fundShares.size() / kFundShareRowSize; ++i) {
    // Fund shares add market value but no profit.
    totals.marketValue[0] += RowAt<FundShareRow>(fundShares, i).marketValue;
  }
  return totals;
}

std::vector<std::string> FundsCells(const FundsRow& row, const HoldingTotals& totals) {
  std::string currency;
  shell::GetCurrencyName(row.currency, currency);
  std::vector<std::string> cells = {currency,
                                    shell::FormatAmount(row.currency, row.balance),
                                    shell::FormatAmount(row.currency, row.available),
                                    shell::FormatAmount(row.currency, row.frozen),
                                    "",
                                    "",
                                    "",
                                    "",
                                    ""};
  const int bucket = CurrencyBucket(row.currency);
  // A bucket of -1 must not index the totals. The cells already number nine here, so the row still
  // fits its columns.
  if (bucket < 0) return cells;
  const double value = totals.marketValue[bucket];
  cells[4] = shell::FormatAmount(row.currency, value);
  cells[5] = shell::FormatAmount(row.currency, value + row.available + row.frozen);
  cells[6] = platform::Printf("%.2f", totals.profit[bucket]);
  // The ratio of the two figures as the customer reads them.
  const double shownValue = std::atof(cells[4].c_str());
  const double shownTotal = std::atof(cells[5].c_str());
  // The tiny addend keeps an empty account from dividing by zero: 0 * 100 / 1e-9 shows as 0.00%.
  // It is too small to change a ratio of real amounts.
  cells[7] = platform::Printf("%.2f%%", shownValue * 100 / (shownTotal + 1e-9));
  return cells;
}

std::vector<std::string> FundShareCells(const FundShareRow& row) {
  // The order follows kFundShareColumns, with frozen before available; the empty last cell fills
  // the filler column.
  return {FieldText(row.company),
          FieldText(row.fundCode),
          FieldText(row.fundName),
          platform::Printf("%.2f", row.quantity),
          platform::Printf("%.2f", row.frozen),
          platform::Printf("%.2f", row.available),
          platform::Printf("%.2f", row.marketValue),
          platform::Printf("%.2f", row.tradingCost),
          platform::Printf("%.2f", row.buyingCost),
          FieldText(row.chargeMode),
          shell::GetDividendModeName(row.dividendMode),
          FieldText(row.assetAccount),
          FieldText(row.fundAccount),
          ""};
}

std::string PositionsCountText(size_t count) {
  if (count == 0) return "证券查询共 0 笔。";
  return platform::Printf("证券查询共 %zu 笔，双击证券进入卖出。", count);
}

std::string FundSharesCountText(size_t count) {
  if (count == 0) return "开放式基金份额查询，共 0 条。";
  return platform::Printf("开放式基金份额查询，共 %zu 条记录。", count);
}

}  // namespace queries
