#include "quillon/quotes/SortPackets.h"

#include "quillon/market/records/QuoteProtocol.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

std::vector<std::uint8_t> Head(std::uint16_t type, std::size_t size) {
  std::vector<std::uint8_t> out(size, 0);
  WriteAt(out.data(), 2, type);
  return out;
}

// A field a reply may write: inside the quote record and not empty.
bool FieldFits(std::uint16_t offset, std::uint16_t width) {
  return width > 0 && std::size_t{offset} + width <= sizeof(QuoteRecord129);
}

void CopyValues(const std::uint8_t* values, std::size_t count, std::uint16_t offset, std::uint16_t width,
                std::span<QuoteRecord129> quotes) {
  const std::size_t n = std::min(count, quotes.size());
  for (std::size_t i = 0; i < n; ++i)
    std::memcpy(reinterpret_cast<std::uint8_t*>(&quotes[i]) + offset, values + i * width, width);
}

}  // namespace

std::vector<std::uint8_t> BuildSortMarketRequest(std::uint8_t market, std::uint8_t classCode, std::uint16_t offset,
                                                 std::uint16_t width) {
  std::vector<std::uint8_t> out = Head(HQ_SORT_MARKET, kSortMarketHeadSize);
  out[4] = market;
  out[5] = classCode;
  WriteAt(out.data(), 6, offset);
  WriteAt(out.data(), 8, width);
  return out;
}

std::vector<std::uint8_t> BuildSortListRequest(std::uint16_t offset, std::uint16_t width,
                                               std::span<const StockKey> keys) {
  if (keys.size() > std::numeric_limits<std::uint16_t>::max()) return {};
  std::vector<std::uint8_t> out = Head(HQ_SORT_LIST, kSortListHeadSize + keys.size() * sizeof(StockKey));
  WriteAt(out.data(), 4, offset);
  WriteAt(out.data(), 6, width);
  WriteAt(out.data(), 8, static_cast<std::uint16_t>(keys.size()));
  if (!keys.empty()) std::memcpy(out.data() + kSortListHeadSize, keys.data(), keys.size() * sizeof(StockKey));
  return out;
}

bool ApplySortMarketReply(const std::uint8_t* reply, std::size_t size, std::span<const std::uint8_t> pending,
                          std::span<QuoteRecord129> quotes) {
  if (size < kSortMarketHeadSize || pending.size() < kSortMarketHeadSize) return false;
  if (reply[4] != pending[4] || reply[5] != pending[5]) return false;
  const auto offset = ReadAt<std::uint16_t>(reply, 6);
  const auto width = ReadAt<std::uint16_t>(reply, 8);
  if (!FieldFits(offset, width)) return false;
  CopyValues(reply + kSortMarketHeadSize, (size - kSortMarketHeadSize) / width, offset, width, quotes);
  return true;
}

bool ApplySortListReply(const std::uint8_t* reply, std::size_t size, std::span<const StockKey> keys,
                        std::span<QuoteRecord129> quotes) {
  if (size < kSortListHeadSize) return false;
  const auto offset = ReadAt<std::uint16_t>(reply, 4);
  const auto width = ReadAt<std::uint16_t>(reply, 6);
  const std::size_t count = ReadAt<std::uint16_t>(reply, 8);
  if (!FieldFits(offset, width) || count != keys.size() || count > quotes.size()) return false;
  if (size - kSortListHeadSize < count * (sizeof(StockKey) + width)) return false;
  if (count > 0 && std::memcmp(reply + kSortListHeadSize, keys.data(), count * sizeof(StockKey)) != 0) return false;
  CopyValues(reply + kSortListHeadSize + count * sizeof(StockKey), count, offset, width, quotes);
  return true;
}
