// The server sort of the quote list: requests that ask the quote server for
// one 4-byte quote field over a whole class (HQ_SORT_MARKET) or over a list
// of stocks (HQ_SORT_LIST), and the replies that copy those values into the
// list's quote records. The serial is left 0 for the sender to stamp.
#pragma once

#include "quillon/market/records/MarketRecords.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// HQ_SORT_MARKET request and reply head: u16 serial, u16 type, u8 market,
// u8 class, u16 field offset, u16 field width; the reply's values follow.
inline constexpr std::size_t kSortMarketHeadSize = 10;
// HQ_SORT_LIST request and reply head: u16 serial, u16 type, u16 offset,
// u16 width, u16 count; then count stock keys (the reply: then count values).
inline constexpr std::size_t kSortListHeadSize = 10;

std::vector<std::uint8_t> BuildSortMarketRequest(std::uint8_t market, std::uint8_t classCode, std::uint16_t offset,
                                                 std::uint16_t width);
// Empty when the list holds more keys than a count can carry.
std::vector<std::uint8_t> BuildSortListRequest(std::uint16_t offset, std::uint16_t width,
                                               std::span<const StockKey> keys);

// Copies the values of an HQ_SORT_MARKET reply into quotes, in order, when
// the reply's market and class are those of the pending request; values
// past the reply's end are not read. False for a reply that does not fit
// the request or names a field outside the quote record.
bool ApplySortMarketReply(const std::uint8_t* reply, std::size_t size, std::span<const std::uint8_t> pending,
                          std::span<QuoteRecord129> quotes);
// Copies the values of an HQ_SORT_LIST reply when its keys are the list's
// keys in the same order.
bool ApplySortListReply(const std::uint8_t* reply, std::size_t size, std::span<const StockKey> keys,
                        std::span<QuoteRecord129> quotes);
