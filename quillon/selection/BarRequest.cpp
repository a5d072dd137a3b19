/*
 * Turns what is chosen in a selection tool into the values bars are read by: a list position into
 * a period code, a date into a bar time, a text line into a stock entry. The functions keep no
 * state and answer unusable input with 255, -1 or false.
 */
#include "quillon/selection/BarRequest.h"

#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/TradingCalendar.h"

namespace selection {

uint8_t PeriodCodeAt(int index) {
  return index >= 0 && index < static_cast<int>(kPeriods.size()) ? kPeriods[static_cast<size_t>(index)].code : 255;
}

int32_t DateToBarTime(std::time_t when, int period, bool first, const MarketDirectory& directory) {
  const int32_t date = TimeToDate(when);
  switch (period) {
    case kPeriodDay:
    case kPeriodWeek:
    case kPeriodMonth:
      return date;
    case kPeriodMin1:
    case kPeriodMin5:
    case kPeriodMin15:
    case kPeriodMin30:
    case kPeriodMin60:
    case kPeriodMin120: {
      const MarketTable* market = directory.GetMarketAt(0);
      if (!market) return -1;
      // Trading minutes are indexed from 0, so the last is the count less one. The result counts
      // from midnight: 570 becomes 9:30.
      const int minute = market->IndexToTime(first ? 0 : market->GetTradingMinutes() - 1);
      return static_cast<int32_t>(
          PackMinuteTime(date / 10000, date / 100 % 100, date % 100, minute / 60, minute % 60));
    }
    default:
      return -1;
  }
}

bool FindStockOfLine(const MarketDirectory& directory, std::string_view line, StockEntry31& out) {
  const size_t first = line.find(',');
  const size_t second = first == std::string_view::npos ? first : line.find(',', first + 1);
  // The first comma's position is the code's length, so a shorter or longer code is refused before
  // the lookup.
  if (second == std::string_view::npos || first != sizeof out.key.code) return false;
  return directory.FindStockByCode(out, line.substr(0, first), MarketIdFromShortName(line.substr(second + 1)));
}

}  // namespace selection
