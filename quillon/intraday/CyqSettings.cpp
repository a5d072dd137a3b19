/*
 * Fetches raw values through the one CConfigIni member and range-checks them on the way out: a bad
 * single number is replaced, a bad period dropped.
 */
#include "quillon/intraday/CyqSettings.h"

namespace {

// NaN fails both comparisons and so reads as the default too.
double InRange(double value, double low, double high, double otherwise) {
  return value >= low && value <= high ? value : otherwise;
}

}  // namespace

const std::vector<int>& CCyqSettings::DefaultPeriods() {
  static const std::vector<int> periods{5, 10, 20, 30, 60};
  return periods;
}

CCyqSettings::CCyqSettings(const std::string& programFolder) : config_(programFolder) {}

double CCyqSettings::GetDefaultTurnover() const {
  return InRange(config_.GetCyqDefaultHsl(), kMinTurnover, kMaxTurnover, kDefaultTurnover);
}

double CCyqSettings::GetDecayRate() const {
  return InRange(config_.GetCyqAttenuationRate(), kMinDecayRate, kMaxDecayRate, kDefaultDecayRate);
}

std::vector<int> CCyqSettings::GetPeriods(PeriodList list) const {
  std::vector<int> periods;
  if (!config_.GetCyqPeriods(periods, list) || periods.empty()) return DefaultPeriods();
  // Filtering follows the empty check, so "-5,3,100001," yields just 3, and a list holding only
  // out-of-range numbers comes back empty, not as the default.
  std::erase_if(periods, [](int days) { return days < kMinPeriod || days > kMaxPeriod; });
  return periods;
}
