/*
 * Copies one quote field from a server reply into the list's records, by position. Both appliers
 * read the head, match it with what was asked and check the field's bounds before sharing one copy
 * loop, so a refused reply leaves the quotes untouched. A class reply is matched by market and
 * class, a list reply by its exact key sequence.
 */
#include "quillon/quotes/SortPackets.h"

#include <algorithm>
#include <cstring>

namespace {

// A field a reply may write: inside the quote record and not empty.
bool FieldFits(std::uint16_t offset, std::uint16_t width) {
  // The width test also keeps the market reply's division from dividing by zero.
  return width > 0 && std::size_t{offset} + width <= sizeof(QuoteRecord129);
}

void CopyValues(const std::uint8_t* values, std::size_t count, std::uint16_t offset, std::uint16_t width,
                std::span<QuoteRecord129> quotes) {
  const std::size_t n = std::min(count, quotes.size());
  for (std::size_t i = 0; i < n; ++i)
    std::memcpy(reinterpret_cast<std::uint8_t*>(&quotes[i]) + offset, values + i * width, width);
}

}  // namespace

bool ApplySortMarketReply(const std::uint8_t* reply, std::size_t size, std::span<const std::uint8_t> pending,
                          std::span<QuoteRecord129> quotes) {
  SortMarketRequest10 head{}, asked{};
  if (!ReadRequest(reply, size, head) || !ReadRequest(pending.data(), pending.size(), asked)) return false;
  if (head.market != asked.market || head.classCode != asked.classCode) return false;
  if (!FieldFits(head.offset, head.width)) return false;
  // Division drops a value cut short: 11 bytes at width 4 give two values.
  CopyValues(reply + sizeof head, (size - sizeof head) / head.width, head.offset, head.width, quotes);
  return true;
}

bool ApplySortListReply(const std::uint8_t* reply, std::size_t size, std::span<const StockKey> keys,
                        std::span<QuoteRecord129> quotes) {
  SortListRequestHead10 head{};
  if (!ReadRequest(reply, size, head)) return false;
  const std::size_t count = head.count;
  if (!FieldFits(head.offset, head.width) || count != keys.size() || count > quotes.size()) return false;
  // Three stocks at width 4 need 3 * (8 + 4) = 36 bytes after the head.
  if (size - sizeof head < count * (sizeof(StockKey) + head.width)) return false;
  if (count > 0 && std::memcmp(reply + sizeof head, keys.data(), count * sizeof(StockKey)) != 0) return false;
  CopyValues(reply + sizeof head + count * sizeof(StockKey), count, head.offset, head.width, quotes);
  return true;
}
