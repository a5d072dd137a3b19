/*
 * Keeps the keyboard wizard's rows, finds those that fit typed text and turns a chosen row into
 * the result sent to the owner. Rows are appended in any order and sorted when next searched or
 * read, so the positions a filter returns refer to the sorted list and hold only until the rows
 * change. Enter splits the row, looks for a shortcut record of its key, and lets the key's first
 * character, the record's kind and the key's length decide the result, with stocks looked up in
 * the market directory. Captions are UTF-8 here and are converted from the ANSI code page when
 * they come from records.
 */
#include "quillon/shell/KeyRows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/Ascii.h"
#include "platform/CodePage.h"

namespace shell {

namespace {

// The three quick-trade rows must agree with kFastTrade in key and caption; with another caption
// SelectEntry would treat "21" as an ordinary hot key.
constexpr const char* kFixedRows[] = {
    "0\t动态显示牌", "01\t热键F1", "02\t热键F2", "03\t热键F3", "04\t热键F4", "05\t热键F5", "06\t热键F6",
    "07\t热键F7",   "08\t热键F8", "10\t热键F10",
    "M1\t1分钟线", "M5\t5分钟线", "M15\t15分钟线", "M30\t30分钟线", "M60\t60分钟线", "M120\t120分钟线",
    "DAY\t日线", "WEEK\t周线", "MONTH\t月线",
    "21\t快速买进", "22\t快速查询", "23\t快速卖出",
};

constexpr const char* kIndexRows[] = {
    "2X0110\t农林指数,深", "2X0120\t采掘指数,深", "2X0131\t食品指数,深", "2X0132\t纺织指数,深",
    "2X0133\t木材指数,深", "2X0134\t造纸指数,深", "2X0135\t石化指数,深", "2X0136\t电子指数,深",
    "2X0137\t金属指数,深", "2X0138\t机械指数,深", "2X0139\t医药指数,深", "2X0140\t水电指数,深",
    "2X0150\t医药指数,深", "2X0160\t运输指数,深", "2X0170\t IT指数 ,深", "2X0220\t传播指数,深",
    "2X0305\t基金指数,深", "2X0481\t企债指数,深",
};

// Key and caption of the three quick-trade commands.
struct FastTradeRow {
  std::string_view key;
  std::string_view caption;
};
// Both texts are compared, so a shortcut that uses the key "21" with a caption of its own does not
// start a trade.
constexpr FastTradeRow kFastTrade[] = {{"21", "快速买进"}, {"22", "快速查询"}, {"23", "快速卖出"}};

// The first characters a short code may begin with.
constexpr std::string_view kCodeLeads = "012569";

constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The order of a sorted list box: letters without case, then bytes.
bool RowBefore(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared as unsigned bytes, so UTF-8 text sorts after ASCII even where char is signed. The
    // tab that ends a key is lower than digits and letters, which puts "60\t" ahead of "600001\t".
    const auto x = static_cast<unsigned char>(platform::FoldAscii(a[i]));
    const auto y = static_cast<unsigned char>(platform::FoldAscii(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Rows that differ only in case still get a fixed order. Only identical rows are then
  // equivalent, so Contains needs to look at just the one position lower_bound gives.
  return a < b;
}

std::string FieldText(const char* field, size_t width) { return std::string(FixedFieldText(field, width)); }

// The width is deduced from the array type and so follows the declared size of the record's field.
template <size_t N>
std::string ShortcutText(const char (&field)[N]) {
  return platform::AnsiToUtf8(FixedFieldText(field, N));
}

// A stock by code in the market, then by name in the market, then by name
// in every market.
bool FindPlainStock(std::string_view key, std::string_view name, int market, const MarketDirectory& directory,
                    StockEntry31& stock) {
  if (directory.FindStockByCode(stock, key, market)) return true;
  if (name.empty()) return false;
  return directory.FindStockByName(stock, name, market) || directory.FindStockByNameInAll(stock, name);
}

// The quote is read at the moment of choosing. The text stays empty, since the stock carries the
// result.
WizardChoice StockChoice(const StockEntry31& stock, const MarketDirectory& directory) {
  WizardChoice choice;
  choice.kind = kWizardStock;
  choice.stock = stock;
  choice.quote = directory.GetQuote(stock.key);
  return choice;
}

WizardChoice KeyChoice(int kind, std::string text) {
  WizardChoice choice;
  choice.kind = kind;
  choice.text = std::move(text);
  return choice;
}

}  // namespace

// A key or caption longer than its field is cut. One that fills the field has no terminating zero,
// so the fields must be read with their width, as ShortcutText does.
ShortcutEntry MakeShortcut(std::string_view key, uint8_t kind, std::string_view caption, uint8_t market,
                           uint8_t classCode) {
  ShortcutEntry record{};
  std::memcpy(record.key, key.data(), std::min(key.size(), sizeof record.key));
  record.kind = kind;
  const std::string ansi = platform::Utf8ToAnsi(caption);
  std::memcpy(record.caption, ansi.data(), std::min(ansi.size(), sizeof record.caption));
  record.market = market;
  record.classCode = classCode;
  return record;
}

std::vector<ShortcutEntry> BuiltInShortcuts() {
  return {MakeShortcut("74", 2, "券商信息1", 255, 255), MakeShortcut("75", 2, "券商信息2", 255, 255),
          MakeShortcut("76", 2, "紧急公告", 255, 255), MakeShortcut("77", 2, "今日提示", 255, 255)};
}

// The parts are views into the row and must not outlive it. "600001\t浦发银行,沪" gives the key 600001,
// the name 浦发银行 and the short name 沪; a row without a tab is all key.
WizardRowParts SplitWizardRow(std::string_view row) {
  WizardRowParts parts;
  const size_t tab = row.find('\t');
  parts.key = row.substr(0, tab);
  if (tab == std::string_view::npos) return parts;
  const std::string_view caption = row.substr(tab + 1);
  const size_t comma = caption.find(',');
  parts.name = caption.substr(0, comma);
  if (comma == std::string_view::npos) return parts;
  // The short name runs to the next comma, if any.
  const std::string_view rest = caption.substr(comma + 1);
  parts.shortName = rest.substr(0, rest.find(','));
  parts.hasShortName = true;
  return parts;
}

// A letter or a dot at the front of the key is decided before rowKind is looked at, so the kind of
// a shortcut record counts only for other keys.
WizardChoice SelectEntry(std::string_view key, std::string_view caption, int market, int rowKind,
                         const MarketDirectory& directory, bool quickTrade) {
  if (key.empty()) return {};
  if (quickTrade) {
    for (const FastTradeRow& row : kFastTrade)
      if (key == row.key && caption == row.caption) return KeyChoice(kWizardFastTrade, std::string(key));
  }
  StockEntry31 stock{};
  if (IsAsciiLetter(key.front())) {
    // A letter key may be a stock's pinyin initials, so the caption is first tried as a stock
    // name. Only when no stock has that name is the key sent on as a period or indicator, such as
    // M5.
    if (!caption.empty() && directory.FindStockByName(stock, caption, market)) return StockChoice(stock, directory);
    return KeyChoice(kWizardLetterKey, std::string(key));
  }
  if (key.front() == '.') return KeyChoice(kWizardRanking, std::string(key) + "\t" + std::string(caption));
  switch (rowKind) {
    case 1:
      if (!caption.empty() && directory.FindStockByNameInAll(stock, caption)) return StockChoice(stock, directory);
      return {};
    case 2:
    case 4:
    case 5: return KeyChoice(kWizardHotKey, std::string(key));
    case 3: return KeyChoice(kWizardOneKey, std::string(key));
    case -1:
      // Longer plain keys are stock codes, and a miss sends nothing: "999999" of a vanished stock
      // must not turn into a hot key, while "51" and "512" still do.
      if (key.size() > 3) {
        if (FindPlainStock(key, caption, market, directory, stock)) return StockChoice(stock, directory);
        return {};
      }
      return KeyChoice(key.size() == 1 ? kWizardOneKey : kWizardHotKey, std::string(key));
    default: return {};
  }
}

void CKeyRows::Clear() {
  rows_.clear();
  sorted_ = true;
}

// Comparing with the last row is enough while the list is sorted. One row out of order clears the
// flag until the next sort or Clear.
void CKeyRows::Add(std::string row) {
  if (sorted_ && !rows_.empty() && RowBefore(row, rows_.back())) sorted_ = false;
  rows_.push_back(std::move(row));
}

bool CKeyRows::Contains(std::string_view row) {
  EnsureSorted();
  const std::string wanted(row);
  const auto at = std::lower_bound(rows_.begin(), rows_.end(), wanted, RowBefore);
  return at != rows_.end() && *at == wanted;
}

void CKeyRows::AddFixedRows() {
  for (const char* row : kFixedRows) Add(row);
}

void CKeyRows::AddIndexRows() {
  for (const char* row : kIndexRows) Add(row);
}

void CKeyRows::AddShortcutRows() {
  for (const ShortcutEntry& record : shortcuts_)
    Add(ShortcutText(record.key) + "\t" + ShortcutText(record.caption));
}

void CKeyRows::AddStockRow(const StockEntry31& stock) {
  const std::string caption = "\t" + platform::AnsiToUtf8(FixedFieldText(stock.name, sizeof stock.name)) + "," +
                              FormatMarketShortName(stock.key.market);
  // A row needs a key: a stock without pinyin initials has its code row only.
  const std::string code = platform::ToUpperAscii(FixedFieldText(stock.key.code, sizeof stock.key.code));
  if (!code.empty()) Add(code + caption);
  const std::string pinyin = FieldText(stock.pinyin, sizeof stock.pinyin);
  if (!pinyin.empty()) Add(pinyin + caption);
}

void CKeyRows::AddMarketRows(const StockTable& table) {
  rows_.reserve(rows_.size() + 2 * table.GetStocks().size());
  for (const StockEntry31& stock : table.GetStocks()) AddStockRow(stock);
}

void CKeyRows::AddStockRows(std::span<const StockEntry31> stocks) {
  for (const StockEntry31& stock : stocks) AddStockRow(stock);
}

void CKeyRows::UpdateBlockRows(const std::vector<std::string>& names) {
  // Every old block row goes, "51\t" to "599\t" (a "5N\t" key is nothing
  // else: codes have six characters).
  std::erase_if(rows_, [](const std::string& row) {
    const size_t tab = row.find('\t');
    // A tab at 2 or 3 means a key such as "51" or "512"; "50" is no block. A row without a tab
    // fails the first tests, before its characters are read.
    if (tab < 2 || tab > 3 || row[0] != '5' || row[1] == '0') return false;
    return std::all_of(row.begin() + 1, row.begin() + static_cast<std::ptrdiff_t>(tab),
                       [](char c) { return c >= '0' && c <= '9'; });
  });
  // Erasing leaves the other rows in their order, so sorted_ still holds here and Add adjusts it
  // for the new rows. The first name becomes "51", the twelfth "512".
  int n = 0;
  for (const std::string& name : names) Add("5" + std::to_string(++n) + "\t" + name);
}

const std::vector<std::string>& CKeyRows::GetRows() {
  EnsureSorted();
  return rows_;
}

void CKeyRows::EnsureSorted() {
  if (sorted_) return;
  std::stable_sort(rows_.begin(), rows_.end(), RowBefore);
  sorted_ = true;
}

// When keys repeat, the first record wins. The pointer leads into shortcuts_ and is void once
// SetShortcuts replaces the list.
const ShortcutEntry* CKeyRows::FindShortcut(std::string_view key) const {
  if (key.empty()) return nullptr;
  for (const ShortcutEntry& record : shortcuts_)
    if (ShortcutText(record.key) == key) return &record;
  return nullptr;
}

std::string CKeyRows::ExpandCode(std::string_view upper) {
  // These two are searched as typed; expanded, "631" would become 600031.
  if (upper == "631" || upper == "632") return {};
  if (upper.size() != 3 && upper.size() != 4) return {};
  if (kCodeLeads.find(upper[0]) == std::string_view::npos) return {};
  const bool letter = IsAsciiLetter(upper[1]);
  std::string code(1, upper[0]);
  if (upper.size() == 3) {
    // A letter second keeps it and drops the third character.
    if (letter) return code + upper[1] + "000";
    // "601" becomes "6" + "000" + "01", which is 600001; four characters need one zero less, as in
    // "6" + "00" + "001".
    return code + "000" + std::string(upper.substr(1));
  }
  if (letter) return code + upper[1] + "00" + std::string(upper.substr(2));
  return code + "00" + std::string(upper.substr(1));
}

bool CKeyRows::FindRowStock(std::string_view row, const MarketDirectory& directory, StockEntry31& stock) const {
  const WizardRowParts parts = SplitWizardRow(row);
  if (!parts.hasShortName || parts.name.empty()) return false;
  return directory.FindStockByName(stock, parts.name, MarketIdFromShortName(parts.shortName));
}

WizardMatch CKeyRows::Filter(std::string_view typed, const MarketDirectory& directory) {
  WizardMatch match;
  const std::string upper = platform::ToUpperAscii(typed.substr(0, kMaxTyped));
  if (upper.empty()) return match;
  const std::string expanded = ExpandCode(upper);
  EnsureSorted();
  // UTF-8 is searched byte by byte without matching inside a character.
  for (size_t i = 0; i < rows_.size(); ++i) {
    const std::string& row = rows_[i];
    if (row.find(upper) != std::string::npos || (!expanded.empty() && row.find(expanded) != std::string::npos))
      match.rows.push_back(static_cast<int>(i));
  }
  if (match.rows.empty()) return match;
  // With "601" typed, rows holding 601 are listed too, but the selection looks for a row that
  // begins with 600001. If none begins with the search text, the first match stays selected.
  const std::string& search = expanded.empty() ? upper : expanded;
  match.selected = 0;
  for (size_t n = 0; n < match.rows.size(); ++n) {
    if (platform::StartsWithIgnoringAsciiCase(rows_[match.rows[n]], search)) {
      match.selected = static_cast<int>(n);
      break;
    }
  }
  // The same code in two markets: the stock that is not an index wins,
  // else the lower market.
  const size_t next = static_cast<size_t>(match.selected) + 1;
  if (next >= match.rows.size()) return match;
  const std::string& first = rows_[match.rows[match.selected]];
  const std::string& second = rows_[match.rows[next]];
  StockEntry31 a{}, b{};
  if (SplitWizardRow(first).key != SplitWizardRow(second).key || !FindRowStock(first, directory, a) ||
      !FindRowStock(second, directory, b)) {
    return match;
  }
  const bool indexA = directory.IsIndexStock(a), indexB = directory.IsIndexStock(b);
  // For 000001 the first row is the Shanghai index in market 0 and the second a Shenzhen share in
  // market 1: the share wins in spite of its higher market number.
  if ((indexA && !indexB) || (indexA == indexB && b.key.market < a.key.market)) match.selected = static_cast<int>(next);
  return match;
}

// A shortcut record is found by the key alone, and its market then replaces the one named in the
// caption.
WizardEntry CKeyRows::ReadEntry(std::string_view row) const {
  const WizardRowParts parts = SplitWizardRow(row);
  WizardEntry entry{std::string(parts.key), std::string(parts.name),
                    parts.hasShortName ? MarketIdFromShortName(parts.shortName) : 255, -1};
  if (const ShortcutEntry* record = FindShortcut(parts.key)) {
    entry.market = record->market;
    entry.rowKind = record->kind;
  }
  return entry;
}

WizardChoice CKeyRows::Choose(std::string_view row, const MarketDirectory& directory) const {
  const WizardEntry entry = ReadEntry(row);
  return SelectEntry(entry.key, entry.caption, entry.market, entry.rowKind, directory);
}

}  // namespace shell
