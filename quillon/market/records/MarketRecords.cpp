/*
 * Converts between fixed-width record fields and usable values, and searches the profit file
 * image. FixedFieldText gives the search its way of comparing NUL-padded codes.
 */
#include "quillon/market/records/MarketRecords.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

void CopyFixedField(char* field, size_t width, std::string_view text) {
  const size_t n = std::min(width, text.size());
  std::memcpy(field, text.data(), n);
  // A text as wide as the field leaves no NUL; a longer one is cut at a byte, which may split a
  // two-byte character.
  std::memset(field + n, 0, width - n);
}

// The result points into field and is valid only as long as that memory is.
std::string_view FixedFieldText(const char* field, size_t width) {
  const void* nul = std::memchr(field, 0, width);
  return {field, nul ? static_cast<size_t>(static_cast<const char*>(nul) - field) : width};
}

// Copied field by field because the trading unit stands at a different place in the two records.
StockEntry31 ExpandListEntry(const StockListEntry& item, uint8_t marketId, uint8_t classCode) {
  StockEntry31 entry;
  entry.key.market = marketId;
  entry.key.classCode = classCode;
  std::memcpy(entry.key.code, item.code, sizeof(item.code));
  std::memcpy(entry.name, item.name, sizeof(item.name));
  std::memcpy(entry.pinyin, item.pinyin, sizeof(item.pinyin));
  entry.flags = item.flags;
  entry.prevClose = item.prevClose;
  entry.volumeRefer = item.volumeRefer;
  entry.volumeUnit = item.volumeUnit;
  return entry;
}

// Market id and class code are dropped, so the caller must keep them to expand the entry again.
StockListEntry PackListEntry(const StockEntry31& entry) {
  StockListEntry item;
  std::memcpy(item.code, entry.key.code, sizeof(item.code));
  std::memcpy(item.name, entry.name, sizeof(item.name));
  std::memcpy(item.pinyin, entry.pinyin, sizeof(item.pinyin));
  item.flags = entry.flags;
  item.volumeUnit = entry.volumeUnit;
  item.prevClose = entry.prevClose;
  item.volumeRefer = entry.volumeRefer;
  return item;
}

std::string FormatMarketShortName(int market) {
  if (market == 0) return "沪";
  if (market == 1) return "深";
  return {};
}

int MarketIdFromShortName(std::string_view shortName) {
  if (shortName.empty()) return 255;
  if (shortName == "深") return 1;
  return 0;
}

int FindProfitEntry(const uint8_t* file, size_t size, const char code[6]) {
  if (size < kProfitFileEntryOffset) return -1;
  const int count = ReadAt<int16_t>(file, 2);
  // Whole entries only: 75 bytes hold (75 - 10) / 20 = 3.
  const int held = static_cast<int>((size - kProfitFileEntryOffset) / kProfitFileEntrySize);
  const std::string_view wanted = FixedFieldText(code, 6);
  int lo = 0;
  // A count of zero or less makes hi negative, and the loop is skipped.
  int hi = std::min(count, held) - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const auto* entry = reinterpret_cast<const char*>(file + kProfitFileEntryOffset +
                                                      static_cast<size_t>(mid) * kProfitFileEntrySize);
    // Both texts end at their first NUL, so padding does not affect the order.
    const int order = FixedFieldText(entry, 7).compare(wanted);
    if (order == 0) return mid;
    if (order < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return -1;
}

