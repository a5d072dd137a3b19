// The race of the trade sites: the groups of sites the login opens at once
// and the rule that keeps the best of them.
//
// Groups: a branch's priority sites followed, for a VIP customer, by the
// VIP sites, at most 20 in all; then, when none of those answered, the
// public sites (visible entries). The token sites make a group of their own.
// Each site's session measures the gateway; its race score is the time of
// its answer plus the gateway's figure. The smallest score wins; the race
// ends when the time since its start reaches the best score, when every
// session has finished, or after the group's time limit.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/ServerList.h"

inline constexpr size_t kMaxRaceSessions = 20;
inline constexpr uint32_t kGroupRaceLimitMs = 30000;

// What both logins show when no site of the race answered.
inline constexpr char kRaceFailedText[] =
    "连接交易服务器失败!\r\n可能原因是：\r\n1、交易软件被防火墙屏蔽。请检查防火墙设置。\r\n"
    "2、所用网络不能连接交易服务器的地址或端口。请向网管了解。\r\n3、所用网络使用了代理服务器。请向网管了解。";

// Race modes, shared with the package sessions (JY::PkgRaceState).
enum RaceMode : int { kRaceManual = 1, kRaceFirstGroup = 2, kRacePublic = 3 };

// The first group: the branch's priority entries in slot order (indices
// outside the trade list are skipped), then for a VIP customer the VIP
// entries, at most 20.
std::vector<TradeEntryRecord> FirstRaceGroup(const BranchRecord& branch,
                                             std::span<const TradeEntryRecord> tradeEntries,
                                             std::span<const TradeEntryRecord> vipEntries, bool vip);
// The token entries, at most 20.
std::vector<TradeEntryRecord> TokenRaceGroup(std::span<const TradeEntryRecord> tokenEntries);
// Every visible entry (hidden flag 0), in list order.
std::vector<TradeEntryRecord> PublicRaceGroup(std::span<const TradeEntryRecord> tradeEntries);

// What the judge sees of one session at a poll.
struct RaceEntrant {
  uint32_t score = 0xFFFFFFFF;
  bool finished = false;  // ended, or answered the measurement
};

class RaceJudge {
 public:
  // A new group race: no winner, best score kept across the groups of one
  // attempt (reset by NewAttempt).
  void NewAttempt() { best_ = 0xFFFFFFFF; }
  void Start(uint32_t nowTick) {
    start_ = nowTick;
    winner_ = -1;
  }
  // One poll over the sessions; true when the race is over.
  bool Poll(std::span<const RaceEntrant> entrants, uint32_t nowTick);
  int Winner() const { return winner_; }
  uint32_t BestScore() const { return best_; }

 private:
  uint32_t best_ = 0xFFFFFFFF;
  uint32_t start_ = 0;
  int winner_ = -1;
};
