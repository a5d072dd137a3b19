/*
 * Checks and formats what a regular-investment agreement needs, without keeping any state. Date
 * parsing and the default end share one calendar check; the term and minimum rules stand alone.
 * InvestPlanValues applies none of these to its input, so a caller that needs them must run them
 * itself.
 */
#include "common/trade/InvestPlans.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "common/trade/FundRequests.h"

namespace trade {
namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 9999;

bool IsCalendarDay(const PlanDate& date) {
  if (date.year < kFirstYear || date.year > kLastYear) return false;
  const std::chrono::year_month_day day{std::chrono::year{date.year},
                                        std::chrono::month{static_cast<unsigned>(date.month)},
                                        std::chrono::day{static_cast<unsigned>(date.day)}};
  // The casts turn a negative month or day into a large unsigned value, which ok() alone can't be
  // relied on to reject.
  return date.month >= 1 && date.day >= 1 && day.ok();
}

}  // namespace

std::optional<PlanDate> ParsePlanDate(std::string_view text) {
  // sscanf needs a terminated string, which a view doesn't promise.
  const std::string copy(text.substr(0, 32));
  PlanDate date;
  if (std::sscanf(copy.c_str(), "%d-%d-%d", &date.year, &date.month, &date.day) != 3) return std::nullopt;
  if (!IsCalendarDay(date)) return std::nullopt;
  return date;
}

std::string PlanDateText(const PlanDate& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

PlanDate DefaultPlanEnd(const PlanDate& today) {
  PlanDate end{today.year + 3, today.month, today.day};
  // 2028-02-29 gives 2031-02-29, which is no day, so the 28th is taken.
  if (end.month == 2 && end.day == 29 && !IsCalendarDay(end)) end.day = 28;
  return end;
}

bool PlanTermFits(bool adding, int64_t seconds) {
  // Division truncates toward zero: -1 second counts as day 0 and passes when adding, while -86400
  // gives -1 and fails.
  const int64_t days = seconds / kSecondsPerDay;
  return adding ? days >= 0 && days <= 1095 : days >= 1 && days <= 1094;
}

int PlanMinimumAmount(std::span<const TaggedListEntry> limits, int32_t registrarNo) {
  std::optional<int> fallback;
  for (const TaggedListEntry& entry : limits) {
    // strnlen stops at the field's end when the text fills it without a NUL; text that is no
    // number counts as 0.
    const int value = std::atoi(std::string(entry.text, strnlen(entry.text, sizeof entry.text)).c_str());
    if (entry.key == registrarNo) return value;
    // The search goes on, as the registrar's own entry may follow; of several key 0 entries the
    // last wins.
    if (entry.key == 0) fallback = value;
  }
  return fallback.value_or(1);
}

double CompanyMinimumOf(const CompanyMinimum& rule, std::string_view company) {
  return !rule.company.empty() && company == rule.company ? rule.special : rule.usual;
}

std::optional<std::vector<std::string>> InvestPlanValues(const InvestPlanInput& input) {
  if (input.feeType < 0 || input.periodKind < 0 || input.fundAccount.empty() || input.fundCode.empty()) {
    return std::nullopt;
  }
  const std::optional<std::string> amount = FundAmountField(input.amount);
  if (!amount) return std::nullopt;
  const bool adding = input.adding;
  // The order is the wire order. Period kind 1 goes out as "1" in the tenth value and, when
  // changing, as "2" in the twelfth.
  return std::vector<std::string>{
      adding ? "0" : "1",
      adding ? std::string() : input.agreementCode,
      "39",
      input.customerNumber,
      input.fundAccount,
      input.fundCode,
      std::to_string(input.registrarNo),
      std::to_string(input.feeType),
      *amount,
      std::to_string(input.periodKind),
      PlanDateText(input.endDate),
      adding ? std::string() : std::to_string(input.periodKind + 1),
      adding ? std::string() : PlanDateText(input.nextDate),
      "3",
      "3",
  };
}

}  // namespace trade
