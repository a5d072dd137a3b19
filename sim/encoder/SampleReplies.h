// Plain replies of every type that has a packed form, filled with values the
// packed form carries exactly (prices in whole thousandths, whole volumes,
// the sell-side volume and direction a receiver derives). The same seed gives
// the same bytes. Used by the round-trip tests, the fuzz seeds and bench/.
#pragma once

#include "quillon/market/records/MarketRecords.h"

#include <cstdint>
#include <vector>

// An HQ_REALTIME reply for the keys; minute gives the quotes' minute index,
// and a later minute moves some of each stock's fields on.
std::vector<uint8_t> BuildSampleQuoteReply(const std::vector<StockKey>& keys, int minute, uint16_t serial = 1);

// `count` keys of market 0: class 0 (indices) for the first ten, class 1
// for the rest, codes counting up from "600000".
std::vector<StockKey> BuildSampleKeys(int count);

// One plain reply of each of the nine types (and of the index class where
// that changes the layout), in a fixed order.
std::vector<std::vector<uint8_t>> BuildSamplePlainReplies(uint32_t seed = 1);
