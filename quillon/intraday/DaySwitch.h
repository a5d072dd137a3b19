// Switching an intraday chart between today and one past day: the rule the
// intraday view and the technical view's price panel share when a day of
// the daily K-line is chosen.
#pragma once

#include <cstdint>
#include <vector>

class CChartTrend;
class CTrendOwner;
class MarketDirectory;

// The trading date of the stock's market shows today: the chart goes back to
// mode 0, and today's minutes (18-byte HQ_MINUTE) are asked for only when it
// showed a past day before. Any other date shows that day (mode 2, redrawn)
// and asks for its minutes (22-byte HQ_HISMINUTE, naming the day the local
// store holds). The request comes back with serial 1, or empty when nothing
// is to be asked.
std::vector<std::uint8_t> SwitchChartDay(CChartTrend& chart, CTrendOwner& owner, const MarketDirectory& directory,
                                         std::int32_t date);
