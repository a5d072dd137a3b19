// The server sort of the quote list: the replies to the requests that ask
// the quote server for one 4-byte quote field over a whole class
// (HQ_SORT_MARKET) or over a list of stocks (HQ_SORT_LIST), copying those
// values into the list's quote records. A reply starts with its request's
// bytes (QuoteRequests.h).
#pragma once

#include "quillon/market/records/MarketRecords.h"
#include "quillon/market/records/QuoteRequests.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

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
