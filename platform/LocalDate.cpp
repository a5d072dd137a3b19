/*
 * Turns moments into local calendar dates packed as decimal numbers.
 */
#include "platform/LocalDate.h"

namespace platform {

int32_t LocalDateNumber(std::time_t seconds) {
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return 0;
  // 126, 11 and 16 give 20260000 + 1200 + 16 = 20261216.
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

int32_t TodayDateNumber() { return LocalDateNumber(std::time(nullptr)); }

}  // namespace platform
