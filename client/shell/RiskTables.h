// The risk levels of users and fund products, and the texts built from
// them. The built-in levels are loaded at start-up; the login may replace
// them from its answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CClientDoc;

namespace shell {

// One level: an int32 and a 100-byte name (104 bytes in the login answer).
struct RiskLevelEntry {
  int32_t level = 0;
  std::string name;  // UTF-8
};

class CRiskTables {
 public:
  // Appends the built-in levels 0 未评级, 1 保守型, 2 稳健型, 3 积极型 to both
  // tables.
  void LoadRiskTables();
  // The name of the first entry of that level; null when there is none.
  const std::string* GetUserRiskName(int level) const;
  const std::string* GetFundRiskName(int level) const;

  std::vector<RiskLevelEntry>& UserTable() { return user_; }
  std::vector<RiskLevelEntry>& FundTable() { return fund_; }

 private:
  std::vector<RiskLevelEntry> user_;
  std::vector<RiskLevelEntry> fund_;
};

// The customer's risk grade as the start page shows it, from the first row
// of the customer risk table: nothing without a row, a notice when no
// evaluation was made, else the level's name (or its number).
std::string FormatRiskLevelText(const CClientDoc& document, const CRiskTables& tables);
// The risk grade (int32 at 380) of the fund-information row whose int32 at
// 0 is the product id; -1 when there is none.
int FindProductRiskGrade(const CClientDoc& document, int32_t productId);

}  // namespace shell
