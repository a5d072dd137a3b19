// The keyboard wizard's rows and how typed text picks one. A row is a key,
// a tab and a caption; a stock row's caption is the name, a comma and the
// market's short name ("600001\t浦发银行,沪"). The rows are kept in the
// order of a sorted list box (letters compared without case), so the
// visible list of a filter keeps that order. No Qt: the dialog shows what
// this class decides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/StockTable.h"
#include "quillon/shell/FrameParts.h"

namespace shell {

// Result kinds the wizard sends its owner (WM_WIZARD_RESULT's wParam).
enum WizardResult : int {
  kWizardNothing = -1,
  kWizardStock = 0,      // the chosen stock holds it
  kWizardOneKey = 1,     // "0", or a shortcut of kind 3
  kWizardHotKey = 2,     // "01".."10", user blocks "5N", shortcuts of kinds 2, 4, 5
  kWizardLetterKey = 3,  // periods and indicator names
  kWizardRanking = 4,    // "key\tcaption" of a "." row
  kWizardFastTrade = 6,  // "21", "22", "23"
};

// What Enter on a row sends: the kind and its text, and the stock when the
// kind is kWizardStock.
struct WizardChoice {
  int kind = kWizardNothing;
  std::string text;
  StockEntry31 stock{};
  QuoteRecord129 quote{};
};

// The rows shown for a typed text: positions in CKeyRows::GetRows() in
// order, and the position among them of the selected row (-1 none).
struct WizardMatch {
  std::vector<int> rows;
  int selected = -1;
};

// A row split at its tab and at the caption's first comma.
struct WizardRowParts {
  std::string_view key;
  std::string_view name;
  std::string_view shortName;
  bool hasShortName = false;
};

// A row as Enter reads it: the market (255 none) and the row kind (-1 a
// plain row, else the kind of the shortcut record of its key).
struct WizardEntry {
  std::string key;
  std::string caption;
  int market = 255;
  int rowKind = -1;
};

// A shortcut record of the key text, kind, caption (UTF-8, stored in the
// ANSI code page), market and class.
ShortcutEntry MakeShortcut(std::string_view key, uint8_t kind, std::string_view caption, uint8_t market,
                           uint8_t classCode);
// The four pages every shortcut list ends with: "74" to "77".
std::vector<ShortcutEntry> BuiltInShortcuts();

class CKeyRows {
 public:
  // The edit holds at most this many characters.
  static constexpr size_t kMaxTyped = 15;

  // All rows go; the shortcut records stay.
  void Clear();
  void Add(std::string row);
  bool Contains(std::string_view row);
  // Hot keys, chart periods and the quick-trade commands.
  void AddFixedRows();
  // The Shenzhen industry indices.
  void AddIndexRows();
  // "key\tcaption" of every shortcut record.
  void AddShortcutRows();
  // Two rows a stock: its code upper-cased and its pinyin initials, each
  // with the name and the market's short name.
  void AddMarketRows(const StockTable& table);
  void AddStockRows(std::span<const StockEntry31> stocks);
  // Replaces the user-block rows "5N\tname" by the names given, numbered
  // from 1.
  void UpdateBlockRows(const std::vector<std::string>& names);
  // The rows in list order.
  const std::vector<std::string>& GetRows();

  void SetShortcuts(std::vector<ShortcutEntry> records) { shortcuts_ = std::move(records); }
  // The shortcut record whose key text is the text; null when none.
  const ShortcutEntry* FindShortcut(std::string_view key) const;

  // The rows for a typed text and the row to select.
  WizardMatch Filter(std::string_view typed, const MarketDirectory& directory);
  // The six-character code a short typed code stands for ("601" and
  // "6001" are 600001); empty when the text is not one.
  static std::string ExpandCode(std::string_view upper);

  // Enter on a row: its market and kind from a shortcut record of its key,
  // else from the caption's short name; Choose then resolves it.
  WizardEntry ReadEntry(std::string_view row) const;
  WizardChoice Choose(std::string_view row, const MarketDirectory& directory) const;

 private:
  void AddStockRow(const StockEntry31& stock);
  void EnsureSorted();
  // The row's stock, found by name in the market of its short name.
  bool FindRowStock(std::string_view row, const MarketDirectory& directory, StockEntry31& stock) const;

  std::vector<std::string> rows_;
  bool sorted_ = true;
  std::vector<ShortcutEntry> shortcuts_;
};

WizardRowParts SplitWizardRow(std::string_view row);

// How a row resolves: the key and caption of the row, the market id (255
// none) and the row kind (-1 a plain row, else a shortcut record's kind).
// quickTrade false leaves out the quick-trade commands.
WizardChoice SelectEntry(std::string_view key, std::string_view caption, int market, int rowKind,
                         const MarketDirectory& directory, bool quickTrade = true);

}  // namespace shell
