/*
 * Finds a working quote site in up to three steps: the manually set site, then the branch's
 * priority sites, then the whole public list. The sessions of a step connect side by side and
 * share choice_, which the first one to deliver a security list fills in. A step ends when its
 * timer fires or, for the first two, as soon as its sessions are all lost; without a winner the
 * next step begins. Losing the chosen session starts again from the first step. Security and limit
 * lists arrive as window messages and go into the tables.
 */
#include "client/quotesite/QuoteSiteConnector.h"

#include <algorithm>

#include "client/shell/AnalysisQuoteSites.h"
#include "common/RegValues.h"
#include "platform/ByteOrder.h"
#include "platform/MessageBox.h"
#include "platform/RegistryKeys.h"

namespace quotesite {

namespace {

// Indexed by Step, so the order must be manual, priority, public.
constexpr uint32_t kTimerIds[] = {CQuoteSiteConnector::kManualTimer, CQuoteSiteConnector::kPriorityTimer,
                                  CQuoteSiteConnector::kPublicTimer};

constexpr char kNoSiteText[] =
    "正在连接行情站点，可能由于网速原因，还未能连上行情服务器!\r\n"
    "委托功能中的买卖盘数据取自行情站点，请确认行情软件能正常连接，或者重新登录交易。";

// A session still connecting, logging in or logged in.
bool IsAlive(const std::unique_ptr<CHqSiteSession>& session) { return session && !session->IsEnded(); }

uint16_t PacketType(const uint8_t* record) { return platform::LoadLE<uint16_t>(record); }

}  // namespace

// Gives an empty account when the registry key cannot be opened; the public and priority sites are
// then tried with empty names.
VisitorAccount ReadVisitorAccount() {
  platform::RegKey key;
  const char* path = shell::IsVipCustomer() ? platform::kVipQuoteSiteKey : platform::kQuoteSiteKey;
  if (key.Open(platform::RegRoot::CurrentUser, path) != platform::kRegSuccess) return {};
  return VisitorAccount{RegKeyGetString(key, "DefaultUserName"), RegKeyGetPassword(key, "DefaultPassword")};
}

CQuoteSiteConnector::CQuoteSiteConnector(QuoteSiteOwner& owner, QuoteSiteSources sources, std::string folder,
                                         int stepMs)
    : owner_(owner), sources_(std::move(sources)), folder_(std::move(folder)), stepMs_(stepMs) {}

CQuoteSiteConnector::~CQuoteSiteConnector() = default;

// Timers and sessions of an earlier round go first, so that neither can act on the new one.
void CQuoteSiteConnector::ConnectQuoteSites() {
  for (int step = 0; step < kStepCount; ++step) StopTimer(static_cast<Step>(step));
  DropSessions();
  if (!ConnectManualQuoteSite()) ConnectPriorityQuoteSites();
}

bool CQuoteSiteConnector::IsConnectingQuoteSite() const {
  return !choice_.session && std::any_of(running_.begin(), running_.end(), [](bool running) { return running; });
}

bool CQuoteSiteConnector::ConnectManualQuoteSite() {
  shell::AnalysisQuoteSites list;
  shell::AnalysisQuoteSite site;
  if (!shell::ReadAnalysisQuoteSite(list, site)) return false;
  // Logs in with the account stored for this site, not with the visitor account the other steps
  // use.
  manual_ = OpenSession(HqSiteTarget{site.name, site.address, site.port, site.userName, site.password}, 0);
  if (!manual_) return false;
  StartTimer(kManual);
  owner_.NotifyOrderPages(WM_QUOTESITE_STATE, 0);
  return true;
}

void CQuoteSiteConnector::ConnectPriorityQuoteSites() {
  choice_ = HqSiteChoice{};
  std::vector<TradeEntryRecord> sites;
  for (int32_t index : sources_.branchQuoteEntries) {
    // Indexes outside the list are skipped: with three entries, 2, 5 and -1 give only the last
    // entry.
    if (index >= 0 && static_cast<size_t>(index) < sources_.quoteEntries.size()) {
      sites.push_back(sources_.quoteEntries[static_cast<size_t>(index)]);
    }
  }
  if (!sites.empty()) {
    priority_ = OpenSessions(sites);
    owner_.NotifyOrderPages(WM_QUOTESITE_STATE, 0);
  }
  // Started even if no session was opened, because its end leads on to the public sites.
  StartTimer(kPriority);
}

void CQuoteSiteConnector::ConnectPublicQuoteSites() {
  // The priority sessions are not dropped here. They share choice_, so one that is still connected
  // can win with a late list.
  choice_ = HqSiteChoice{};
  public_ = OpenSessions(sources_.quoteEntries);
  owner_.NotifyOrderPages(WM_QUOTESITE_STATE, 0);
  StartTimer(kPublic);
}

std::vector<std::unique_ptr<CHqSiteSession>> CQuoteSiteConnector::OpenSessions(
    const std::vector<TradeEntryRecord>& sites) {
  const VisitorAccount visitor = ReadVisitorAccount();
  std::vector<std::unique_ptr<CHqSiteSession>> sessions;
  for (const TradeEntryRecord& site : sites) {
    const HqSiteTarget target{EntryName(site), EntryHost(site), site.port, visitor.userName, visitor.password};
    // The index is the place in the returned vector, not in the site list: if the second of three
    // sites fails to start, the third gets index 1.
    if (auto session = OpenSession(target, static_cast<int>(sessions.size()))) sessions.push_back(std::move(session));
  }
  return sessions;
}

std::unique_ptr<CHqSiteSession> CQuoteSiteConnector::OpenSession(const HqSiteTarget& target, int index) {
  auto session = std::make_unique<CHqSiteSession>(choice_);
  session->SetSessionId(index);
  if (!session->Connect(GetHandle(), target, sources_.proxy)) return nullptr;
  return session;
}

void CQuoteSiteConnector::StartTimer(Step step) {
  running_[step] = true;
  SetTimer(kTimerIds[step], stepMs_);
}

bool CQuoteSiteConnector::StopTimer(Step step) {
  // The result lets OnTimer ignore a tick that arrives after its step was already stopped.
  if (!running_[step]) return false;
  running_[step] = false;
  KillTimer(kTimerIds[step]);
  return true;
}

void CQuoteSiteConnector::OnTimer(uint32_t id) {
  if (id == kManualTimer && StopTimer(kManual)) {
    if (!choice_.session) ConnectPriorityQuoteSites();
  } else if (id == kPriorityTimer && StopTimer(kPriority)) {
    if (!choice_.session) ConnectPublicQuoteSites();
  } else if (id == kPublicTimer && StopTimer(kPublic)) {
    if (!choice_.session) platform::MessageBox(kNoSiteText, "提示");
  }
}

platform::LRESULT CQuoteSiteConnector::WindowProc(uint32_t message, platform::WPARAM wParam,
                                                  platform::LPARAM lParam) {
  const auto* record = reinterpret_cast<const uint8_t*>(lParam);
  switch (message) {
    case WM_HQSITE_LOST:
      if (wParam == static_cast<platform::WPARAM>(-1)) OnSiteLost();
      return 0;
    case WM_QUOTESITE_RECONNECT:
      ConnectQuoteSites();
      return 0;
    case WM_HQ_STOCKLIST:
      // The type is checked again because the record is only a pointer in a message parameter.
      if (wParam == 0 && record && PacketType(record) == TQ_STOCKLIST) OnStockList(record);
      return 0;
    case WM_HQ_LIST:
      if (wParam == 0 && record && PacketType(record) == TQ_LIST) limits_.Apply(record);
      return 0;
    default:
      return MessageWindow::WindowProc(message, wParam, lParam);
  }
}

// The lost session is known by the state of the sessions, never by the
// message's pointer: the session may be gone, and a new one may live at
// its address.
void CQuoteSiteConnector::OnSiteLost() {
  if (choice_.session) {
    if (choice_.session->IsEnded()) ConnectQuoteSites();
    return;
  }
  // Goes on without waiting for the timer once no session of the step is alive. With three
  // priority sessions, losing two changes nothing; losing the third starts the public step. The
  // public step itself has no such shortcut.
  if (running_[kManual] && manual_ && !IsAlive(manual_)) {
    StopTimer(kManual);
    ConnectPriorityQuoteSites();
  } else if (running_[kPriority] && std::none_of(priority_.begin(), priority_.end(), IsAlive)) {
    StopTimer(kPriority);
    ConnectPublicQuoteSites();
  }
}

void CQuoteSiteConnector::OnStockList(const uint8_t* record) {
  if (securities_.ApplyStockList(record, folder_) == CSecurityTable::Update::kUnchanged) {
    owner_.NotifyOrderPages(WM_STOCKLIST_READY, 0);
    return;
  }
  // The boxes are refilled first, so the pages find the new codes when they are told of the
  // change.
  owner_.RefillStockCodeBoxes();
  owner_.NotifyOrderPages(WM_STOCKLIST_READY, 1);
}

void CQuoteSiteConnector::DropSessions() {
  choice_ = HqSiteChoice{};
  manual_.reset();
  priority_.clear();
  public_.clear();
}

}  // namespace quotesite
