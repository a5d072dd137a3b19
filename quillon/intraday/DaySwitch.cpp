/*
 * Moves a chart to the chosen day and builds the request for the minutes it then needs; sending it
 * is left to the caller.
 */
#include "quillon/intraday/DaySwitch.h"

#include "quillon/intraday/ChartTrend.h"
#include "quillon/intraday/TrendData.h"
#include "quillon/market/model/MarketDirectory.h"

std::vector<std::uint8_t> SwitchChartDay(CChartTrend& chart, CTrendOwner& owner, const MarketDirectory& directory,
                                         std::int32_t date) {
  const StockEntry31 stock = chart.GetStock();
  const MarketTable* market = directory.GetMarket(stock.key.market);
  std::vector<std::uint8_t> body;
  // A market that is unknown or has no head cannot say what today is, so any date then takes the
  // past-day branch.
  if (market && market->HasHead() && market->GetHead().tradeDate == date) {
    // Today is asked for again only when the chart showed a past day.
    if (chart.SetMode(0) != 2) return body;
    chart.SetStock(stock);
    body = BuildMinuteRequest(stock.key);
  } else {
    chart.SetStock(stock);
    chart.SetMode(2);
    chart.SetHistoryDate(date);
    chart.Invalidate(true);
    body = BuildHisMinuteRequest(stock.key, date, 0, owner.FindHistoryMinuteDay(stock.key, date, 0));
  }
  // The early return above keeps this write off an empty body.
  WriteAt(body.data(), 0, std::uint16_t{1});
  return body;
}
