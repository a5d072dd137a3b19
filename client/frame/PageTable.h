// The business pages of the trading client and the function tree that
// chooses them. One row of the page table is the whole description of a
// page: its type, class name and mode, how it is made, its item in the
// tree, its function key and start-function row, whether it has a
// security code box, what other pages may hand it, what the frame asks for
// when it comes into view or the user refreshes it, and which of the
// frame's answers it shows or is told of. The frame, the tree, the keys
// and the answer routes read nothing else; a new page is its class and its
// row.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "client/shell/FrameMessages.h"
#include "client/shell/PageTypes.h"

class CFramePage;
class COrderPageLinks;
class CPageServices;
class CStartPageOwner;
class QWidget;

namespace frame {

// What the frame asks for, in order, when a page comes into view and on
// "刷新".
enum class Ask : uint8_t {
  None,
  Page,            // the page's own refresh
  Funds,           // the funds, then positions and fund shares
  ServerDate,      // warns when the machine's date is not the server's
  BankList,        // once a run, waiting for it
  FundInfo,        // once a run
  RiskGrade,       // unless the document holds it
  QueryRiskGrade,  // always
  RiskQuestions,
  FundShares,
  FundAccounts,
  FundCompanies,   // once a run
  CustomerInfo,
  IdTypes,         // once a run
  AccountOpening,  // the fund account opening's notices and requests
};
using Asks = std::array<Ask, 4>;

enum class TreeTab { None = 0, Stocks = 1, Funds = 2 };

// The groups of the two trees.
enum class TreeGroup : uint8_t {
  None,
  StockOrders,
  StockQueries,
  Bank,
  ExchangeFunds,
  Other,
  FundOrders,
  FundQueries,
  FundAccounts,  // only when the login's feature tags name "<FUND_KH>"
  ThirdBoard,    // only when the login holds a third-board shareholder account
};

// What the login decides of the trees: the fund account group shows when
// its feature tags name "<FUND_KH>", the third-board group ("三板") when it
// holds a shareholder account of market '6'.
struct TreeOptions {
  bool fundAccountOpening = false;
  bool thirdBoard = false;
};

// A page's item in its tree: the group, the place in the group and the
// text (UTF-8).
struct TreeSlot {
  TreeGroup group = TreeGroup::None;
  int place = 0;
  const char* label = nullptr;
};

// When a page takes an answer the frame files into the document (flags).
enum AnswerEvent : uint8_t {
  kEachPart = 1,  // after the rows of every part are filed
  kLastPart = 2,  // once the answer is complete (an unasked notice is one part)
  kNoResult = 4,  // the server had no rows: the document's table is emptied
};

// One answer a page takes: after the frame filed the rows of the answer
// with the function code, at the events of `on`, it shows them on the page
// (`show`) or, with a message, posts that message to the page. Only pages
// that were made are reached.
struct AnswerUse {
  uint8_t code = 0;
  uint8_t on = 0;  // AnswerEvent flags; 0: the slot is unused
  shell::PageShow show = shell::PageShow::Result;
  uint32_t message = 0;
};
constexpr AnswerUse Shows(uint8_t code, shell::PageShow what, uint8_t on = kLastPart) {
  return {.code = code, .on = on, .show = what};
}
constexpr AnswerUse Told(uint8_t code, uint32_t message, uint8_t on = kLastPart) {
  return {.code = code, .on = on, .message = message};
}
// In the order the page takes them.
using AnswerUses = std::array<AnswerUse, 4>;

// What another page may hand over when it selects a page: a position to
// sell (of a third-board account or another), a code to buy, a fund share
// to redeem. One row takes each; the frame hands it through the page's
// virtual of the same name.
enum class Preset : uint8_t { None, Position, ThirdBoardPosition, Code, FundShare };

// What the makers hand the pages: the frame in its roles.
struct PageOwners {
  CPageServices& pages;
  COrderPageLinks& links;
  CStartPageOwner& start;
  bool skinned;
};

struct PageEntry;
using PageMaker = std::unique_ptr<CFramePage> (*)(PageOwners& owners, const PageEntry& entry, QWidget* parent);

struct PageEntry {
  int type;
  const char* className;
  int mode = -1;              // the page constructor's mode; -1 when it takes none
  PageMaker make = nullptr;   // every row of the table has one
  TreeSlot tree = {};
  int functionKey = 0;        // 1 to 12 for F1 to F12
  bool codeBox = false;       // refilled when the quote site sends a new stock list
  bool hearsQuoteSite = false;  // told of the quote site's news also while out of view
  Preset preset = Preset::None;
  Asks asks = {Ask::Page};
  const char* refreshName = nullptr;  // the name the frame's title shows when the page is refreshed
  AnswerUses answers = {};
  int startFunction = -1;     // its row (0 to 6) in the settings' start-function list; -1 for none
};

// The pages in table order.
std::span<const PageEntry> PageTable();
// The entry of a page type; null for a type outside the table.
const PageEntry* FindPage(int type);
// The entry that takes the preset; null for none.
const PageEntry* PresetPage(Preset preset);
// The page type of F1 to F12 (key 1 to 12); 0 for none.
int FunctionKeyPage(int key);

// One item of a tree: a group at the root (page 0 means none) or a function.
struct TreeItemDef {
  std::string text;  // UTF-8
  int pageType;      // a group: shell::kStartPage for "委托", 0 for the others
  std::vector<TreeItemDef> children;
};

// The groups of a tab in tree order, those the login has.
std::vector<TreeItemDef> BuildTreeItems(TreeTab tab, const TreeOptions& options);

// Whether either tab's tree offers the page type: with every group but the
// third board's, which counts only when the login has it. A page the tree
// cannot offer opens without a tree item.
bool IsOfferedByTree(int pageType, const TreeOptions& options);

// Whether a row of the table takes the answer with the function code at
// one of the events.
bool IsAnswerTaken(uint8_t code, uint8_t events);

// The page type of a stored start function; a row outside the table's
// seven rows reads as the welcome page, row 6.
int StartFunctionPageType(int startFunction);

}  // namespace frame
