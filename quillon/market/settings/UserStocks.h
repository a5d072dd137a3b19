// The user-list files of the config folder: industries (HANGYE.INI, kind
// 0x81), blocks (BLOCKS.INI, 0x82) and the user's own blocks (UserDef.ini,
// 0x83). One section a block, the section name being the block's name;
// names of the form group-name group blocks together.
//
// A block's stocks are kept in its key key_temp as entries "market,code",
// each followed by ";" (1,600000;0,000001;).
#pragma once

#include "quillon/market/settings/IniFile.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/records/MarketRecords.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr uint8_t kUserListIndustries = 0x81;
constexpr uint8_t kUserListBlocks = 0x82;
constexpr uint8_t kUserListUserBlocks = 0x83;

// "行业分类", "板块分类", "自选板块" for the three kinds; empty for any other.
std::string GetUserListCaption(uint8_t kind);

// A name the user may give a block: not empty, and free of the characters
// that would break the list file ("[", "]", ";", "=" and line breaks).
bool IsValidBlockName(std::string_view name);

// The entry of a stock in a list: market id, ",", the 6-character code.
std::string UserListEntry(const StockEntry31& stock);

class CUserStocks {
 public:
  // Stocks are looked up in the directory given, the program's own by
  // default.
  CUserStocks(std::string programFolder, const MarketDirectory& directory);
  virtual ~CUserStocks() = default;

  // Chooses the list file of the kind in the config folder, creating a
  // missing folder and a missing file (a single space). False for another
  // kind, an unknown program folder, or a folder or file that cannot be
  // made.
  bool Open(uint8_t kind);
  // Uses program folder + folder + file name as the list file, creating the
  // folder ("\config\" style, backslashes or slashes); false when it cannot
  // be made.
  bool SetFile(std::string_view folder, std::string_view fileName);
  // The section names in file order, each run of a group followed by an
  // entry group-全部 standing for the whole group. False when the file has
  // no section.
  bool GetBlockNames(std::vector<std::string>& names) const;
  // The names of GetBlockNames that begin with group + "-", the group's
  // 全部 entry included; true when any.
  bool GetGroupSections(std::string_view group, std::vector<std::string>& names) const;

  // Makes the name current and empties the entries; false for an empty name.
  bool SetSectionName(std::string_view name);
  std::string GetSectionName() const { return m_strSectionName; }
  // SetSectionName, then ReadSection; false for an empty name.
  bool LoadSection(std::string_view name);
  // Appends the section's entries; a group's 全部 entry reads the union of
  // the group's sections in order.
  bool ReadSection(std::string_view name);

  int GetCount() const { return static_cast<int>(m_Entries.size()); }
  const std::vector<std::string>& GetEntries() const { return m_Entries; }
  // The stock of the entry at the cursor, which then moves on (after the
  // last entry it starts again at the first). False when the list is empty
  // or the stock is not in the directory. An entry without "," is a code
  // of market 0.
  bool GetNextStock(StockEntry31& stock);

  // Rewrites the current section's list. Entries of stocks the directory
  // knows are written in their normal form; the others are kept as they
  // are, so a list saved while a market is not loaded loses nothing.
  // False without a current name or when the file cannot be written.
  [[nodiscard]] bool Save();
  // What adding stocks to a list did.
  enum class AddResult {
    kAdded,       // at least one stock was new, and the list is saved
    kAllListed,   // every stock was listed already
    kNoList,      // no current name, or no such block
    kSaveFailed,  // the file could not be written: it and the entries are as before
  };
  // Said when a user's list cannot be written.
  static constexpr const char* kSaveFailedText = "自选股信息保存失败!";
  // Appends each stock not yet listed and saves (also when none was new).
  [[nodiscard]] AddResult AddStocks(const StockEntry31* stocks, int count);
  // Opens the list of the kind and adds the stock to its n-th block (in
  // GetBlockNames order), sorting the block afterwards when asked.
  [[nodiscard]] AddResult AddToBlock(uint8_t kind, int n, const StockEntry31& stock, bool sort);
  // What removing a stock from a list did.
  enum class RemoveResult {
    kRemoved,     // the entry is gone, and the list is saved
    kNotListed,   // no current name, or the stock was not listed: nothing changed
    kSaveFailed,  // the file could not be written: it and the entries are as before
  };
  // Removes the stock's entry and saves.
  [[nodiscard]] RemoveResult RemoveStock(const StockEntry31& stock);
  // Sorts the entries by code (the text after the first ","), keeping the
  // order of equal codes, and saves.
  [[nodiscard]] bool SortStocks();
  void ClearList();
  void SetEntries(const std::vector<std::string>& entries);
  // Empties the entries, deletes the current section from the file and
  // clears the current name.
  [[nodiscard]] bool DeleteSection();
  // Moves the current block of UserDef.ini to a new name and loads it there.
  // False for another list, an invalid new name, the current name or the
  // name of another block, and when the write fails.
  [[nodiscard]] bool RenameSection(std::string_view newName);

  const std::string& GetFilePath() const { return m_strFilePath; }

 private:
  bool ReadSectionInto(std::string_view name);
  // The stock an entry names; an entry without "," is a code of market 0.
  bool FindEntryStock(const std::string& entry, StockEntry31& stock) const;
  // The entries as Save writes them.
  std::vector<std::string> ListToSave() const;

  const MarketDirectory& m_Directory;
  CIniFile2 m_IniFile;
  std::string m_strProgramFolder;
  std::string m_strSectionName;
  std::string m_strFilePath;
  std::vector<std::string> m_Entries;
  size_t m_nCursor = 0;  // next entry of GetNextStock
  uint8_t m_nKind = 0;   // kind of the open list; 0 for a file of SetFile
};

// One row of the "所属板块" list: a class or block holding a stock, the
// number of stocks it lists, and where the quote view's tab strip shows it
// (tab, item or group, item inside the group).
struct BlockOfStock {
  std::string name;
  int count = 0;
  int tab = 0;
  int item = 0;
  int subItem = 0;
};

// The stock's own class (when the directory knows it), then every block of
// the industry, block and user lists that lists the stock, in that order.
std::vector<BlockOfStock> FindBlocksOf(const StockEntry31& stock, const std::string& programFolder,
                                       const MarketDirectory& directory);
// "code, name, market ---所属板块".
std::string BlockPartOfCaption(const StockEntry31& stock);

// Builds a user-list pseudo-market (kind 0x81, 0x82, 0x83) of empty tables
// named after the list file's blocks and adds it to the directory; false
// when the file cannot be opened.
bool AddUserListMarket(MarketDirectory& directory, uint8_t kind, std::string name,
                       const std::string& programFolder);
