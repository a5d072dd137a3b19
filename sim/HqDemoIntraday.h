// The demo market's intraday answers: the day's minutes (HQ_MINUTE), a
// past day's minutes (HQ_HISMINUTE), the latest trades (HQ_TICKS) and the
// day's trades (HQ_TRACE), one a minute up to the market's current minute;
// and its information items (HQ_INFO_INDEX, HQ_INFO_TEXT): five a stock
// and kind, one a trading day back from the trading date.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quillon/market/records/DataFiles.h"
#include "sim/HqDemoHistory.h"

namespace hqsim {

std::vector<Body> AnswerDemoMinute(const DemoMarket& market, const uint8_t* body, size_t size);
std::vector<Body> AnswerDemoHisMinute(const DemoMarket& market, const uint8_t* body, size_t size);
std::vector<Body> AnswerDemoTicks(const DemoMarket& market, const uint8_t* body, size_t size);
std::vector<Body> AnswerDemoInfoIndex(const DemoMarket& market, const uint8_t* body, size_t size);
std::vector<Body> AnswerDemoInfoText(const DemoMarket& market, const uint8_t* body, size_t size);

}  // namespace hqsim
