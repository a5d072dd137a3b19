// The main frame's link to the quote sites and the information server: one
// quote session per site of the site list, the choice of the current
// session (the first to connect), the race of all other sites when the
// current one fails, reconnection after a peer close, a dropped link or
// inactivity, and the
// rotation of the information servers. Sessions report here with
// WM_SESSION_NOTIFY; what a session delivers goes on to the owner.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/MessageWindow.h"
#include "quillon/market/link/InfoSession.h"
#include "quillon/market/link/Session.h"
#include "quillon/shell/QuoteRequestSink.h"
#include "quillon/shell/QuoteSites.h"
#include "quillon/shell/StartupSettings.h"

namespace shell {

// What the link tells the main frame.
class QuoteLinkOwner {
 public:
  // A whole body of the current quote session or the information session.
  virtual void OnLinkBody(const uint8_t* body, size_t length) = 0;
  // The connection pane's text: "正在连接:site", "在线:site", "离线",
  // "连接主站失败！".
  virtual void OnLinkState(const std::string& text) = 0;
  // A quote session became current and connected.
  virtual void OnLinkOnline() = 0;
  // A quote session closed and no live link remains: what was learnt from
  // the old link (the slots of packed quotes) no longer holds.
  virtual void OnLinkLost() = 0;
  // The common tail of the frame's timers: each open view's timer tick.
  virtual void OnViewTimers(uint32_t id) = 0;
  // A body of the current quote session is being received: bytes held of
  // the announced length.
  virtual void OnLinkProgress(int32_t total, int32_t received) = 0;

 protected:
  ~QuoteLinkOwner() = default;
};

// The settings a link is made with: the VIP flag (which site list), the
// quote login's flags, the information servers and login.
struct QuoteLinkSettings {
  bool vip = false;
  uint8_t loginFlags = 0;
  std::vector<InfoServerRecord> infoServers;
  InfoLoginSettings infoLogin;
};

class CQuoteLink : public platform::MessageWindow, public CSessionRace, public QuoteRequestSink {
 public:
  static constexpr uint32_t kReconnectTimer = 1222;
  static constexpr uint32_t kInfoRetryTimer = 20004;
  static constexpr int kIdleLimit = 50;
  // A link closed by its peer within this many ticks of the frame's
  // one-second timer died young: the site takes logins but does not keep
  // the link. The reconnect after it waits 1, 2, 4 ... ticks, at most
  // kLongestReconnectWait, so such a site is not flooded with logins; a
  // link that lived longer is reconnected at once and the wait starts over.
  static constexpr int kYoungLinkTicks = 30;
  static constexpr int kLongestReconnectWait = 60;

  // Opens a quote session to a site: non-zero while the connection is
  // under way, 0 when it failed at once.
  using SessionOpener = std::function<int(CSession& session, const QuoteSite& site)>;

  // Without a source the link reads the registry's site list of the VIP
  // flag; without an opener the sessions connect through the proxy of the
  // proxy list.
  CQuoteLink(QuoteLinkOwner& owner, QuoteLinkSettings settings, std::unique_ptr<QuoteSiteSource> sites = nullptr,
             SessionOpener open = {});
  ~CQuoteLink() override;

  // CSessionRace.
  bool IsAnySessionConnected() override;
  void SetCurrentSession(int sessionIndex) override { m_nCurSession = sessionIndex; }

  // QuoteRequestSink.
  bool IsConnected() const override;
  bool HasCurrentSession() const override { return m_nCurSession >= 0 && m_nCurSession < GetSessionCount(); }
  int SendPacket(const void* body, int length) override;
  void SetResync(bool on) override;
  bool AskNotices() const override { return m_bAskNotices != 0; }

  int GetCurSession() const { return m_nCurSession; }
  bool IsVip() const { return settings_.vip; }
  // A session for a site added to the list, so it can be connected.
  void AddSiteSession(int site);
  int GetSessionCount() const { return static_cast<int>(m_Sessions.size()); }

  // Connect chosen by the user or at start-up: the site list's current site.
  void OnConnect();
  // The user chose another site: it becomes the current site and is connected.
  void OnSelectSite(int site);
  // The user disconnects (also the inactivity close).
  void CloseSession();
  void ConnectSite(int site);
  void RaceOtherSites(int failedSite);
  void ConnectInfoServer(const InfoServerRecord& server);
  // Start of the program: the current site when the site list's
  // AutoConnect is set, and the information server at the list position
  // drawn at construction (failures move on through the list).
  void ConnectAtStart();
  // Starts timer 1222 with the site list's interval, or stops it.
  void ApplyReconnectOptions();
  // Session events are ignored from now on.
  void SetClosing() { m_bClosing = true; }

  // The common tail of the frame's timers: the inactivity watch, then the
  // views' ticks.
  void OnTimerTail(uint32_t id);

  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  void OnTimer(uint32_t id) override;
  void OnSessionEvent(uint32_t code, platform::LPARAM lParam);

  int GetIdle() const { return m_nIdle; }
  // Ticks left before the reconnect after a young link's close; 0 when none waits.
  int GetReconnectWait() const { return m_nReconnectWait; }
  bool IsRacing() const { return m_bRacing != 0; }

 private:
  // Reads the current site of the site list into m_strCurHost/m_nCurPort
  // and connects it; false when the list cannot be opened.
  bool ReconnectCurrentSite();
  int OpenSession(int site, const QuoteSite& to);
  void OnSessionClosed(uint32_t code, int site);
  // The peer closed the current link, or its session dropped it: reconnect
  // its site now, or after a wait when the link died young.
  void ReconnectAfterPeerClose();
  // lParam of the receive events: the session's progress pair.
  void ReportProgress(platform::LPARAM lParam);
  std::string SiteName(int site);

  QuoteLinkOwner& owner_;
  QuoteLinkSettings settings_;
  std::unique_ptr<QuoteSiteSource> sites_;
  SessionOpener open_;
  std::vector<std::unique_ptr<CSession>> m_Sessions;
  CInfoSession m_InfoSession;
  int m_nCurSession = -1;
  int m_nReturnSessionCount = 0;
  int m_bRacing = 0;
  int m_bUserDisconnected = 0;
  int m_bAskNotices = 1;
  int m_nRetry = 0;
  int m_nIdle = 0;
  int m_nInfoFailures = 0;
  int m_nInfoServer = 0;
  int m_nConnectingSite = -1;
  int m_nLinkAge = 0;        // ticks since the current link came up, up to kYoungLinkTicks
  int m_nYoungCloses = 0;    // young links closed by the peer in a row
  int m_nReconnectWait = 0;  // ticks until the waiting reconnect
  bool m_bClosing = false;
  bool m_bClosingLink = false;  // CloseSession is closing the current session
  std::string m_strCurHost;
  int m_nCurPort = 0;
};

}  // namespace shell
