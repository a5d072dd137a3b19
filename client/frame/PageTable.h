// The business pages of the trading client and the function tree that
// chooses them: which page type each page class shows (with the mode its
// constructor takes), the items of the two tree tabs, and the start
// function the user picked for the page shown after login.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace frame {

// Page types outside the table's order that the frame and tree use.
inline constexpr int kStartPage = 14;
inline constexpr int kNoPage = 57;  // the frame's client view, before any page
inline constexpr int kBuyPage = 2;
inline constexpr int kSellPage = 12;
// The order pages with a security code box: buy, sell, market-price buy
// and sell, exercise.
inline constexpr int kPagesWithCodeBox[] = {kBuyPage, kSellPage, 16, 17, 15};
inline constexpr int kFundsPage = 1;
inline constexpr int kDealsPage = 6;
inline constexpr int kTodayOrdersPage = 7;
inline constexpr int kRiskTestPage = 44;
inline constexpr int kFundAccountOpeningPage = 39;

struct PageEntry {
  int type;
  const char* className;
  int mode;  // the page constructor's mode; -1 when it takes none
};

// The 52 pages in table order.
std::span<const PageEntry> PageTable();
// The entry of a page type; null for a type outside the table.
const PageEntry* FindPage(int type);

enum class TreeTab { None = 0, Stocks = 1, Funds = 2 };

// One item of a tree: a group at the root (page 0 means none) or a function.
struct TreeItemDef {
  std::string text;  // UTF-8
  int pageType;      // a group: kStartPage for "委托", 0 for the others
  std::vector<TreeItemDef> children;
};

// The groups of a tab in tree order. The fund tab has its account group
// only when the login's feature tags name "<FUND_KH>".
std::vector<TreeItemDef> BuildTreeItems(TreeTab tab, bool fundAccountOpening);

// Whether either tab's tree (with every group) offers the page type.
bool IsOfferedByTree(int pageType);

// The page type of a stored start function; a row outside the table's
// seven rows reads as the welcome page, row 6.
int StartFunctionPageType(int startFunction);

}  // namespace frame
