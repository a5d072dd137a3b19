/*
 * Searches a text for tagged code tables and builds each list in a scratch table, which replaces
 * the caller's only after every counted entry has parsed. The search goes on after a malformed
 * list, so the last good one wins.
 */
#include "client/shell/TaggedTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>

#include "common/trade/FieldText.h"

namespace {

constexpr size_t kMaxTagLength = 49;
constexpr size_t kMaxNumberLength = 19;

// A decimal number of at most 19 digits; false for anything else.
bool ParseNumber(std::string_view digits, long long& value) {
  if (digits.empty() || digits.size() > kMaxNumberLength) return false;
  value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

bool ParseTaggedList(std::string_view text, TaggedTable& table) {
  if (text.empty()) return false;
  text.remove_prefix(1);
  size_t bar = text.find('|');
  long long count = 0;
  if (bar == std::string_view::npos || !ParseNumber(text.substr(0, bar), count) || count < 1) {
    return false;
  }
  text.remove_prefix(bar + 1);
  TaggedTable parsed;
  std::set<long long> keys;
  for (long long i = 0; i < count; ++i) {
    // A count above the entries present fails here; entries beyond the count are left unread.
    bar = text.find('|');
    if (bar == std::string_view::npos) return false;
    const std::string_view entry = text.substr(0, bar);
    text.remove_prefix(bar + 1);
    // The first dash splits the entry: 1-a-b gives key 1 and name a-b, while -a fails for want of
    // a key.
    const size_t dash = entry.find('-');
    if (dash == std::string_view::npos || dash == 0) return false;
    long long key = 0;
    const std::string_view name = entry.substr(dash + 1);
    if (!ParseNumber(entry.substr(0, dash), key) || key > INT32_MAX || name.empty()) return false;
    // One repeated key rejects the whole list.
    if (!keys.insert(key).second) return false;
    TaggedListEntry item{};
    item.key = static_cast<int32_t>(key);
    trade::PutFieldText(item.text, name);
    parsed.push_back(item);
  }
  table = std::move(parsed);
  return true;
}

void ParseTaggedTable(std::string_view tag, TaggedTable& table, std::string_view text) {
  size_t pos = 0;
  while ((pos = text.find('<', pos)) != std::string_view::npos) {
    const size_t close = text.find('>', pos);
    if (close == std::string_view::npos) return;
    const std::string_view found = text.substr(pos, close - pos + 1);
    if (found.size() - 2 <= kMaxTagLength && found == tag) ParseTaggedList(text.substr(close + 1), table);
    // The search resumes behind the character that follows the tag; if that is past the end, find
    // returns npos and the loop ends.
    pos = close + 2;
  }
}
