/*
 * Pins down the agreement rules with fixed inputs, so no test depends on the current date. Dates,
 * terms and refusals are tried on both sides of their limits, and the request values are compared
 * in field order, in full for an addition and at the differing positions for a change.
 */
#include "common/trade/InvestPlans.h"

#include <gtest/gtest.h>

#include <cstring>

namespace trade {
namespace {

TEST(InvestPlans, DatesAreReadOnlyWhenTheyNameACalendarDay) {
  struct {
    const char* text;
    std::optional<PlanDate> date;
  } cases[] = {
      {"2027-03-15", PlanDate{2027, 3, 15}},
      {"2031-12-31", PlanDate{2031, 12, 31}},  // a year after 2020 stays as it is
      {"2028-02-29", PlanDate{2028, 2, 29}},
      {"2027-02-29", std::nullopt},
      {"2027-13-01", std::nullopt},
      {"2027-04-31", std::nullopt},
      {"0-01-01", std::nullopt},
      {"", std::nullopt},
      {"2027/03/15", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParsePlanDate(c.text), c.date) << c.text;
  // A one-digit month and day must come out padded with zeros.
  EXPECT_EQ(PlanDateText({2027, 3, 5}), "2027-03-05");
}

TEST(InvestPlans, TheDefaultEndIsThreeYearsOnAndPassesTheTerm) {
  EXPECT_EQ(DefaultPlanEnd({2026, 12, 17}), (PlanDate{2029, 12, 17}));
  // 2031 is no leap year, so the day moves back by one.
  EXPECT_EQ(DefaultPlanEnd({2028, 2, 29}), (PlanDate{2031, 2, 28}));
  constexpr int64_t day = 86400;
  struct {
    bool adding;
    int64_t seconds;
    bool fits;
  } cases[] = {
      {true, 1095 * day + day - 1, true},  // the default end seen at one second past midnight
      {true, 1096 * day, false},
      {true, 0, true},
      {true, -1, true},  // truncated: later today
      {true, -day, false},
      {false, 0, false},
      {false, day, true},
      {false, 1094 * day, true},
      {false, 1095 * day, false},
  };
  // Both modes are tried at their own edges: 1095 whole days pass when adding but fail when
  // changing, and 0 days likewise.
  for (const auto& c : cases) EXPECT_EQ(PlanTermFits(c.adding, c.seconds), c.fits) << c.seconds;
}

TEST(InvestPlans, MinimumsComeFromTheLimitTableAndTheCompanyRule) {
  // The entry starts zeroed and strncpy leaves its last byte alone, so the text stays terminated
  // even when cut.
  auto entry = [](int32_t key, const char* text) {
    TaggedListEntry e{};
    e.key = key;
    std::strncpy(e.text, text, sizeof e.text - 1);
    return e;
  };
  // Key 0 stands on both sides of key 2: registrar 2 must get its own 800, and registrar 5 the
  // later fallback, 100 rather than 200.
  const TaggedListEntry limits[] = {entry(0, "200"), entry(2, "800"), entry(0, "100")};
  EXPECT_EQ(PlanMinimumAmount(limits, 2), 800);
  EXPECT_EQ(PlanMinimumAmount(limits, 5), 100);
  EXPECT_EQ(PlanMinimumAmount({}, 5), 1);

  const CompanyMinimum rule{"华夏基金管理有限公司", 500, 300};
  EXPECT_EQ(CompanyMinimumOf(rule, "华夏基金管理有限公司"), 500);
  EXPECT_EQ(CompanyMinimumOf(rule, "华夏基金管理有限公司 "), 300);
  // An empty rule name must not match an empty company, or the special minimum would apply.
  EXPECT_EQ(CompanyMinimumOf(CompanyMinimum{"", 500, 300}, ""), 300);
}

TEST(InvestPlans, ValuesFollowTheFieldsAndRefuseWhatIsNotChosen) {
  InvestPlanInput add;
  add.fundAccount = "800100000001";
  add.customerNumber = "1001";
  add.fundCode = "000123";
  add.registrarNo = 2;
  add.feeType = 0;
  add.amount = "500";
  add.periodKind = 1;
  add.endDate = {2029, 12, 17};
  const auto values = InvestPlanValues(add);
  // ASSERT stops the test here, since reading an empty optional below would be undefined.
  ASSERT_TRUE(values);
  const std::vector<std::string> expected = {"0", "", "39", "1001", "800100000001", "000123", "2", "0",
                                             "500.00", "1", "2029-12-17", "", "", "3", "3"};
  EXPECT_EQ(*values, expected);

  InvestPlanInput change = add;
  change.adding = false;
  change.agreementCode = "P0001";
  change.nextDate = {2027, 1, 5};
  const auto changed = InvestPlanValues(change);
  ASSERT_TRUE(changed);
  EXPECT_EQ((*changed)[0], "1");
  EXPECT_EQ((*changed)[1], "P0001");
  // The period kind is still 1 from the copied input; this position carries it plus one.
  EXPECT_EQ((*changed)[11], "2");
  EXPECT_EQ((*changed)[12], "2027-01-05");

  // The unary plus turns each lambda into a plain function pointer, giving the braced list the one
  // element type it needs.
  for (auto spoil : {+[](InvestPlanInput& i) { i.feeType = -1; }, +[](InvestPlanInput& i) { i.periodKind = -1; },
                     +[](InvestPlanInput& i) { i.fundAccount.clear(); }, +[](InvestPlanInput& i) { i.amount = "5|0"; },
                     +[](InvestPlanInput& i) { i.amount = "0"; }}) {
    // A new copy of the valid input each time leaves exactly one reason for the refusal.
    InvestPlanInput bad = add;
    spoil(bad);
    EXPECT_FALSE(InvestPlanValues(bad));
  }
}

}  // namespace
}  // namespace trade
