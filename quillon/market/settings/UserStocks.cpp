/*
 * Keeps stock lists in ini files, one section per block, and edits one list at a time in memory.
 * Open or SetFile picks the file, SetSectionName or LoadSection picks the section, and m_Entries
 * then holds its lines until a method saves them. Entries are compared as text, and the market
 * directory turns them into stocks. Sections named "group-block" can also be read together through
 * a made-up whole-group name. The free functions at the end use the class to find a stock's blocks
 * and to list the blocks as a market.
 */
#include "quillon/market/settings/UserStocks.h"

#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "platform/ProgramFolder.h"
#include "platform/Trace.h"
#include "quillon/market/records/DataPaths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace {

// The entry that stands for all blocks of a group.
constexpr char kWholeGroup[] = "全部";

// Only the first dash separates the group, so "A-全部" matches while "A-B-全部" does not.
bool IsWholeGroup(std::string_view name) {
  const size_t dash = name.find('-');
  return dash != std::string_view::npos && name.substr(dash + 1) == kWholeGroup;
}

// The code an entry sorts by: the text after its first ",".
std::string_view EntryCode(std::string_view entry) {
  const size_t comma = entry.find(',');
  return comma == std::string_view::npos ? entry : entry.substr(comma + 1);
}

}  // namespace

std::string GetUserListCaption(uint8_t kind) {
  switch (kind) {
    case kUserListIndustries: return "行业分类";
    case kUserListBlocks: return "板块分类";
    case kUserListUserBlocks: return "自选板块";
    default: return {};
  }
}

// These characters carry meaning in an ini file or end its line, so a name with one of them could
// be read back as something else. A dash is allowed and puts the block into a group.
bool IsValidBlockName(std::string_view name) {
  return !name.empty() && name.find_first_of("[];=\r\n") == std::string_view::npos;
}

// Market 1 with code 600000 gives "1,600000". Adding, removing and FindBlocksOf compare this text
// as a whole, so another format would no longer match the entries already in the files.
std::string UserListEntry(const StockEntry31& stock) {
  return std::to_string(stock.key.market) + "," + std::string(FixedFieldText(stock.key.code, sizeof(stock.key.code)));
}

CUserStocks::CUserStocks(std::string programFolder, const MarketDirectory& directory)
    : m_Directory(directory), m_strProgramFolder(std::move(programFolder)) {}

bool CUserStocks::Open(uint8_t kind) {
  m_Entries.clear();
  m_nCursor = 0;
  std::string_view name;
  switch (kind) {
    case kUserListIndustries: name = kHangyeFileName; break;
    case kUserListBlocks: name = kBlocksFileName; break;
    case kUserListUserBlocks: name = "UserDef.ini"; break;
    default: return false;
  }
  if (!SetFile(std::string("\\") + kConfigFolderName + "\\", name)) return false;
  // Set after SetFile, which resets the kind to 0; set earlier it would be lost, and RenameSection
  // would refuse the list.
  m_nKind = kind;
  const std::string path = platform::ResolvePath(m_strFilePath);
  std::error_code error;
  // A list file starts as a single blank, written whole or not at all.
  return std::filesystem::exists(path, error) || platform::WriteFileAtomically(path, " ");
}

bool CUserStocks::SetFile(std::string_view folder, std::string_view fileName) {
  m_nKind = 0;
  if (m_strProgramFolder.empty()) return false;
  std::string relative(folder);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  // An empty folder becomes "/" here, so back() below is never called on an empty string. "config"
  // and "\config\" both end up as "/config/".
  if (relative.empty() || relative.front() != '/') relative.insert(0, "/");
  if (relative.back() != '/') relative.push_back('/');
  const std::string path = m_strProgramFolder + relative;
  if (!platform::CreateFolders(path)) return false;
  m_strFilePath = path + std::string(fileName);
  m_IniFile.SetPath(m_strFilePath);
  return true;
}

// Sections A-1, A-2, B-1 come out as A-1, A-2, A-全部, B-1, B-全部. Positions in this result therefore
// differ from positions in the file.
bool CUserStocks::GetBlockNames(std::vector<std::string>& names) const {
  std::vector<std::string> sections;
  m_IniFile.GetSectionNames(sections);
  names.clear();
  if (sections.empty()) return false;
  // Each group gets its whole-group entry when the next group begins and at
  // the end; the walk stops inserting at the first name without a group.
  std::set<std::string> met;
  std::string previous;
  bool grouped = true;
  for (size_t i = 0; i < sections.size(); ++i) {
    const std::string& name = sections[i];
    const size_t dash = name.find('-');
    if (grouped && dash == std::string::npos) grouped = false;
    if (grouped) {
      const std::string group = name.substr(0, dash);
      const bool firstOfGroup = met.insert(group).second;
      if (firstOfGroup && i > 0) names.push_back(previous + "-" + kWholeGroup);
      previous = group;
    }
    names.push_back(name);
  }
  if (grouped) names.push_back(previous + "-" + kWholeGroup);
  return true;
}

// The prefix includes the dash, so group "A" does not pick up the sections of "AB". The
// whole-group entry is among the results, and callers that read the file have to skip it.
bool CUserStocks::GetGroupSections(std::string_view group, std::vector<std::string>& names) const {
  names.clear();
  std::vector<std::string> all;
  GetBlockNames(all);
  const std::string prefix = std::string(group) + "-";
  for (std::string& name : all) {
    if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(std::move(name));
  }
  return !names.empty();
}

// Selects the section without reading it. The entries are emptied, so a Save directly afterwards
// passes an empty list to the file.
bool CUserStocks::SetSectionName(std::string_view name) {
  if (name.empty()) return false;
  m_strSectionName = name;
  ClearList();
  return true;
}

// The name is selected first because that empties the list; in the other order the entries just
// read would be lost.
bool CUserStocks::LoadSection(std::string_view name) { return SetSectionName(name) && ReadSection(name); }

// A whole-group list is put together from the group's sections, each appended to what is already
// there. The result is then true even when the group has no sections, unlike a single section,
// which reports a failed read.
bool CUserStocks::ReadSection(std::string_view name) {
  if (!IsWholeGroup(name)) return ReadSectionInto(name);
  std::vector<std::string> sections;
  GetGroupSections(name.substr(0, name.find('-')), sections);
  for (const std::string& section : sections) {
    if (!IsWholeGroup(section)) ReadSectionInto(section);
  }
  return true;
}

bool CUserStocks::ReadSectionInto(std::string_view name) {
  std::vector<std::string> lines;
  if (!CIniFile(m_strFilePath).ReadSectionLines(name, lines)) return false;
  for (std::string& line : lines) {
    // A line already listed is dropped, so a stock found in several blocks of a group shows once,
    // at its first place.
    if (std::find(m_Entries.begin(), m_Entries.end(), line) == m_Entries.end()) m_Entries.push_back(std::move(line));
  }
  return true;
}

// Walks the list in a circle, starting over after the last entry, so a caller has to count its
// calls to stop. False means an empty list or an entry the directory does not find; in the second
// case the cursor has already moved on, and the next call tries the next entry.
bool CUserStocks::GetNextStock(StockEntry31& stock) {
  if (m_Entries.empty()) return false;
  if (m_nCursor >= m_Entries.size()) m_nCursor = 0;
  return FindEntryStock(m_Entries[m_nCursor++], stock);
}

// An entry without a comma is a bare code and is looked up with market 0. Otherwise the number
// before the comma is the market, and at most 6 characters after it are the code: "1,600000" asks
// for 600000 in market 1.
bool CUserStocks::FindEntryStock(const std::string& entry, StockEntry31& stock) const {
  const size_t comma = entry.find(',');
  if (comma == std::string::npos) return m_Directory.FindStockByCode(stock, entry.substr(0, 6), 0);
  const int market = std::atoi(entry.substr(0, comma).c_str());
  return m_Directory.FindStockByCode(stock, entry.substr(comma + 1, 6), market);
}

// Entries the directory finds are written in the form of UserListEntry, so a bare code gains its
// market on saving. The others are kept as they stand, so a stock missing from the directory does
// not drop out of the file.
std::vector<std::string> CUserStocks::ListToSave() const {
  std::vector<std::string> list;
  list.reserve(m_Entries.size());
  for (const std::string& entry : m_Entries) {
    StockEntry31 stock;
    list.push_back(FindEntryStock(entry, stock) ? UserListEntry(stock) : entry);
  }
  return list;
}

bool CUserStocks::Save() {
  if (m_strSectionName.empty()) return false;
  return CIniFile(m_strFilePath).WriteKeyList(m_strSectionName, ListToSave());
}

CUserStocks::AddResult CUserStocks::AddStocks(const StockEntry31* stocks, int count) {
  if (m_strSectionName.empty()) return AddResult::kNoList;
  // New entries are only appended, so cutting the list back to this size undoes them all.
  const std::size_t listed = m_Entries.size();
  for (int i = 0; i < count; ++i) {
    std::string entry = UserListEntry(stocks[i]);
    // Entries pushed in this loop are searched too, so a stock passed twice is added once.
    if (std::find(m_Entries.begin(), m_Entries.end(), entry) != m_Entries.end()) continue;
    m_Entries.push_back(std::move(entry));
  }
  // Runs even when nothing was added, so kSaveFailed can also come back for stocks that were all
  // listed.
  if (!Save()) {
    // The entries stay those the file holds.
    m_Entries.resize(listed);
    return AddResult::kSaveFailed;
  }
  return m_Entries.size() > listed ? AddResult::kAdded : AddResult::kAllListed;
}

CUserStocks::AddResult CUserStocks::AddToBlock(uint8_t kind, int n, const StockEntry31& stock, bool sort) {
  std::vector<std::string> names;
  if (!Open(kind) || !GetBlockNames(names)) return AddResult::kNoList;
  // n is a position in the names as GetBlockNames orders them, whole-group entries included.
  if (n < 0 || n >= static_cast<int>(names.size())) return AddResult::kNoList;
  if (!LoadSection(names[n])) return AddResult::kNoList;
  const AddResult result = AddStocks(&stock, 1);
  // The stock is saved either way; a failed sort leaves it at the end.
  if (result == AddResult::kAdded && sort && !SortStocks())
    platform::Trace("user stocks: %s not sorted", names[n].c_str());
  return result;
}

CUserStocks::RemoveResult CUserStocks::RemoveStock(const StockEntry31& stock) {
  if (m_strSectionName.empty()) return RemoveResult::kNotListed;
  const auto found = std::find(m_Entries.begin(), m_Entries.end(), UserListEntry(stock));
  if (found == m_Entries.end()) return RemoveResult::kNotListed;
  // Taken before the erase, which invalidates the iterator; a failed save needs it to put the
  // entry back in its old place.
  const auto position = found - m_Entries.begin();
  std::string entry = std::move(*found);
  m_Entries.erase(found);
  if (!Save()) {
    // The entries stay those the file holds.
    m_Entries.insert(m_Entries.begin() + position, std::move(entry));
    return RemoveResult::kSaveFailed;
  }
  m_nCursor = 0;
  return RemoveResult::kRemoved;
}

// Only the code counts: "1,600000" sorts by "600000". The sort is stable, so equal codes of
// different markets keep their order.
bool CUserStocks::SortStocks() {
  // Codes compare as the file holds them, in the ANSI code page.
  std::stable_sort(m_Entries.begin(), m_Entries.end(), [](const std::string& a, const std::string& b) {
    return platform::Utf8ToAnsi(EntryCode(a)) < platform::Utf8ToAnsi(EntryCode(b));
  });
  return Save();
}

void CUserStocks::ClearList() {
  m_Entries.clear();
  m_nCursor = 0;
}

// Replaces the list in memory only; the file changes with the next save.
void CUserStocks::SetEntries(const std::vector<std::string>& entries) {
  m_Entries = entries;
  m_nCursor = 0;
}

bool CUserStocks::DeleteSection() {
  ClearList();
  // Leaving out key and value removes the whole section. The section name is still needed here, so
  // it is cleared afterwards, and from then on Save and AddStocks refuse until another section is
  // selected.
  const bool deleted = CIniFile(m_strFilePath).WriteString(std::nullopt, std::nullopt, m_strSectionName);
  m_strSectionName.clear();
  return deleted;
}

bool CUserStocks::RenameSection(std::string_view newName) {
  if (m_nKind != kUserListUserBlocks || m_strSectionName.empty() || !IsValidBlockName(newName)) return false;
  if (newName == m_strSectionName) return false;
  // Writing onto another block's name (in any letter case, as the file
  // matches sections) would merge the two and then delete both.
  std::vector<std::string> sections;
  m_IniFile.GetSectionNames(sections);
  // The block's own section is among these, so a change of letter case alone, such as "Tech" to
  // "tech", is refused as well.
  for (const std::string& section : sections) {
    if (platform::EqualsIgnoringAsciiCase(section, newName)) return false;
  }
  // The list under its new name and the old block's removal are one
  // rewrite: a crash finds the block under one of its names, never both.
  platform::ProfileChanges changes(m_strFilePath);
  CIniFile::AddKeyList(changes, newName, ListToSave());
  changes.WriteString(m_strSectionName, std::nullopt, std::nullopt);
  if (!changes.Commit()) return false;
  // The old name stays selected until the commit has succeeded; loading then moves the selection
  // to the new one and reads the list back from the file.
  return LoadSection(newName);
}

std::vector<BlockOfStock> FindBlocksOf(const StockEntry31& stock, const std::string& programFolder,
                                       const MarketDirectory& directory) {
  std::vector<BlockOfStock> rows;
  int marketPosition = 0;
  int tablePosition = 0;
  // The first row is the stock's own class within its market, left out when the directory does not
  // know the class.
  if (directory.FindClassPosition(stock.key.market, stock.key.classCode, marketPosition, tablePosition)) {
    const StockTable* table = directory.GetStockTable(stock.key.market, stock.key.classCode);
    rows.push_back({table->GetName(), table->GetCount(), marketPosition, tablePosition, 0});
  }
  const std::string entry = UserListEntry(stock);
  const uint8_t kinds[] = {kUserListIndustries, kUserListBlocks, kUserListUserBlocks};
  for (int k = 0; k < 3; ++k) {
    CUserStocks list(programFolder, directory);
    // Opening also creates a missing list file, so even this search can write to the config
    // folder.
    if (!list.Open(kinds[k])) continue;
    std::vector<std::string> names;
    list.GetBlockNames(names);
    int ungrouped = 0;
    std::map<std::string, std::pair<int, int>> groups;  // group -> (position, blocks met)
    for (const std::string& name : names) {
      const size_t dash = name.find('-');
      int item = 0;
      int subItem = 0;
      if (dash == std::string::npos) {
        item = ungrouped++;
      } else {
        if (IsWholeGroup(name)) continue;
        // The size is taken before the insertion, so a new group gets the next free position and a
        // known one keeps its own. A-1, A-2, B-1 give item and subItem (0,0), (0,1), (1,0); names
        // without a group are counted separately from 0.
        auto& group = groups.try_emplace(name.substr(0, dash), static_cast<int>(groups.size()), 0).first->second;
        item = group.first;
        subItem = group.second++;
      }
      list.LoadSection(name);
      const std::vector<std::string>& entries = list.GetEntries();
      if (std::find(entries.begin(), entries.end(), entry) == entries.end()) continue;
      // The lists take the positions 4, 5 and 6 in the order of kinds, so reordering that array
      // would change what the rows point to.
      rows.push_back({name, list.GetCount(), 4 + k, item, subItem});
    }
  }
  return rows;
}

// The name is converted from the ANSI code page, while the code is put in as it is.
std::string BlockPartOfCaption(const StockEntry31& stock) {
  return std::string(FixedFieldText(stock.key.code, sizeof(stock.key.code))) + ", " +
         platform::AnsiToUtf8(FixedFieldText(stock.name, sizeof(stock.name))) + ", " +
         FormatMarketShortName(stock.key.market) + " ---所属板块";
}

// Each block name, whole-group entries included, becomes a table at the same position, with a name
// but no stocks loaded here. A file without sections still adds a market, just one without tables.
bool AddUserListMarket(MarketDirectory& directory, uint8_t kind, std::string name,
                       const std::string& programFolder) {
  CUserStocks list(programFolder, directory);
  if (!list.Open(kind)) return false;
  std::vector<std::string> blocks;
  list.GetBlockNames(blocks);
  auto market = std::make_unique<MarketTable>(kind, std::move(name));
  for (size_t b = 0; b < blocks.size(); ++b) {
    auto table = std::make_unique<StockTable>();
    table->SetName(blocks[b]);
    market->SetStockTable(static_cast<int>(b), std::move(table));
  }
  // Ownership passes to the directory, so market must not be used after this.
  directory.AddMarket(std::move(market));
  return true;
}
