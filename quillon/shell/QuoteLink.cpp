/*
 * Keeps one quote link alive across several sites and passes what it delivers to the owner.
 * Session messages enter through WindowProc, and OnSessionEvent either forwards bodies and state
 * to the owner or hands closes to OnSessionClosed, which picks between reconnecting the same site
 * and racing the others. Every connect goes through ConnectSite, which leaves no session current
 * until one claims that place through SetCurrentSession. OnTimerTail supplies the ticks that age
 * the link, run down a waiting reconnect and detect inactivity, so it must be called regularly.
 */
#include "quillon/shell/QuoteLink.h"

#include <algorithm>
#include <random>

#include "common/SessionEvents.h"
#include "platform/Trace.h"
#include "quillon/market/settings/ProxySrvRegKey.h"

namespace shell {

namespace {

constexpr char kConnecting[] = "正在连接";
constexpr char kOnline[] = "在线";
constexpr char kOffline[] = "离线";
constexpr char kAllSitesFailed[] = "连接主站失败！";
constexpr int kInfoRetryMs = 30000;
constexpr int kInfoFailureLimit = 30;

}  // namespace

CQuoteLink::CQuoteLink(QuoteLinkOwner& owner, QuoteLinkSettings settings, std::unique_ptr<QuoteSiteSource> sites,
                       SessionOpener open)
    : owner_(owner), settings_(std::move(settings)), sites_(std::move(sites)), open_(std::move(open)) {
  // The parameters have been moved from by now, so the body works on the members.
  if (!sites_) sites_ = std::make_unique<CRegistrySiteSource>(settings_.vip);
  QuoteSiteList list;
  // Sessions are made in list order, so a site's position is also its index in m_Sessions.
  if (sites_->Read(list))
    for (size_t i = 0; i < list.sites.size(); ++i) AddSiteSession(static_cast<int>(i));
  m_InfoSession.SetLoginSettings(settings_.infoLogin);
  m_InfoSession.SetAccountSource(ReadTradingClientAccount);
  // An empty list would make the modulo below divide by zero.
  if (!settings_.infoServers.empty()) {
    std::random_device seed;
    m_nInfoServer = static_cast<int>(seed() % settings_.infoServers.size());
  }
}

// The session is appended, so site must equal the session count before the call; otherwise the
// index it is given and its place in m_Sessions differ.
void CQuoteLink::AddSiteSession(int site) {
  auto session = std::make_unique<CSession>();
  session->SetSessionIndex(site);
  session->SetRace(this);
  const uint8_t flags = settings_.loginFlags;
  session->SetLoginFlagsSource([flags] { return flags; });
  m_Sessions.push_back(std::move(session));
}

CQuoteLink::~CQuoteLink() {
  // Set before the sessions go, so that an event arriving during their destruction is dropped by
  // OnSessionEvent and starts no reconnect.
  m_bClosing = true;
  m_Sessions.clear();
}

bool CQuoteLink::IsConnected() const {
  return m_nCurSession >= 0 && m_nCurSession < GetSessionCount() && m_Sessions[m_nCurSession]->IsConnected();
}

bool CQuoteLink::IsAnySessionConnected() {
  return std::any_of(m_Sessions.begin(), m_Sessions.end(), [](const auto& s) { return s->IsConnected(); });
}

int CQuoteLink::SendPacket(const void* body, int length) {
  // There is no current session between ConnectSite and the next SetCurrentSession, so a packet
  // sent then returns 0.
  if (m_nCurSession < 0 || m_nCurSession >= GetSessionCount()) return 0;
  return m_Sessions[m_nCurSession]->SendPacket(body, length);
}

void CQuoteLink::SetResync(bool on) {
  if (m_nCurSession >= 0 && m_nCurSession < GetSessionCount()) m_Sessions[m_nCurSession]->SetResync(on);
}

namespace {

// The site at the position, an empty one outside the list.
QuoteSite SiteAt(const QuoteSiteList& list, int site) {
  return site >= 0 && static_cast<size_t>(site) < list.sites.size() ? list.sites[static_cast<size_t>(site)]
                                                                    : QuoteSite{};
}

}  // namespace

std::string CQuoteLink::SiteName(int site) {
  QuoteSiteList list;
  return sites_->Read(list) ? SiteAt(list, site).name : std::string();
}

// True means the list was read, not that a connection came up.
bool CQuoteLink::ReconnectCurrentSite() {
  QuoteSiteList list;
  if (!sites_->Read(list)) return false;
  int site = sites_->GetCurrent();
  if (site < 0 || static_cast<size_t>(site) >= list.sites.size()) site = 0;
  // RaceOtherSites compares a failed site with this address, so it is set before ConnectSite,
  // which may report a failure before it returns.
  m_strCurHost = SiteAt(list, site).host;
  m_nCurPort = SiteAt(list, site).port;
  // While this is set, OnSessionClosed only counts failures; clearing it lets a failure of this
  // site start a new race.
  m_bRacing = 0;
  m_nReturnSessionCount = 0;
  ConnectSite(site);
  return true;
}

void CQuoteLink::OnConnect() {
  m_bUserDisconnected = 0;
  m_bAskNotices = 1;
  m_nIdle = 0;
  ReconnectCurrentSite();
}

void CQuoteLink::OnSelectSite(int site) {
  // Must come before the next line, because CloseSession raises m_bUserDisconnected, which would
  // keep a failed connect from racing.
  CloseSession();
  m_bUserDisconnected = 0;
  m_bAskNotices = 1;
  QuoteSiteList list;
  if (!sites_->Read(list)) return;
  m_strCurHost = SiteAt(list, site).host;
  m_nCurPort = SiteAt(list, site).port;
  ConnectSite(site);
  // The link goes to the chosen site whether or not it is remembered; one
  // the store did not take is chosen again at the next start.
  if (!sites_->SetCurrent(site)) platform::Trace("quote link: site %d was not remembered as the current one", site);
}

void CQuoteLink::CloseSession() {
  // Raised before the close, so that the close event ends in RaceOtherSites as offline instead of
  // opening other sites.
  m_bUserDisconnected = 1;
  m_nReconnectWait = 0;
  m_nReturnSessionCount = 0;
  m_bRacing = 0;
  if (m_nCurSession < 0 || m_nCurSession >= GetSessionCount()) return;
  // The session reports this close at once, while the flag is up.
  m_bClosingLink = true;
  m_Sessions[m_nCurSession]->Close();
  m_bClosingLink = false;
}

int CQuoteLink::OpenSession(int site, const QuoteSite& to) {
  if (IsConnected()) return 1;
  CSession& session = *m_Sessions[static_cast<size_t>(site)];
  if (open_) return open_(session, to);
  ChosenProxy proxy;
  // Read for each open, so a changed proxy choice applies from the next connect.
  ReadChosenProxy(proxy);
  session.SetProxy(proxy.mode, proxy.host, proxy.port, proxy.userVerify ? 1 : 0, proxy.userName, proxy.password);
  return session.Open(GetHandle(), to.host, to.port, to.user, to.password);
}

void CQuoteLink::ConnectSite(int site) {
  m_nCurSession = -1;
  // Cancels both pending reconnects, the tick countdown and the timer, so neither interrupts the
  // attempt that starts here.
  m_nReconnectWait = 0;
  KillTimer(kReconnectTimer);
  QuoteSiteList list;
  if (!sites_->Read(list)) return;
  if (site < 0 || site >= GetSessionCount()) return;
  const QuoteSite to = SiteAt(list, site);
  owner_.OnLinkState(std::string(kConnecting) + ":" + to.name);
  m_nConnectingSite = site;
  platform::Trace("name = %s  IP = %s", to.name.c_str(), to.host.c_str());
  if (!OpenSession(site, to)) {
    // An immediate failure takes the same path as a later one, with the site as lParam.
    platform::SendMessage(GetHandle(), WM_SESSION_NOTIFY, EV_ON_CLOSEREMOTE, site);
  }
}

void CQuoteLink::RaceOtherSites(int failedSite) {
  if (IsAnySessionConnected()) return;
  QuoteSiteList list;
  if (!sites_->Read(list)) return;
  owner_.OnLinkState(kOffline);
  if (m_bUserDisconnected) {
    KillTimer(kReconnectTimer);
    return;
  }
  // Only the failure of the current site starts a race; a racer's own
  // failure does not.
  const QuoteSite failed = SiteAt(list, failedSite);
  if (failed.host != m_strCurHost || failed.port != m_nCurPort) return;
  // Set before the sites are opened, so a racer that fails at once is counted rather than handled
  // as a first failure.
  m_bRacing = 1;
  std::vector<int> order(m_Sessions.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::shuffle(order.begin(), order.end(), std::mt19937(std::random_device{}()));
  for (int site : order) {
    if (site != failedSite) ConnectSite(site);
  }
}

void CQuoteLink::ConnectInfoServer(const InfoServerRecord& server) {
  m_InfoSession.Open(GetHandle(), server.host, server.port, "", "");
}

void CQuoteLink::ConnectAtStart() {
  QuoteSiteList list;
  if (sites_->Read(list) && list.autoConnect) OnConnect();
  if (settings_.infoServers.empty()) return;
  ConnectInfoServer(settings_.infoServers[static_cast<size_t>(m_nInfoServer)]);
}

void CQuoteLink::ApplyReconnectOptions() {
  QuoteSiteList list;
  if (!sites_->Read(list)) return;
  if (list.autoReconnect) {
    // Minutes to milliseconds: 5 gives 300000.
    SetTimer(kReconnectTimer, list.reconnectMinutes * 60000);
  } else {
    KillTimer(kReconnectTimer);
  }
}

platform::LRESULT CQuoteLink::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message != WM_SESSION_NOTIFY) return MessageWindow::WindowProc(message, wParam, lParam);
  // The meaning of lParam depends on the code: a result for a connect, a progress pointer for
  // receive events, the site for quote closes.
  OnSessionEvent(static_cast<uint32_t>(wParam), lParam);
  return 0;
}

void CQuoteLink::OnSessionEvent(uint32_t code, platform::LPARAM lParam) {
  if (m_bClosing) return;
  switch (code) {
    case EV_ON_CONNECT:
      m_nIdle = 0;
      // Only 0 counts as online; another value has merely reset the idle count.
      if (lParam != 0) return;
      m_nLinkAge = 0;
      owner_.OnLinkState(std::string(kOnline) + ":" + SiteName(m_nCurSession));
      owner_.OnLinkOnline();
      return;
    case EV_ON_RECEIVING:
      m_nIdle = 0;
      ReportProgress(lParam);
      return;
    case EV_ON_RECEIVE:
      // Cleared by a whole body, not by the connect, so a site that accepts and closes without
      // delivering uses up its single retry.
      m_nRetry = 0;
      m_nIdle = 0;
      if (m_nCurSession < 0 || m_nCurSession >= GetSessionCount()) return;
      ReportProgress(lParam);
      owner_.OnLinkBody(m_Sessions[m_nCurSession]->GetBody(),
                        static_cast<size_t>(m_Sessions[m_nCurSession]->GetBodyLength()));
      return;
    case EV_ON_INFO_RECEIVE:
      m_nInfoFailures = 0;
      owner_.OnLinkBody(m_InfoSession.GetBody(), static_cast<size_t>(m_InfoSession.GetBodyLength()));
      return;
    case EV_ON_CLOSE:
    case EV_ON_CLOSEREMOTE:
      OnSessionClosed(code, static_cast<int>(lParam));
      return;
    case EV_ON_INFO_CLOSE:
    case EV_ON_INFO_CLOSEREMOTE:
      // Failures 1 to 29 in a row each schedule a retry; the 30th schedules none. A received body
      // restarts the count.
      if (++m_nInfoFailures < kInfoFailureLimit) SetTimer(kInfoRetryTimer, kInfoRetryMs);
      return;
    default:
      return;
  }
}

void CQuoteLink::ReportProgress(platform::LPARAM lParam) {
  const auto* progress = reinterpret_cast<const SessionProgress*>(lParam);
  // An empty frame carries its counters, not a length.
  if (progress && progress->total != 0) owner_.OnLinkProgress(progress->total, progress->received);
}

void CQuoteLink::OnSessionClosed(uint32_t code, int site) {
  // A failed racer does not make the owner discard its state while the current link is up.
  if (!IsConnected()) owner_.OnLinkLost();
  // The current link closed by its own session (a bad frame length, bytes
  // that are no frame) is lost as surely as one its peer closed, and comes
  // back the same way; only the link's own closes (the user's, the
  // inactivity rule's) and failed connects take the road of a local close.
  const bool dropped = code == EV_ON_CLOSEREMOTE && site == m_nCurSession && !m_bClosingLink;
  if (dropped && site >= 0 && site < GetSessionCount()) m_Sessions[site]->SetSessionStatus(CSession::s_closed);
  if (code == EV_ON_CLOSE || dropped) {
    // The first close retries the same site; another one before any body arrives goes to the race.
    if (m_nRetry < 1) {
      ReconnectAfterPeerClose();
      return;
    }
    RaceOtherSites(site);
    return;
  }
  if (site >= 0 && site < GetSessionCount()) m_Sessions[site]->SetSessionStatus(CSession::s_closed);
  if (!m_bRacing) {
    RaceOtherSites(site);
    return;
  }
  ++m_nReturnSessionCount;
  platform::Trace("[EV_ON_CLOSEREMOTE]m_nReturnSessionCount = %d , totalcount = %d", m_nReturnSessionCount,
                  GetSessionCount());
  // The site whose failure began the race is not counted: with three sites, the second failed
  // racer gives 2 == 3 - 1.
  if (m_nReturnSessionCount == GetSessionCount() - 1) owner_.OnLinkState(kAllSitesFailed);
}

void CQuoteLink::ReconnectAfterPeerClose() {
  if (m_nLinkAge >= kYoungLinkTicks) {
    m_nYoungCloses = 0;
    if (ReconnectCurrentSite()) ++m_nRetry;
    return;
  }
  QuoteSiteList list;
  if (!sites_->Read(list)) return;
  // Young closes in a row wait 1, 2, 4, 8, 16, 32 ticks, then 64 cut to 60. Capping the shift at 6
  // keeps it from overflowing as the count grows.
  m_nReconnectWait = std::min(1 << std::min(m_nYoungCloses, 6), kLongestReconnectWait);
  ++m_nYoungCloses;
  ++m_nRetry;
  // Nothing is opened here; OnTimerTail counts the wait down and reconnects.
  owner_.OnLinkState(kOffline);
}

void CQuoteLink::OnTimer(uint32_t id) {
  if (id == kReconnectTimer) {
    QuoteSiteList list;
    if (!sites_->Read(list)) return;
    if (!list.autoReconnect) {
      KillTimer(kReconnectTimer);
      return;
    }
    ReconnectCurrentSite();
    return;
  }
  if (id == kInfoRetryTimer) {
    // Makes the timer fire once per failure; the next failed connection sets it again.
    KillTimer(kInfoRetryTimer);
    if (!settings_.infoServers.empty()) {
      // Moves to the next server and wraps: with three, position 2 is followed by 0.
      m_nInfoServer = (m_nInfoServer + 1) % static_cast<int>(settings_.infoServers.size());
      ConnectInfoServer(settings_.infoServers[static_cast<size_t>(m_nInfoServer)]);
    }
  }
  OnTimerTail(id);
}

void CQuoteLink::OnTimerTail(uint32_t id) {
  if (m_nLinkAge < kYoungLinkTicks) ++m_nLinkAge;
  // Zero means no wait is pending, so the countdown fires once, on the tick that takes it from 1
  // to 0.
  if (m_nReconnectWait > 0 && --m_nReconnectWait == 0) ReconnectCurrentSite();
  // Acts on the 51st tick without a reset, since the count must exceed 50.
  if (++m_nIdle > kIdleLimit) {
    if (IsConnected()) {
      CloseSession();
      // Leaves six ticks, 46 to 51, before the branch below may reconnect.
      m_nIdle = 45;
    } else {
      QuoteSiteList list;
      if (!sites_->Read(list)) return;
      if (list.autoReconnect) {
        // Spaces the attempts: from 20, the limit is passed again 31 ticks later.
        m_nIdle = 20;
        // An automatic reconnect does not ask for notices; OnConnect and OnSelectSite turn that on
        // again.
        m_bAskNotices = 0;
        ReconnectCurrentSite();
      }
    }
  }
  owner_.OnViewTimers(id);
}

}  // namespace shell
