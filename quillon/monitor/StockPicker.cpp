/*
 * Turns the market directory and the user lists into text (tree paths, list rows, chosen lines)
 * and such text back into stocks. A path from CategoryPaths goes to FillRows, which gathers stocks
 * table by table, writes two rows for each and sorts once at the end. FindRow and SplitRow work on
 * those rows, and FindStock resolves the parts of a row or line against the directory. The chosen
 * lines are a separate list whose selected index is kept in step by adding, removing, moving and
 * sorting.
 */
#include "quillon/monitor/StockPicker.h"

#include "platform/Ascii.h"
#include "platform/CodePage.h"
#include "quillon/market/settings/UserStocks.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace monitor {

namespace {

// Markets from this id on are the block and user-list pseudo-markets.
constexpr int kFirstPseudoMarket = 0x80;
constexpr std::uint8_t kUserListKinds[] = {kUserListIndustries, kUserListBlocks, kUserListUserBlocks};

std::string NameOf(const StockEntry31& stock) {
  return platform::AnsiToUtf8(FixedFieldText(stock.name, sizeof stock.name));
}

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// The exchange markets in directory order.
template <class Visit>
void ForEachExchangeMarket(const MarketDirectory& directory, Visit visit) {
  for (int n = 0; n < directory.GetMarketCount(); ++n) {
    const MarketTable* market = directory.GetMarketAt(n);
    if (market && market->GetMarketId() < kFirstPseudoMarket) visit(*market);
  }
}

// The class tables of a market in the order of its descriptor.
template <class Visit>
void ForEachClassTable(const MarketTable& market, Visit visit) {
  for (const StockClassEntry& entry : market.GetClassEntries())
    if (const StockTable* table = market.GetStockTable(entry.classCode)) visit(*table);
}

}  // namespace

StockPicker::StockPicker(const MarketDirectory& directory, std::string programFolder)
    : directory_(directory), programFolder_(std::move(programFolder)) {}

std::string StockPicker::RowText(std::string_view key, const StockEntry31& stock) {
  return std::string(key) + "\t" + NameOf(stock) + "," + FormatMarketShortName(stock.key.market);
}

std::string StockPicker::ChosenLine(const StockEntry31& stock) {
  return std::string(FixedFieldText(stock.key.code, sizeof stock.key.code)) + "," + NameOf(stock) + "," +
         FormatMarketShortName(stock.key.market);
}

// For "自选板块/组/甲" the caption is cut off and "组/甲" becomes "组-甲", the reverse of what CategoryPaths
// does to the block name.
std::string StockPicker::GetUserListSection(std::string_view path) {
  const size_t slash = path.find('/');
  if (slash == std::string_view::npos) return {};
  std::string section(path.substr(slash + 1));
  std::replace(section.begin(), section.end(), '/', '-');
  return section;
}

std::vector<std::string> StockPicker::CategoryPaths() const {
  std::vector<std::string> paths{kAllCategory};
  ForEachExchangeMarket(directory_, [&](const MarketTable& market) {
    const std::string marketPath = std::string(kAllCategory) + "/" + market.GetName();
    paths.push_back(marketPath);
    ForEachClassTable(market, [&](const StockTable& table) { paths.push_back(marketPath + "/" + table.GetName()); });
  });
  for (std::uint8_t kind : kUserListKinds) {
    CUserStocks list(programFolder_, directory_);
    std::vector<std::string> blocks;
    // A kind that cannot be opened or read is skipped, so the other lists still get their paths.
    if (!list.Open(kind) || !list.GetBlockNames(blocks)) continue;
    for (std::string& block : blocks) {
      std::replace(block.begin(), block.end(), '-', '/');
      paths.push_back(GetUserListCaption(kind) + "/" + block);
    }
  }
  return paths;
}

void StockPicker::FillRows(std::string_view path) {
  // Clearing comes first, so each early return below leaves an empty list, which needs no sorting.
  rows_.clear();
  if (path.empty()) return;
  const std::string_view all(kAllCategory);
  if (path.substr(0, all.size()) == all) {
    if (path == all) {
      ForEachExchangeMarket(directory_, [&](const MarketTable& market) { AddMarketRows(market); });
    } else {
      const size_t first = path.find('/');
      const size_t second = first == std::string_view::npos ? first : path.find('/', first + 1);
      if (first == std::string_view::npos) return;
      // Without a second slash, second is npos and the count wraps to a huge value that substr
      // cuts at the end of the path. For "全部/AB/C" first is 6 and second 9 in UTF-8 bytes, so the
      // name takes 2 bytes.
      const MarketTable* market = directory_.FindMarketByName(path.substr(first + 1, second - first - 1));
      if (!market || market->GetMarketId() >= kFirstPseudoMarket) return;
      if (second == std::string_view::npos) {
        AddMarketRows(*market);
      } else {
        AddTableRows(market->FindStockTableByName(path.substr(second + 1)));
      }
    }
  } else {
    for (std::uint8_t kind : kUserListKinds) {
      if (path.find(GetUserListCaption(kind)) == std::string_view::npos) continue;
      AddUserListRows(kind, path);
      break;
    }
  }
  SortRows();
}

void StockPicker::AddMarketRows(const MarketTable& market) {
  ForEachClassTable(market, [&](const StockTable& table) { AddTableRows(&table); });
}

void StockPicker::AddTableRows(const StockTable* table) {
  // FillRows passes the result of a lookup by name straight in, so a null table has to mean no
  // rows.
  if (!table) return;
  for (const StockEntry31& stock : table->GetStocks()) {
    // Rows go in unsorted; FillRows and AddStockRows sort after the last table.
    rows_.push_back(RowText(platform::ToUpperAscii(FixedFieldText(stock.key.code, sizeof stock.key.code)), stock));
    rows_.push_back(RowText(FixedFieldText(stock.pinyin, sizeof stock.pinyin), stock));
  }
}

void StockPicker::AddUserListRows(std::uint8_t kind, std::string_view path) {
  CUserStocks list(programFolder_, directory_);
  if (!list.Open(kind) || !list.LoadSection(GetUserListSection(path))) return;
  StockTable found;
  for (int i = 0; i < list.GetCount(); ++i) {
    StockEntry31 stock;
    // An entry that yields no stock is skipped without ending the loop, so the entries after it
    // are still read.
    if (list.GetNextStock(stock)) found.AddStock(stock);
  }
  AddTableRows(&found);
}

void StockPicker::AddStockRows(const std::vector<StockEntry31>& stocks) {
  StockTable table;
  table.SetStocks(stocks);
  AddTableRows(&table);
  SortRows();
}

void StockPicker::SortRows() { std::sort(rows_.begin(), rows_.end()); }

int StockPicker::FindRow(std::string_view typed) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (platform::StartsWithIgnoringAsciiCase(rows_[i], typed)) return static_cast<int>(i);
  return -1;
}

bool StockPicker::SplitRow(int row, std::string& key, std::string& name, int& market) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
  const std::string& text = rows_[static_cast<size_t>(row)];
  // For the key AAAA, a tab and "BB,C", tab is 4 and comma 7, so the name is the 2 bytes from 5. A
  // missing tab passes npos on to comma, so one test covers both.
  const size_t tab = text.find('\t');
  const size_t comma = tab == std::string::npos ? tab : text.find(',', tab + 1);
  if (comma == std::string::npos) return false;
  key = text.substr(0, tab);
  name = text.substr(tab + 1, comma - tab - 1);
  market = MarketIdFromShortName(std::string_view(text).substr(comma + 1));
  return true;
}

bool StockPicker::StockOfLine(std::string_view line, StockEntry31& out) const {
  const size_t first = line.find(',');
  const size_t second = first == std::string_view::npos ? first : line.find(',', first + 1);
  if (second == std::string_view::npos) return false;
  return FindStock(line.substr(0, first), line.substr(first + 1, second - first - 1),
                   MarketIdFromShortName(line.substr(second + 1)), out);
}

bool StockPicker::FindStock(std::string_view key, std::string_view name, int market, StockEntry31& out) const {
  // "60" stops here; "600" passes but is too short for the code lookup, so the name has to find
  // it. A key that begins with a letter also goes by name.
  if ((key.empty() || !IsLetter(key.front())) && key.size() < 3) return false;
  // A code names one stock of the market; a name only by its beginning, so
  // a code row never lands on another stock whose name begins the same.
  if (key.size() == sizeof out.key.code && !IsLetter(key.front()) && directory_.FindStockByCode(out, key, market))
    return true;
  return !name.empty() && directory_.FindStockByName(out, name, market);
}

bool StockPicker::AddChosen(const std::vector<StockEntry31>& stocks) {
  // "Add all" brings thousands of stocks at once: look lines up by text.
  std::unordered_map<std::string, int> lineOf;
  for (size_t i = 0; i < chosen_.size(); ++i) lineOf.emplace(chosen_[i], static_cast<int>(i));
  bool added = false;
  for (const StockEntry31& stock : stocks) {
    std::string line = ChosenLine(stock);
    // The index offered is the one push_back will give a new line; for a known text emplace
    // changes nothing and returns the old index. With A listed, adding B and then A gives B index
    // 1 and selects 0.
    const auto [found, isNew] = lineOf.emplace(line, static_cast<int>(chosen_.size()));
    selected_ = found->second;
    if (!isNew) continue;
    chosen_.push_back(std::move(line));
    added = true;
  }
  // Sorting waits for the end of the loop because it would make the indexes in lineOf stale.
  if (codeOrder_) SortChosen();
  return added;
}

bool StockPicker::IsChosen(std::string_view line) const {
  return std::find(chosen_.begin(), chosen_.end(), line) != chosen_.end();
}

bool StockPicker::RemoveChosen(int line) {
  if (line < 0 || line >= static_cast<int>(chosen_.size())) return false;
  chosen_.erase(chosen_.begin() + line);
  // The line after the gap is selected. Removing index 2 of 3 lines gives min(2, 1) = 1, and
  // removing the only line gives -1.
  selected_ = std::min(line, static_cast<int>(chosen_.size()) - 1);
  return true;
}

void StockPicker::ClearChosen() {
  chosen_.clear();
  selected_ = -1;
}

bool StockPicker::MoveChosen(int from, int to) {
  const int count = static_cast<int>(chosen_.size());
  if (codeOrder_ || from < 0 || from >= count || to < 0 || to >= count || from == to) return false;
  std::string line = std::move(chosen_[static_cast<size_t>(from)]);
  chosen_.erase(chosen_.begin() + from);
  // The index counts in the list after the erase: moving 0 to 2 in A, B, C leaves B, C and then
  // gives B, C, A. Since to is below the old count, it is at most the new size.
  chosen_.insert(chosen_.begin() + to, std::move(line));
  selected_ = to;
  return true;
}

void StockPicker::SetCodeOrder(bool on) {
  // Switching off leaves the lines as sorted; their earlier order is not kept.
  codeOrder_ = on;
  if (on) SortChosen();
}

void StockPicker::SortChosen() {
  // The selection is remembered by text, since sorting changes the indexes and AddChosen keeps the
  // texts unique. selected_ has to be negative or a valid index here, which callers of
  // SetSelectedChosen must respect.
  const std::string selected = selected_ >= 0 ? chosen_[static_cast<size_t>(selected_)] : std::string();
  std::stable_sort(chosen_.begin(), chosen_.end(), [](const std::string& a, const std::string& b) {
    return platform::Utf8ToAnsi(a) < platform::Utf8ToAnsi(b);
  });
  const auto found = std::find(chosen_.begin(), chosen_.end(), selected);
  selected_ = selected.empty() || found == chosen_.end() ? -1 : static_cast<int>(found - chosen_.begin());
}

}  // namespace monitor
