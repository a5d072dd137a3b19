// The requests of the query pages: a zeroed 136-byte request with its
// function code at 0 and the logged-in fund account at 3; date-range
// queries add the first day at 89 and the last day at 100, each as
// "%04d%02d%02d" with a terminating zero.
#pragma once

#include <cstdint>
#include <string>

#include "common/TradeRequest.h"

namespace queries {

TradeRequest NewQueryRequest(uint8_t functionCode, const std::string& fundAccount);
// Days as yyyymmdd numbers.
void PutDateRange(TradeRequest& request, int firstDay, int lastDay);
// "YYYYMMDD" of a yyyymmdd number.
std::string DayText(int day);

}  // namespace queries
