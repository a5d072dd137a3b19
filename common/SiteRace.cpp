/*
 * Chooses the servers that take part in a race and judges the race. The group functions copy
 * records out of the given lists, and RaceJudge::Poll carries the best score and its index from
 * one call to the next.
 */
#include "common/SiteRace.h"

#include <algorithm>

std::vector<TradeEntryRecord> FirstRaceGroup(const BranchRecord& branch,
                                             std::span<const TradeEntryRecord> tradeEntries,
                                             std::span<const TradeEntryRecord> vipEntries, bool vip) {
  std::vector<TradeEntryRecord> group;
  for (int32_t index : branch.tradeEntry) {
    // A -1 slot can stand between used ones, so it is skipped and does not end the loop.
    if (index < 0 || static_cast<size_t>(index) >= tradeEntries.size()) continue;
    if (group.size() == kMaxRaceSessions) return group;
    group.push_back(tradeEntries[static_cast<size_t>(index)]);
  }
  if (!vip) return group;
  for (const TradeEntryRecord& entry : vipEntries) {
    if (group.size() == kMaxRaceSessions) break;
    group.push_back(entry);
  }
  return group;
}

std::vector<TradeEntryRecord> TokenRaceGroup(std::span<const TradeEntryRecord> tokenEntries) {
  return {tokenEntries.begin(), tokenEntries.begin() + static_cast<ptrdiff_t>(
                                                           std::min(tokenEntries.size(), kMaxRaceSessions))};
}

std::vector<TradeEntryRecord> PublicRaceGroup(std::span<const TradeEntryRecord> tradeEntries) {
  std::vector<TradeEntryRecord> group;
  std::copy_if(tradeEntries.begin(), tradeEntries.end(), std::back_inserter(group),
               [](const TradeEntryRecord& entry) { return entry.flag == 0; });
  return group;
}

bool RaceJudge::Poll(std::span<const RaceEntrant> entrants, uint32_t nowTick) {
  bool allFinished = true;
  for (size_t i = 0; i < entrants.size(); ++i) {
    // A lower score wins, and on a tie the earlier one stays. The winner is kept as an index, so
    // entrants must keep their order from call to call.
    if (entrants[i].score < best_) {
      best_ = entrants[i].score;
      winner_ = static_cast<int>(i);
    }
    allFinished = allFinished && entrants[i].finished;
  }
  // Unsigned subtraction stays right when the tick count wraps: start 0xFFFFFFF0 and now 0x10 give
  // 32.
  const uint32_t elapsed = nowTick - start_;
  return elapsed >= best_ || allFinished || elapsed >= kGroupRaceLimitMs;
}
