// The classes of one user list as the user-stock dialog edits them: the
// user's own classes (UserDef.ini, kind 131) or the blocks (BLOCKS.INI,
// kind 130). A class is one section of the list file; the current class
// is the one whose stocks the dialog shows. Also the back-up and restore
// of the user-stock file and the import of an older edition's list into
// the current class.
#pragma once

#include "quillon/market/settings/UserStocks.h"

#include <string>
#include <string_view>
#include <vector>

namespace monitor {

// What adding an older edition's list to a class did with its entries.
struct ImportCount {
  int total = 0;      // entries of the list
  int present = 0;    // stocks the class already held
  int converted = 0;  // stocks added
  std::vector<std::string> failed;  // entries that name no known stock
  bool saved = true;                // false: the class could not be written, nothing was added
};

// The report of one import: "[name]共n只自选股." and the counts.
std::string ImportReport(std::string_view name, const ImportCount& count);

// The stock that an entry of an older edition's list names: "SH600000" or
// "SZ000001" (market letters in either case), "market,code", a bare code
// (Shanghai first), or the beginning of a stock's name. False when the
// directory holds no such stock.
bool FindOldEntryStock(const MarketDirectory& directory, std::string_view entry, StockEntry31& out);

class UserStockClasses {
 public:
  // kind 131 or 130.
  UserStockClasses(int kind, const MarketDirectory& directory, std::string programFolder);

  // Selects the list file of the kind, creating a missing one.
  bool Open();
  // The section names in file order.
  std::vector<std::string> GetClassNames() const;
  // Makes the class current and gives its stocks that the directory holds,
  // in list order.
  std::vector<StockEntry31> LoadClass(std::string_view name);
  // Makes a new class current and writes it empty; false for a name that
  // is empty or would break the list file.
  [[nodiscard]] bool CreateClass(std::string_view name);
  // Replaces the current class's stocks and writes them.
  [[nodiscard]] bool SaveClass(const std::vector<StockEntry31>& stocks);
  [[nodiscard]] bool RenameClass(std::string_view name) { return lists_.RenameSection(name); }
  [[nodiscard]] bool DeleteClass() { return lists_.DeleteSection(); }
  std::string GetCurrentClass() const { return lists_.GetSectionName(); }
  // Adds the stocks of an older edition's entries to the current class and
  // writes it.
  [[nodiscard]] ImportCount AddOldEntries(const std::vector<std::string>& entries);

 private:
  const MarketDirectory& directory_;
  CUserStocks lists_;
  int kind_;
};

// Sorts every class of the user-stock file by code.
[[nodiscard]] bool SortAllUserStocks(const std::string& programFolder, const MarketDirectory& directory);
// The user-stock file of the program folder.
std::string UserStockFilePath(const std::string& programFolder);
// Copies the user-stock file to the chosen file, replacing it.
[[nodiscard]] bool BackupUserStocks(const std::string& programFolder, const std::string& target);
// Replaces the user-stock file with the chosen file's bytes. Refused
// (false, the file left as it was) when the chosen file is not a list
// file: not a regular file, larger than any list file, or holding bytes no
// ini text holds (a NUL).
[[nodiscard]] bool RestoreUserStocks(const std::string& programFolder, const std::string& source);

}  // namespace monitor
