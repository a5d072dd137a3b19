/*
 * Checks how the race's site groups are put together and how the judge picks a winner. Entries
 * builds numbered site lists, so a name tells which list and index a group member came from. The
 * judge is polled with hand-set ticks and scores, so no session or clock takes part.
 */
#include "common/SiteRace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::vector<TradeEntryRecord> Entries(const std::string& prefix, int count, int hiddenEvery = 0) {
  std::vector<TradeEntryRecord> entries(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::string name = prefix + std::to_string(i);
    std::memcpy(entries[static_cast<size_t>(i)].name, name.c_str(), name.size() + 1);
    entries[static_cast<size_t>(i)].flag = hiddenEvery > 0 && i % hiddenEvery == 0;
  }
  return entries;
}

TEST(SiteRace, TheFirstGroupTakesPrioritySitesThenVipSitesUpToTwenty) {
  const auto trade = Entries("t", 20);
  const auto vip = Entries("v", 10);
  BranchRecord branch{};
  for (int slot = 0; slot < 20; ++slot) branch.tradeEntry[slot] = slot < 15 ? slot : -1;
  branch.tradeEntry[3] = 99;  // outside the list: skipped
  // Slot 3 is skipped without leaving a gap, so 14 priority sites remain: t4 moves up to index 3,
  // and v0 to v5 fill 14 to 19.
  auto group = FirstRaceGroup(branch, trade, vip, true);
  ASSERT_EQ(group.size(), 20u);
  EXPECT_STREQ(group[3].name, "t4");
  EXPECT_STREQ(group[14].name, "v0");
  EXPECT_STREQ(group[19].name, "v5");
  EXPECT_EQ(FirstRaceGroup(branch, trade, vip, false).size(), 14u);

  for (int32_t& slot : branch.tradeEntry) slot = -1;
  EXPECT_TRUE(FirstRaceGroup(branch, trade, vip, false).empty());
  EXPECT_EQ(TokenRaceGroup(Entries("k", 25)).size(), 20u);
  const auto visible = PublicRaceGroup(Entries("p", 6, 3));  // 0 and 3 hidden
  ASSERT_EQ(visible.size(), 4u);
  EXPECT_STREQ(visible[2].name, "p4");
}

TEST(SiteRace, TheJudgeKeepsTheSmallestScore) {
  RaceJudge judge;
  judge.NewAttempt();
  judge.Start(1000);
  std::vector<RaceEntrant> entrants(3);
  EXPECT_FALSE(judge.Poll(entrants, 1001));
  EXPECT_EQ(judge.Winner(), -1);
  entrants[0] = {80, true};
  EXPECT_FALSE(judge.Poll(entrants, 1010));
  EXPECT_EQ(judge.Winner(), 0);
  // A later but better answer still wins while the race runs.
  entrants[2] = {40, true};
  // Only 20 ms have passed, less than the new best of 40, so a better answer could still come.
  EXPECT_FALSE(judge.Poll(entrants, 1020));
  EXPECT_EQ(judge.Winner(), 2);
  EXPECT_TRUE(judge.Poll(entrants, 1040));  // elapsed reached the best score

  // Every session failed: over at once, without a winner.
  judge.NewAttempt();
  // Start keeps the best score; it is NewAttempt that clears the 40 left by the race above.
  judge.Start(5000);
  const std::vector<RaceEntrant> failed = {{0xFFFFFFFF, true}, {0xFFFFFFFF, true}};
  EXPECT_TRUE(judge.Poll(failed, 5001));
  EXPECT_EQ(judge.Winner(), -1);
  // Nobody answers: the group's time limit.
  judge.Start(0);
  // No entrant finishes and the best score is still 0xFFFFFFFF, so only the time limit can end
  // this race.
  const std::vector<RaceEntrant> silent(2);
  EXPECT_FALSE(judge.Poll(silent, kGroupRaceLimitMs - 1));
  EXPECT_TRUE(judge.Poll(silent, kGroupRaceLimitMs));
}

}  // namespace
