#include "quillon/shell/TradeEntryList.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "common/trade/FieldText.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"

namespace shell {
namespace {

// Copies the text as ANSI into a NUL-terminated field, cut to fit between
// two characters.
template <size_t N>
void CopyField(char (&field)[N], std::string_view utf8) {
  const std::string ansi = platform::Utf8ToAnsi(utf8);
  trade::PutFieldText(field, platform::AnsiPrefix(ansi, N - 1));
}

// The text up to the first of the stop characters, and what follows it.
std::string_view TakeUntil(std::string_view& text, std::string_view stops) {
  const size_t end = std::min(text.find_first_of(stops), text.size());
  const std::string_view head = text.substr(0, end);
  text.remove_prefix(end);
  return head;
}

bool ReadNumber(std::string_view text, int32_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end != text.data();
}

}  // namespace

int32_t& BranchEntrySlot(BranchRecord& branch, int slot) {
  return slot < static_cast<int>(kBranchEntrySlots) ? branch.tradeEntry[slot]
                                                    : branch.quoteEntry[slot - static_cast<int>(kBranchEntrySlots)];
}

bool ParseTradeEntryLine(std::string_view line, bool readFlag, TradeEntryRecord& out) {
  const std::string_view name = TakeUntil(line, "= ");
  if (name.empty() || line.empty()) return false;
  line.remove_prefix(line.find('=') == std::string_view::npos ? line.size() : line.find('=') + 1);
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  const std::string_view host = TakeUntil(line, ": ");
  if (host.empty() || line.empty() || line.front() != ':') return false;
  line.remove_prefix(1);
  const std::string_view portText = TakeUntil(line, readFlag ? ", " : " ");
  int32_t port = 0;
  if (!ReadNumber(portText, port)) return false;
  int32_t flag = 0;
  if (readFlag && !line.empty() && line.front() == ',') {
    int32_t mark = 0;
    if (ReadNumber(line.substr(1), mark) && mark == 1) flag = 1;
  }
  out = TradeEntryRecord{};
  CopyField(out.name, name);
  CopyField(out.host, host);
  out.port = port;
  out.flag = flag;
  out.builtIn = 1;
  return true;
}

std::vector<TradeEntryRecord> LoadTradeEntries(std::string_view path, std::string_view section) {
  std::vector<TradeEntryRecord> entries;
  const bool readFlag = section == kTradeEntrySection;
  for (const std::string& line : platform::GetPrivateProfileSection(section, path)) {
    TradeEntryRecord record;
    if (ParseTradeEntryLine(line, readFlag, record)) entries.push_back(record);
  }
  return entries;
}

int FindTradeEntryIndex(const std::vector<TradeEntryRecord>& entries, std::string_view ansiName) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (ansiName == std::string_view(entries[i].name, strnlen(entries[i].name, sizeof entries[i].name)))
      return static_cast<int>(i);
  }
  return -1;
}

std::vector<BranchRecord> LoadBranchList(std::string_view path, const std::vector<TradeEntryRecord>& entries) {
  std::vector<BranchRecord> branches;
  for (const std::string& whole : platform::GetPrivateProfileSection(kBranchSection, path)) {
    std::string_view line = whole;
    const std::string_view name = TakeUntil(line, "=");
    if (!line.empty()) line.remove_prefix(1);
    const std::string_view code = TakeUntil(line, ",");
    if (name.empty() || code.empty()) continue;
    if (!line.empty()) line.remove_prefix(1);
    std::string_view list = TakeUntil(line, ",");
    BranchRecord record{};
    CopyField(record.name, name);
    CopyField(record.code, code);
    std::fill(std::begin(record.tradeEntry), std::end(record.tradeEntry), -1);
    std::fill(std::begin(record.quoteEntry), std::end(record.quoteEntry), -1);
    for (int slot = 0; slot < kBranchEntriesUsed && !list.empty(); ++slot) {
      const std::string_view entry = TakeUntil(list, "|");
      if (!list.empty()) list.remove_prefix(1);
      BranchEntrySlot(record, slot) = FindTradeEntryIndex(entries, platform::Utf8ToAnsi(entry));
    }
    branches.push_back(record);
  }
  return branches;
}

}  // namespace shell
