// Dates as the numbers both programs keep them in: yyyymmdd of the local
// calendar.
#pragma once

#include <cstdint>
#include <ctime>

namespace platform {

// yyyymmdd of a moment in local time; 0 when the moment cannot be
// converted.
int32_t LocalDateNumber(std::time_t seconds);
// yyyymmdd of today.
int32_t TodayDateNumber();

}  // namespace platform
