/*
 * Defines the finance fields a stock can be selected by, reads a stock's figures from the market
 * directory and tests them against a list of conditions. A field is known by its number alone: the
 * position in the field list, the case that fetches its value and the number stored in a condition
 * must agree.
 */
#include "quillon/selection/FinanceSelection.h"

#include "platform/Printf.h"


namespace selection {

using platform::Printf;

// The order is fixed by the cases of FinanceFieldValue. With 2024 as the year, fields 2 to 7 run
// from the annual earnings of 2022 to the third quarter of 2024.
std::vector<FinanceField> FinanceFields(int year) {
  return {
      {"总股本(万)", "万"},
      {"流通股(万)", "万"},
      {Printf("每股收益(%d年)", year - 2), "元"},
      {Printf("每股收益(%d三季)", year - 1), "元"},
      {Printf("每股收益(%d年)", year - 1), "元"},
      {Printf("%d一季收益", year), "元"},
      {Printf("%d中期收益", year), "元"},
      {Printf("%d三季收益", year), "元"},
      {"股东权益(亿)", "亿元"},
      // Net assets per share are money, not a ratio.
      {"调整后每股净资产", "元"},
      {"资产负债比 %", "%"},
      {"市盈率", ""},
      {"主营收入(亿)", "亿元"},
      {"利润总额(万)", "万元"},
      {"净利润(万)", "万元"},
      {"资本公积金(亿)", "亿元"},
      {"总资产(亿)", "亿元"},
      {"净资产收益率%", "%"},
  };
}

bool LoadFinanceFigures(const MarketDirectory& directory, const StockEntry31& stock, FinanceFigures& out) {
  const StockTable* table = directory.GetStockTable(stock.key.market, stock.key.classCode);
  if (!table) return false;
  const int i = table->FindStock(stock.key);
  if (i < 0 || !table->GetFinanceRecord(out.finance, i) || !table->GetProfitRecord(out.profit, i)) return false;
  // A record with an empty code counts as no figures, though the table returned it.
  if (out.finance.code[0] == '\0') return false;
  QuoteRecord129 quote;
  table->GetQuote(quote, i);
  // Before a first trade the last price is 0, and the previous close stands in for the
  // price-earnings ratio.
  out.price = quote.last != 0 ? quote.last : quote.prevClose;
  return true;
}

bool TakesFinanceFigures(const MarketDirectory& directory, const StockEntry31& stock) {
  const StockTable* table = directory.GetStockTable(stock.key.market, stock.key.classCode);
  return table && table->IsShare(stock);
}

bool FinanceFieldValue(const FinanceFigures& figures, int field, double& out) {
  // The finance figures keep shares in 10^4 shares and money in 10^4
  // yuan; the fields in 10^8 yuan divide by 10^4.
  const FinanceRecord120& f = figures.finance;
  switch (field) {
    case 0: out = f.totalShares; return true;
    case 1: out = f.tradableShares; return true;
    // Six earnings columns in list order: field 4, last year's annual earnings, reads values[2].
    case 2: case 3: case 4: case 5: case 6: case 7:
      out = figures.profit.values[field - 2];
      return true;
    case 8: out = f.equity / 10000; return true;
    case 9: out = f.adjustedNetAssetsPerShare; return true;
    case 10: out = f.debtRatio; return true;
    case 11:
      // Without a positive divisor the ratio has no value; written as a negation, the test turns
      // away NaN too.
      if (!(f.column12 > 0)) return false;
      out = figures.price / f.column12;
      return true;
    case 12: out = f.revenue / 10000; return true;
    case 13: out = f.totalProfit; return true;
    case 14: out = f.netProfit; return true;
    case 15: out = f.capitalReserve / 10000; return true;
    case 16: out = f.totalAssets / 10000; return true;
    case 17: out = f.returnOnEquity; return true;
    default: return false;
  }
}

// Joins from left to right without precedence: no, or yes, and yes gives ((0 or 1) and 1), a
// match. Starting from true lets the first condition, whose join is 0, decide alone. A field
// without a value rejects the stock at once, whatever the joins.
bool StockMatches(const FinanceFigures& figures, const std::vector<FinanceCondition>& conditions) {
  bool result = true;
  for (const FinanceCondition& condition : conditions) {
    double value = 0;
    if (!FinanceFieldValue(figures, condition.field, value)) return false;
    bool outcome = false;
    switch (condition.comparison) {
      case kGreater: outcome = value > condition.value; break;
      case kLess: outcome = value < condition.value; break;
      // Equal means equal at two decimals: 12.344 matches 12.34, as both print 12.34.
      case kEqual: outcome = Printf("%.2f", value) == Printf("%.2f", condition.value); break;
      default: break;
    }
    result = condition.join == 0 ? result && outcome : result || outcome;
  }
  return result;
}

std::string FinanceConditionText(const FinanceCondition& condition, const std::vector<FinanceField>& fields) {
  const bool known = condition.field >= 0 && condition.field < static_cast<int>(fields.size());
  // A comparison outside 0 to 2 shows the first word, which keeps the index inside the table.
  const int comparison = condition.comparison >= 0 && condition.comparison <= 2 ? condition.comparison : 0;
  return (known ? fields[static_cast<size_t>(condition.field)].text : std::string()) + kComparisonWords[comparison] +
         Printf("%.02f", condition.value) + (known ? fields[static_cast<size_t>(condition.field)].unit : std::string());
}

}  // namespace selection
