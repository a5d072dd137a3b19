/*
 * Opens one session per site and feeds their scores to the judge until one wins or the race is
 * over. The caller runs Start, then Poll until it returns true, then TakeWinner, and ReleaseWinner
 * if the session is to live on. A session's index in the list is also its id and its place among
 * the judge's entrants, so the list keeps its order throughout.
 */
#include "client/login/LoginRace.h"

namespace {

// The client's proxy types as stored by its proxy page.
constexpr int kProxySocks4 = 1;
constexpr int kProxySocks5 = 2;
constexpr int kProxyHttp = 3;

// Type 1 gives None, like an unknown type; Start redirects the connection for it.
ProxyMode SessionProxyMode(int type) {
  switch (type) {
    case kProxySocks5: return ProxyMode::Socks5;
    case kProxyHttp: return ProxyMode::Http;
    default: return ProxyMode::None;
  }
}

}  // namespace

void LoginRace::NewAttempt() {
  winner_ = nullptr;
  sessions_.clear();
  judge_.NewAttempt();
}

bool LoginRace::Start(RaceMode mode, std::span<const TradeEntryRecord> sites, uint32_t nowTick) {
  for (const auto& session : sessions_) session->Close();
  sessions_.clear();
  winner_ = nullptr;
  mode_ = mode;
  startTick_ = nowTick;
  judge_.Start(nowTick);
  // Set before any session joins, because the sessions hold a pointer to this state.
  sessionRace_ = {mode, nowTick, -1};
  bool opened = false;
  for (const TradeEntryRecord& site : sites) {
    auto session = std::make_unique<JY::CPkgSession>(JY::PkgVariant::TradingClient);
    const std::string host = EntryHost(site);
    session->JoinRace(&sessionRace_);
    session->SetSessionId(static_cast<int>(sessions_.size()));
    session->SetSite(EntryName(site), host, site.port);
    session->SetSiteState(2);
    session->SetProxy(SessionProxyMode(proxy_.type), proxy_.ip, proxy_.port, proxy_.socksCheck5 != 0, proxy_.user,
                      proxy_.password);
    const bool toProxy = proxy_.type == kProxySocks4;
    // Open stands left of the ||, so it runs for every site even after one has opened. Sessions
    // that failed are kept too, which keeps index and id equal.
    opened = session->Open(owner_, toProxy ? proxy_.ip : host, toProxy ? proxy_.port : site.port) == 1 || opened;
    sessions_.push_back(std::move(session));
  }
  return opened;
}

bool LoginRace::Poll(uint32_t nowTick) {
  // A manual race ends at once without a session. The unsigned tick difference stays right when
  // the counter wraps: from 0xFFFFFF00 to 0x100 is 512 ms.
  if (mode_ == kRaceManual) {
    const JY::CPkgSession* session = sessions_.empty() ? nullptr : sessions_.front().get();
    return session == nullptr || session->Answered() || session->IsEnded() ||
           nowTick - startTick_ >= kManualRaceLimitMs;
  }
  std::vector<RaceEntrant> entrants;
  entrants.reserve(sessions_.size());
  for (const auto& session : sessions_) {
    entrants.push_back({session->GetScore(), session->IsEnded() || session->Answered()});
  }
  return judge_.Poll(entrants, nowTick);
}

JY::CPkgSession* LoginRace::TakeWinner() {
  int winner = judge_.Winner();
  // The judge isn't polled in a manual race, so its winner is replaced: the session wins only if
  // it answered, not if it ended or timed out.
  if (mode_ == kRaceManual) {
    winner = !sessions_.empty() && sessions_.front()->Answered() ? 0 : -1;
  }
  for (size_t i = 0; i < sessions_.size(); ++i) {
    if (static_cast<int>(i) != winner) sessions_[i]->Close();
  }
  winner_ = winner >= 0 ? sessions_[static_cast<size_t>(winner)].get() : nullptr;
  return winner_;
}

std::unique_ptr<JY::CPkgSession> LoginRace::ReleaseWinner() {
  for (auto& session : sessions_) {
    if (session.get() != winner_ || winner_ == nullptr) continue;
    // The session outlives this object's race state and must not keep pointing at it. The emptied
    // slot makes a second call return null.
    session->JoinRace(nullptr);
    return std::move(session);
  }
  return nullptr;
}
