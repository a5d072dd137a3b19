/*
 * Builds the context menu of an intraday chart as a list of items, in the order they are shown.
 * BuildTrendMenu assembles a new list on each call and takes two submenus, the places to go to and
 * the day counts, from the helpers above it. The popup index decides between the stock and the
 * index entries, and the overlay submenu also depends on a flag. Keys named after a tab are
 * caption text; nothing here binds them.
 */
#include "quillon/intraday/TrendMenu.h"

#include "quillon/objects/FrameIds.h"

#include <iterator>

namespace {

// Captions of the day counts, one day to eleven; only one to nine have a
// key (Ctrl and the digit).
constexpr const char* kDayCaptions[] = {"当日走势\tCtrl+1", "二日走势\tCtrl+2", "三日走势\tCtrl+3",
                                        "四日走势\tCtrl+4", "五日走势\tCtrl+5", "六日走势\tCtrl+6",
                                        "七日走势\tCtrl+7", "八日走势\tCtrl+8", "九日走势\tCtrl+9",
                                        "十日走势",         "十一日走势"};
// Ties the captions to the command range, 32868 - 32858 + 1 = 11. A twelfth caption without a
// wider range would get 32869, which is already ID_TREND_ADL.
static_assert(std::size(kDayCaptions) == ID_TREND_DAYS_LAST - ID_TREND_DAYS_FIRST + 1);

MenuItem DaysPopup() {
  std::vector<MenuItem> items{MenuCommand("增加一天\t↓", ID_TREND_ADD_DAY),
                              MenuCommand("减少一天\t↑", ID_TREND_REMOVE_DAY), MenuSeparator()};
  // The ids follow the order of the captions: the third, at i = 2, gets 32860 and shows three
  // days. Reordering the captions would attach them to the wrong counts.
  for (unsigned i = 0; i < std::size(kDayCaptions); ++i)
    items.push_back(MenuCommand(kDayCaptions[i], ID_TREND_DAYS_FIRST + i));
  return MenuPopup("多日走势", std::move(items));
}

// The same for both popups, as it is added before the index and stock entries part.
MenuItem GoToPopup() {
  return MenuPopup("转到(&W)", {MenuCommand("历史分析\tF5/Enter/05", ID_HISTORY),
                                MenuCommand("F10资料\tF10/10", ID_F10_DATA), MenuCommand("综合排名\t8?", ID_RANKING),
                                MenuCommand("多股同列\tAlt+M", ID_MULTI_STOCK), MenuSeparator(),
                                MenuCommand("上证指数\tF3/03", ID_SH_INDEX), MenuCommand("深证成指\tF4/04", ID_SZ_INDEX),
                                MenuCommand("动态显示牌\t0", ID_QUOTE_LIST)});
}

}  // namespace

std::vector<MenuItem> BuildTrendMenu(int popup, bool withOverlays) {
  // Every value other than kIndexTrendPopup gives the stock menu.
  const bool index = popup == kIndexTrendPopup;
  std::vector<MenuItem> menu{MenuCommand("返回", ID_GO_BACK), MenuCommand("调入首页", ID_OPEN_HOME_PAGE),
                             MenuSeparator(), GoToPopup(), MenuSeparator()};
  if (!index) menu.push_back(MenuCommand("报价显示牌\tCtrl+J", ID_TREND_QUOTE_BOARD));
  menu.push_back(MenuCommand("百分比坐标\tCtrl+P", ID_TREND_PERCENT_AXIS));
  menu.push_back(MenuCommand("普通坐标\tCtrl+N", ID_TREND_PLAIN_AXIS));
  menu.push_back(MenuSeparator());
  menu.push_back(MenuCommand("买卖力道\tCtrl+B", ID_TREND_BUY_SELL));
  // The two branches reuse Ctrl+L in their captions, for different commands: 32869 in the index
  // menu and 32835 in the stock menu. Only one of them is ever in a menu.
  if (index) {
    menu.push_back(MenuCommand("ADL指标\tCtrl+L", ID_TREND_ADL));
    menu.push_back(MenuCommand("多空指标\tCtrl+K", ID_TREND_LONG_SHORT));
  } else {
    menu.push_back(MenuCommand("量比指标\tCtrl+L", ID_TREND_VOLUME_RATIO));
    menu.push_back(MenuCommand("筹码去向\tCtrl+C", ID_TREND_CHIP_FLOW));
  }
  menu.push_back(MenuCommand("所有指标\tCtrl+A", ID_TREND_ALL_INDICATORS));
  menu.push_back(MenuCommand("信息地雷\tCtrl+M", ID_TREND_INFO_MINE));
  menu.push_back(MenuSeparator());
  menu.push_back(DaysPopup());
  // The index menu has no overlays even when the flag is set.
  if (withOverlays && !index) {
    menu.push_back(MenuPopup("叠加股票", {MenuCommand("添加股票\tCtrl+O", ID_OVERLAY_ADD),
                                          MenuCommand("清除", ID_OVERLAY_CLEAR),
                                          MenuCommand("清除所有股票的叠加", ID_OVERLAY_CLEAR_ALL)}));
  }
  // Stands outside the condition, so exactly one separator follows the submenus with or without
  // overlays.
  menu.push_back(MenuSeparator());
  menu.push_back(MenuCommand("全屏显示/恢复\tCtrl+V", ID_FULL_SCREEN));
  menu.push_back(MenuCommand("所属板块(&B)", ID_BLOCK_PART_OF));
  menu.push_back(MenuSeparator());
  menu.push_back(MenuCommand("属性(&R)", ID_PROPERTIES));
  menu.push_back(MenuCommand("设为首页", ID_SET_HOME_PAGE));
  return menu;
}
