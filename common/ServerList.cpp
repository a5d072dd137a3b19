/*
 * Checks the text of the server list and turns its sections into fixed-size records. SplitLines
 * cuts the text into views, SectionLines picks the data lines of one section, and NextField walks
 * a line with a position that it moves forward. The loaders do not call CheckServerList; they skip
 * lines that lack a needed field. Load the entry lists before LoadBranchList, because a branch
 * stores positions in those lists. The views point into the caller's text, while the records hold
 * copies.
 */
#include "common/ServerList.h"

#include <algorithm>
#include <cstring>

#include "platform/Ascii.h"
#include "platform/CodePage.h"

namespace {

constexpr size_t kTextField = 512;
constexpr long kLargestCode = 99999;
// A host must be longer than this to pass the check.
constexpr size_t kShortestHost = 5;
constexpr size_t kShortestList = 2;

// The file's lines without their line ends.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The number a C library atoi would read: leading blanks, a sign, digits;
// large values are held at a bound far beyond any valid port or code.
long LeadingNumber(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
  long value = 0;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    value = std::min(value * 10 + (text[pos] - '0'), 1L << 40);
  }
  return negative ? -value : value;
}

// Text without a leading number reads as 0 and so fails, and anything after the digits is ignored:
// "8002,1" counts as 8002.
bool InCodeRange(std::string_view text) {
  const long value = LeadingNumber(text);
  return value >= 1 && value <= kLargestCode;
}

// Position of the first single-byte character of stops at or after pos,
// skipping double-byte characters; text.size() when there is none.
size_t FindStop(std::string_view text, size_t pos, std::string_view stops) {
  // Steps by whole characters because the second byte of a double-byte character can equal a stop;
  // in code page 936 it may be 0x7C, the value of "|".
  while (pos < text.size()) {
    if (stops.find(text[pos]) != std::string_view::npos) return pos;
    pos += platform::AnsiCharLength(text, pos);
  }
  return text.size();
}

// For "AB=88,S1|S2,Q1" the marks are at 2, 5 and 11, which leaves code 88 and two lists of at
// least two bytes. The quote list takes the rest of the line, later commas included.
bool CheckBranchLine(std::string_view line) {
  const size_t equals = platform::FindAnsiChar(line, '=');
  if (equals == std::string_view::npos || equals < 1) return false;
  const size_t comma1 = platform::FindAnsiChar(line, ',', equals + 1);
  if (comma1 == std::string_view::npos || comma1 < equals + 2) return false;
  const size_t comma2 = platform::FindAnsiChar(line, ',', comma1 + 1);
  if (comma2 == std::string_view::npos || comma2 < comma1 + 2) return false;
  if (!InCodeRange(line.substr(equals + 1, comma1 - equals - 1))) return false;
  return platform::TrimAscii(line.substr(comma1 + 1, comma2 - comma1 - 1)).size() >= kShortestList &&
         platform::TrimAscii(line.substr(comma2 + 1)).size() >= kShortestList;
}

bool CheckEntryLine(std::string_view line) {
  const size_t equals = platform::FindAnsiChar(line, '=');
  if (equals == std::string_view::npos || equals < 1) return false;
  const size_t colon = platform::FindAnsiChar(line, ':', equals + 1);
  if (colon == std::string_view::npos || colon < equals + 2) return false;
  // The text after the colon may still carry ",1", which the number reading drops. A host of
  // exactly five bytes passes; "1.2." with four does not.
  return colon - equals - 1 >= kShortestHost && InCodeRange(line.substr(colon + 1));
}

// The data lines of the first section of that name (ASCII case ignored),
// without blank and comment lines.
std::vector<std::string_view> SectionLines(std::string_view text, std::string_view section) {
  const std::string wanted = platform::Utf8ToAnsi(section);
  std::vector<std::string_view> lines;
  bool inside = false;
  for (std::string_view line : SplitLines(text)) {
    const std::string_view trimmed = platform::TrimAscii(line);
    if (!trimmed.empty() && trimmed.front() == '[') {
      // The first section of the name is the one that counts: the next header ends it, even one
      // with the same name.
      if (inside) break;
      const size_t close = trimmed.find(']');
      const std::string_view name = trimmed.substr(1, close == std::string_view::npos ? trimmed.npos : close - 1);
      inside = platform::EqualsIgnoringAsciiCase(platform::TrimAscii(name), wanted);
      continue;
    }
    if (inside && !trimmed.empty() && trimmed.front() != ';') lines.push_back(trimmed);
  }
  return lines;
}

// Cuts the next field: from pos up to the first of stops; pos moves past
// that stop character.
std::string_view NextField(std::string_view line, size_t& pos, std::string_view stops) {
  const size_t start = std::min(pos, line.size());
  const size_t end = FindStop(line, start, stops);
  // When no stop is found, end is line.size() and pos becomes line.size() + 1. Callers rely on
  // this: a pos up to the size means that a stop was cut and another field, perhaps empty,
  // follows.
  pos = end + 1;
  return line.substr(start, end - start);
}

void CopyText(char (&field)[kTextField], std::string_view ansi) {
  std::memset(field, 0, kTextField);
  // Keeping at most 511 bytes leaves a zero at the end, which the comparison in FindAnsiEntry
  // needs to find where a name stops.
  const std::string_view kept = platform::AnsiPrefix(ansi, kTextField - 1);
  std::memcpy(field, kept.data(), kept.size());
}

int FindAnsiEntry(const std::vector<TradeEntryRecord>& list, std::string_view ansiName) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (ansiName == list[i].name) return static_cast<int>(i);
  }
  return -1;
}

// Fills slots from the names of the list joined by "|"; returns the slots used.
size_t FillSlots(std::string_view names, const std::vector<TradeEntryRecord>& entries, int32_t (&slots)[20]) {
  // An unknown name uses up a slot with -1, while an empty one uses none: with A at 0 and B at 1,
  // "B||X|A" gives 1, -1, 0 and returns 3. Slots past the count are left as they were, so the
  // caller fills them first.
  size_t used = 0;
  size_t pos = 0;
  while (pos <= names.size() && used < kBranchEntrySlots) {
    const std::string_view name = NextField(names, pos, "|");
    if (!name.empty()) slots[used++] = FindAnsiEntry(entries, name);
  }
  return used;
}

}  // namespace

TradeEntryRecord MakeTradeEntry(std::string_view name, std::string_view host, int port, int flag, int builtIn) {
  TradeEntryRecord entry{};
  CopyText(entry.name, platform::Utf8ToAnsi(name));
  CopyText(entry.host, platform::Utf8ToAnsi(host));
  entry.port = port;
  entry.flag = flag;
  entry.builtIn = builtIn;
  return entry;
}

std::string EntryName(const TradeEntryRecord& entry) {
  return platform::AnsiToUtf8(std::string_view(entry.name, strnlen(entry.name, kTextField)));
}

std::string EntryHost(const TradeEntryRecord& entry) {
  return platform::AnsiToUtf8(std::string_view(entry.host, strnlen(entry.host, kTextField)));
}

bool CheckServerList(std::string_view fileText) {
  const std::string branchHeader = "[" + platform::Utf8ToAnsi(kBranchSection) + "]";
  // The order fixes the counters: header i is counted in lines[i + 1], and lines[0] belongs to the
  // branch section.
  const std::string entryHeaders[] = {
      "[" + platform::Utf8ToAnsi(kTradeEntrySection) + "]", "[" + platform::Utf8ToAnsi(kQuoteEntrySection) + "]",
      "[" + platform::Utf8ToAnsi(kVipTradeEntrySection) + "]", "[" + platform::Utf8ToAnsi("ukey入口") + "]"};
  int lines[5] = {};
  std::string_view header;
  for (std::string_view line : SplitLines(fileText)) {
    if (line.empty()) continue;
    if (line.front() == '[') {
      header = line;
      continue;
    }
    if (header == branchHeader) {
      if (!CheckBranchLine(line)) return false;
      ++lines[0];
      continue;
    }
    const auto entry = std::find(std::begin(entryHeaders), std::end(entryHeaders), header);
    // Lines before the first header, or under a header not listed here, do not affect the result.
    if (entry == std::end(entryHeaders)) continue;
    if (!CheckEntryLine(line)) return false;
    ++lines[1 + (entry - std::begin(entryHeaders))];
  }
  return std::all_of(std::begin(lines), std::end(lines), [](int count) { return count > 0; });
}

void LoadEntryList(std::string_view fileText, std::string_view section, std::vector<TradeEntryRecord>& list) {
  const bool tradeSection = section == kTradeEntrySection;
  for (std::string_view line : SectionLines(fileText, section)) {
    size_t pos = 0;
    const std::string_view name = NextField(line, pos, "= ");
    const std::string_view host = NextField(line, pos, ": ");
    const std::string_view port = NextField(line, pos, tradeSection ? ", " : " ");
    if (name.empty() || host.empty() || port.empty()) continue;
    TradeEntryRecord entry{};
    CopyText(entry.name, name);
    CopyText(entry.host, host);
    entry.port = static_cast<int32_t>(LeadingNumber(port));
    // If the port ran to the end of the line, pos is past its size and flag stays 0, as for
    // "8001". With "8002,1" the port stops at the comma, pos is on the "1" and flag is set.
    if (tradeSection && pos <= line.size()) entry.flag = LeadingNumber(NextField(line, pos, " ")) == 1 ? 1 : 0;
    list.push_back(entry);
  }
}

int FindEntry(const std::vector<TradeEntryRecord>& list, std::string_view name) {
  return FindAnsiEntry(list, platform::Utf8ToAnsi(name));
}

void LoadBranchList(std::string_view fileText, const std::vector<TradeEntryRecord>& tradeEntries,
                    const std::vector<TradeEntryRecord>& quoteEntries, std::vector<BranchRecord>& branches) {
  const int analysisSite = FindEntry(quoteEntries, kAnalysisQuoteSiteName);
  for (std::string_view line : SectionLines(fileText, kBranchSection)) {
    size_t pos = 0;
    const std::string_view name = NextField(line, pos, "=");
    const std::string_view code = NextField(line, pos, ",");
    const std::string_view tradeList = NextField(line, pos, ",");
    while (pos < line.size() && line[pos] == ' ') ++pos;
    // The blanks before the list are skipped first, since a blank also ends it; otherwise " Q1|Q2
    // note" would give an empty list instead of "Q1|Q2".
    const std::string_view quoteList = NextField(line, pos, " ");
    if (name.empty() || code.empty()) continue;
    BranchRecord branch{};
    CopyText(branch.name, name);
    CopyText(branch.code, code);
    // 0 is a valid index, so the zeroed record needs -1 in its unused slots.
    std::fill(std::begin(branch.tradeEntry), std::end(branch.tradeEntry), -1);
    std::fill(std::begin(branch.quoteEntry), std::end(branch.quoteEntry), -1);
    FillSlots(tradeList, tradeEntries, branch.tradeEntry);
    const size_t quotes = FillSlots(quoteList, quoteEntries, branch.quoteEntry);
    // The count includes names that were not found, so the site goes behind them. With all 20
    // slots used nothing is written, and if the site is missing from quoteEntries the slot stays
    // -1.
    if (quotes < kBranchEntrySlots) branch.quoteEntry[quotes] = analysisSite;
    branches.push_back(branch);
  }
}
