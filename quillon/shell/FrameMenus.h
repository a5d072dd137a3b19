// The main frame's menus as data: the fixed menu bar, and the menus built
// from what the server and the program folder hold (the markets and their
// classes, the notice categories, the web links of NETMENU.INI). Each
// built menu takes its command ids from its own range and stops at the
// end of it, so no item can take the id of another command. The frame
// turns a MenuItem tree into its menu bar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quillon/market/model/MarketDirectory.h"
#include "quillon/objects/MenuItem.h"

namespace shell {

using MenuItem = ::MenuItem;

// Command-id ranges of the menus built from data.
inline constexpr unsigned kWebLinkFirst = 2222, kWebLinkLast = 2322;
inline constexpr unsigned kNoticeFirst = 2323, kNoticeLast = 2338;
inline constexpr unsigned kMarketClassFirst = 2400, kMarketClassLast = 3400;
inline constexpr unsigned kQuoteSiteFirst = 4024, kQuoteSiteLast = 4124;

inline constexpr char kQuoteMenuTitle[] = "报价";
inline constexpr char kNoticeMenuTitle[] = "公告";
// Where the market popup goes in the menu bar.
inline constexpr int kQuoteMenuPosition = 2;

// The frame's menu bar as the program ships it.
std::vector<MenuItem> BuildFrameMenu();

// "报价": a popup a market in directory order, an item a class; a class
// name "A-B" goes as item B into a sub-popup A (consecutive classes with
// the same A share one).
MenuItem BuildMarketMenu(const MarketDirectory& directory);

// The names of the stored information categories, in file order.
std::vector<std::string> InfoCategoryNames(const std::vector<uint8_t>& categoryFile);
// "公告": the exchange notices of markets 0 to 2, the stored information
// categories (the category file's image), then the urgent notices and the
// day's tips, each numbered from 71 on in menu order.
MenuItem BuildNoticeMenu(const MarketDirectory& directory, const std::vector<uint8_t>& categoryFile);

// A popup a section of NETMENU.INI in file order; keys N1, N2 ... up to
// the first empty one, "text^address" an item, anything else a separator.
// The items' addresses are appended to links in command-id order.
std::vector<MenuItem> BuildWebMenus(const std::string& netMenuPath, std::vector<std::string>& links);

// The category shown for a notice command.
inline int NoticeCategory(unsigned id) { return static_cast<int>(id) - static_cast<int>(kNoticeFirst); }

}  // namespace shell
