// The context menu of the intraday chart: the stock chart's popup (stock
// and futures views) or the index chart's, with the chart's display
// commands, the day count, the overlay stocks of a stock view and the
// commands every view carries. The chart adds the user-stock popup on top.
#pragma once

#include "quillon/objects/MenuItem.h"

#include <vector>

// The popups the charts name by their context-menu index.
enum : int { kStockTrendPopup = 2, kIndexTrendPopup = 3 };

// Commands of the intraday views' menus.
enum : unsigned {
  ID_TREND_QUOTE_BOARD = 32843,
  ID_TREND_BUY_SELL = 32844,
  ID_TREND_PERCENT_AXIS = 32846,
  ID_TREND_PLAIN_AXIS = 32847,
  ID_TREND_VOLUME_RATIO = 32835,
  ID_TREND_ALL_INDICATORS = 32836,
  ID_TREND_INFO_MINE = 32838,
  ID_TREND_CHIP_FLOW = 32873,
  ID_TREND_ADL = 32869,
  ID_TREND_LONG_SHORT = 32870,
  ID_TREND_ADD_DAY = 32856,
  ID_TREND_REMOVE_DAY = 32857,
  ID_TREND_DAYS_FIRST = 32858,  // one day; 32858 + n - 1 shows n days
  ID_TREND_DAYS_LAST = 32868,
  ID_OVERLAY_ADD = 32963,
  ID_OVERLAY_CLEAR = 32964,
  ID_OVERLAY_CLEAR_ALL = 32965,
};

// The popup of the index; withOverlays adds the overlay stock commands
// (only the stock view carries them).
std::vector<MenuItem> BuildTrendMenu(int popup, bool withOverlays);
