// The quote site's answers from the demo market: the login answer, the
// pushes after HQ_BEGIN (market stamps, the block table, the information
// vendor), market initialisations, realtime quotes, the
// quote fields a sort asks for, the market status and the finance tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/HqDemoHistory.h"
#include "testing/DemoMarket.h"

namespace hqsim {

// The answer to a quote login: 14 bytes, serial 0, type HQ_LOGIN, the
// demo market's trading date at 4, the rest zero.
Body BuildDemoLoginAnswer(const DemoMarket& market);

// The HQ_MARKET_STAMP push of market 0 or 1: market at 4, the stamp of its
// initialisation at 9, flag 1 at 13, its trading date at 14.
Body BuildDemoMarketStamp(const DemoMarket& market, int marketId);

// The information vendor of the demo market, and its HQ_INFO_VENDOR push
// after HQ_BEGIN: one vendor, "演示资讯". Its lists and texts are those of
// HqDemoIntraday.h.
inline constexpr uint8_t kDemoInfoVendor = 1;
Body BuildDemoInfoVendors();

// The bodies that answer one request, in the order they go out; none for
// a request the demo market does not serve or one shorter than its type
// needs. A realtime request moves the quotes one minute on first, unless
// `move` is false.
std::vector<Body> AnswerDemoRequest(DemoMarket& market, const uint8_t* body, size_t size, bool move = true);

}  // namespace hqsim
