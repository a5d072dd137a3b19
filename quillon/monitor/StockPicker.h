// What the stock picker offers and collects, free of widgets: the category
// paths of its tree, the rows of the stock list for a path, the type-ahead
// search over them, and the chosen lines in the order the user gives them.
//
// A row is "key\tname,market": the upper-cased 6-character code (one row)
// or the 4-character pinyin initials (a second row) of a stock, its name and
// its one-character market name. Rows are kept sorted by text, so all code
// rows (digits) come before all pinyin rows (letters).
//
// A chosen line is "code,name,market"; two lines are the same stock when
// their texts are equal.
#pragma once

#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/records/MarketRecords.h"

#include <string>
#include <string_view>
#include <vector>

namespace monitor {

// The category of every stock of every exchange market.
inline constexpr char kAllCategory[] = "全部";

class StockPicker {
 public:
  StockPicker(const MarketDirectory& directory, std::string programFolder);

  // "key\tname,market" of a stock.
  static std::string RowText(std::string_view key, const StockEntry31& stock);
  // "code,name,market" of a stock.
  static std::string ChosenLine(const StockEntry31& stock);
  // The section of a user list that a tree path names: the text after the
  // first "/" with every further "/" turned back into "-"; empty without "/".
  static std::string GetUserListSection(std::string_view path);

  // Every path of the category tree: 全部, one per exchange market and one
  // per class of it, then the blocks of the three user lists under their
  // captions (a grouped block "group-name" as group/name).
  std::vector<std::string> CategoryPaths() const;
  // Replaces the rows by those of the stocks the path names (none for a
  // path that names nothing the directory or the user lists hold).
  void FillRows(std::string_view path);
  // Appends the code and the pinyin row of each stock; the rows stay sorted.
  void AddStockRows(const std::vector<StockEntry31>& stocks);
  void ClearRows() { rows_.clear(); }
  const std::vector<std::string>& GetRows() const { return rows_; }
  // The first row that begins with the typed text (letters in either case);
  // -1 when none.
  int FindRow(std::string_view typed) const;

  // The key text, name and market id of a row; false for a row that is not
  // there or not of the row form.
  bool SplitRow(int row, std::string& key, std::string& name, int& market) const;
  // The stock a chosen line stands for; false when the directory does not
  // hold it.
  bool StockOfLine(std::string_view line, StockEntry31& out) const;
  // The stock of a key text (code or pinyin), name and market id: by the
  // code in that market when the key is one, else by the beginning of the
  // name. A key that does not begin with a letter and is shorter than 3
  // characters names nothing.
  bool FindStock(std::string_view key, std::string_view name, int market, StockEntry31& out) const;

  // The chosen lines. Adding lists each new stock and selects a stock that
  // is listed already; true when any line was new. With code order on, the
  // lines stay sorted (byte order of the stored code page).
  bool AddChosen(const std::vector<StockEntry31>& stocks);
  bool IsChosen(std::string_view line) const;
  bool RemoveChosen(int line);
  void ClearChosen();
  // Moves a line so that it stands at index `to`; false when either index
  // is out of range, they are equal, or code order is on.
  bool MoveChosen(int from, int to);
  void SetCodeOrder(bool on);
  bool GetCodeOrder() const { return codeOrder_; }
  const std::vector<std::string>& GetChosen() const { return chosen_; }
  int GetSelectedChosen() const { return selected_; }
  void SetSelectedChosen(int line) { selected_ = line; }

  const MarketDirectory& GetDirectory() const { return directory_; }
  const std::string& GetProgramFolder() const { return programFolder_; }

 private:
  void AddTableRows(const StockTable* table);
  void AddMarketRows(const MarketTable& market);
  void AddUserListRows(std::uint8_t kind, std::string_view path);
  void SortRows();
  void SortChosen();

  const MarketDirectory& directory_;
  std::string programFolder_;
  std::vector<std::string> rows_;
  std::vector<std::string> chosen_;
  int selected_ = -1;
  bool codeOrder_ = false;
};

}  // namespace monitor
