// The sessions of one login attempt's race: one package session a site of
// the group, opened at once; polled by the login's 1 ms timer until the
// judge ends the race; then the losers are closed and the winner is handed
// on as the trade session. A site chosen by hand races alone, and with a
// time limit of its own: a gateway that never answers does not hold the
// login for ever.
//
// The sessions of an earlier attempt are deleted when the next begins;
// notices they posted before are recognised as stale by the state they ask
// about (the winner of this attempt must exist and have the gateway's key).
//
// Every session goes through the client's proxy: type 2 SOCKS5, type 3 HTTP
// CONNECT. The client's socket has no SOCKS4 negotiation: with type 1 the
// session connects to the proxy's host and port without any handshake.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "common/SiteRace.h"
#include "client/shell/ClientSettings.h"
#include "common/PkgSession.h"
#include "platform/qt/WindowMessages.h"

inline constexpr uint32_t kManualRaceLimitMs = 30000;

class LoginRace {
 public:
  explicit LoginRace(platform::HWND owner) : owner_(owner) {}

  // The proxy settings for the sessions opened from now on.
  void SetProxy(const shell::ProxySettings& proxy) { proxy_ = proxy; }

  // Deletes the sessions of the previous attempt; the best score starts again.
  void NewAttempt();
  // Opens a session for every site, in order (session id = index); sets the
  // package sessions' race mode and start time. False when none opened.
  bool Start(RaceMode mode, std::span<const TradeEntryRecord> sites, uint32_t nowTick);
  // One poll; true when the race is over (winner or not).
  bool Poll(uint32_t nowTick);
  // After the race: closes every other session and returns the winner, or
  // null (all closed).
  JY::CPkgSession* TakeWinner();
  // The winner of this attempt, once taken.
  JY::CPkgSession* Winner() const { return winner_; }
  // Hands the winner over, to outlive the race as the trade session.
  std::unique_ptr<JY::CPkgSession> ReleaseWinner();
  RaceMode Mode() const { return mode_; }
  size_t SessionCount() const { return sessions_.size(); }
  // The race state its sessions share.
  const JY::PkgRaceState& SessionRace() const { return sessionRace_; }

 private:
  platform::HWND owner_;
  shell::ProxySettings proxy_;
  RaceMode mode_ = kRaceFirstGroup;
  uint32_t startTick_ = 0;
  RaceJudge judge_;
  // Declared before the sessions, which point at it.
  JY::PkgRaceState sessionRace_;
  std::vector<std::unique_ptr<JY::CPkgSession>> sessions_;
  JY::CPkgSession* winner_ = nullptr;
};
