// The regular-investment agreement as the agreement dialog checks and
// sends it: the dates it shows and reads ("yyyy-mm-dd"), the default end
// date, the term the server takes, the minimum amounts and the values of
// the field-list request 0x10 (InvestPlanFields).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/LoginRecords.h"

namespace trade {

struct PlanDate {
  int year = 0;
  int month = 0;
  int day = 0;
  bool operator==(const PlanDate&) const = default;
};

// "%d-%d-%d" of an agreement's date; nullopt unless it names a day of the
// calendar (years 1900 to 9999), so that a wrong date leaves the picker's
// date as it was rather than showing another one.
std::optional<PlanDate> ParsePlanDate(std::string_view text);
// "yyyy-mm-dd".
std::string PlanDateText(const PlanDate& date);
// The same day three years on; 29 February becomes 28 February.
PlanDate DefaultPlanEnd(const PlanDate& today);

// The term in whole days (truncated) between two moments, in seconds:
// from now to the end date when adding (0 to 1095 days), from the next
// debit date to the end date when changing (1 to 1094 days).
bool PlanTermFits(bool adding, int64_t seconds);

// The minimum of the login's amount-limit table for the registrar: its
// own entry at once, else the entry of key 0, else 1.
int PlanMinimumAmount(std::span<const TaggedListEntry> limits, int32_t registrarNo);

// The company minimum: `special` for the company named `company`
// (compared whole), `usual` for every other.
struct CompanyMinimum {
  std::string company;  // UTF-8
  double special = 500;
  double usual = 300;
};
double CompanyMinimumOf(const CompanyMinimum& rule, std::string_view company);

// What the dialog sends, texts in the code page of the wire.
struct InvestPlanInput {
  bool adding = true;
  std::string agreementCode;
  std::string customerNumber;
  std::string fundAccount;
  std::string fundCode;
  int32_t registrarNo = 0;
  int feeType = -1;     // item data of the charging mode; -1 none chosen
  std::string amount;   // as typed
  int periodKind = -1;  // item data of the period kind; -1 none chosen
  PlanDate endDate;
  PlanDate nextDate;    // read only when changing
};
// The fifteen values in field order; nullopt without a charging mode, a
// period kind, a fund account or a fund code, or with an amount that is
// no number above 0.
std::optional<std::vector<std::string>> InvestPlanValues(const InvestPlanInput& input);

}  // namespace trade
