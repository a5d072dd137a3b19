// The context menu of the K-line chart as data. The technical view's popup
// holds the periods, the switch to the intraday chart, the ex-rights
// modes, the drawing tools, the indicator and expert-indication commands,
// how volume is drawn, the information marks, the settings and the
// commands every view carries; the chart in a price panel offers its
// indicator commands alone. The panel puts the user-stock popup on top.
#pragma once

#include "quillon/objects/MenuItem.h"

#include <functional>
#include <string>
#include <vector>

// Commands of the K-line screen.
enum : unsigned {
  ID_PERIOD_DAY = 32832,
  ID_PERIOD_WEEK = 32825,
  ID_PERIOD_MONTH = 32826,
  ID_PERIOD_MIN1 = 32967,
  ID_PERIOD_MIN5 = 32827,
  ID_PERIOD_MIN15 = 32828,
  ID_PERIOD_MIN30 = 32829,
  ID_PERIOD_MIN60 = 32830,
  ID_PERIOD_MIN120 = 32831,
  ID_TREND_OR_KLINE = 32910,
  ID_VOLUME_BY_SHARES = 42941,
  ID_VOLUME_BY_AMOUNT = 42942,
  ID_INFO_MINE_SHOW = 32943,
  ID_INFO_MINE_HIDE = 32944,
};

// Commands of the chart that the host routes to the panel.
enum : unsigned {
  ID_AREA_STATISTICS = 120,
  ID_FORMULA_PARAMS = 32903,
  ID_COLOR_KLINE_FORMULA = 32918,
  ID_TRADE_SYSTEM_FORMULA = 32919,
  ID_CLEAR_EXPERT_FORMULAS = 32920,
  ID_FORMULA_HELP = 32925,
  ID_FORMULA_EDIT = 32926,
  ID_COMMON_INDICATORS = 32933,
  ID_DRAW_OVERLAY = 32937,
  ID_TOGGLE_COMMON = 150000,
};

// Whether the item of a command shows its check mark.
using CommandChecked = std::function<bool(unsigned id)>;

// "指标": the item that adds the selected indicator to the common list or
// takes it out (its caption given), the formula commands and the overlay
// switch.
MenuItem IndicatorPopup(const std::string& commonToggle, const CommandChecked& checked);

// The technical view's popup.
std::vector<MenuItem> BuildTechMenu(const std::string& commonToggle, const CommandChecked& checked);
