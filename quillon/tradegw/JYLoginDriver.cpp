/*
 * Races the trade sites, exchanges keys with the winner, sends the login request and acts on the
 * answer. Start drops the last attempt and opens a session for each site; OnTimer polls them until
 * OnRaceOver takes a winner, tries the public group or gives up. From then on window messages
 * drive it: the key notice leads to VerifyUserPassword, the trade answer to FinishLogin. winner_
 * is a bare pointer to a session owned by sessions_ until the hand-over, so it must be dropped
 * together with them.
 */
#include "quillon/tradegw/JYLoginDriver.h"

#include <cstdio>

#include "common/SessionEvents.h"
#include "common/TradeRequestQueue.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Trace.h"

namespace tradegw {
namespace {

// Closes the session that handed its ticket over, once its delivery of the
// answer has returned.
constexpr uint32_t kCloseTimer = 2001;
// A site chosen by hand that never answers does not hold the login for ever.
constexpr uint32_t kManualRaceLimitMs = 30000;
// A longer delivery is passed on as an empty answer.
constexpr size_t kMaxAnswerBytes = 40000;

}  // namespace

CJYLoginDriver::CJYLoginDriver(JYLoginContext& context, CJYLoginOwner& owner)
    : context_(context), owner_(owner), answers_(context.rejectedLogins) {}

CJYLoginDriver::~CJYLoginDriver() = default;

void CJYLoginDriver::DropSessions() {
  // The current trade session is a session of the last attempt: the
  // requests must no longer use it before it is deleted.
  if (context_.currentSession) {
    TradeRequests().SetCurrentSession(nullptr);
    context_.currentSession.reset();
  }
  // Stopped before the sessions go, because the poll reads sessions_.front() in manual mode.
  KillTimer(kRacePollTimer);
  sessions_.clear();
  winner_ = nullptr;
  requestSent_ = false;
  answers_.Clear();
}

bool CJYLoginDriver::Start(const JYLoginCheck& check, int accountType, int userCurrentSel) {
  DropSessions();
  // Kept for later: the account and password are not sent until the winner's key has arrived.
  check_ = check;
  accountType_ = accountType;
  userCurrentSel_ = userCurrentSel;
  owner_.SetStatus("正在建立网络连接...");
  // Once per login, whereas judge_.Start runs for each group raced within it.
  judge_.NewAttempt();
  if (GetTradeAutoMode()) {
    if (context_.branchIndex < 0 || context_.branchIndex >= static_cast<int>(context_.branches.size())) {
      owner_.SetStatus("参数错误");
      return false;
    }
    const BranchRecord& branch = context_.branches[static_cast<size_t>(context_.branchIndex)];
    const std::vector<TradeEntryRecord> group =
        FirstRaceGroup(branch, context_.tradeEntries, context_.vipEntries, context_.vipCustomer);
    if (group.empty()) {
      platform::MessageBox("读取配置文件失败，请重新下载安装软件。", "提示");
      return false;
    }
    return StartGroup(kRaceFirstGroup, group);
  }
  const std::vector<TradeEntryRecord> sites = LoadSites(context_.tradeEntries);
  if (sites.empty()) {
    owner_.SetStatus("参数错误");
    return false;
  }
  // A stored choice past the end of a shortened list falls back to the first site: 5 with three
  // sites gives 0.
  const int chosen = context_.settings.currentSel < static_cast<int>(sites.size()) ? context_.settings.currentSel : 0;
  const TradeEntryRecord& site = sites[static_cast<size_t>(chosen)];
  if (site.host[0] == 0 || site.port < 1) {
    owner_.SetStatus("服务器地址错误,请重新设置或重新下载安装软件。");
    return false;
  }
  return StartGroup(kRaceManual, {site});
}

// Also called from OnRaceOver for the second group, so it clears the closed sessions of the first
// and restarts the clock.
bool CJYLoginDriver::StartGroup(RaceMode mode, const std::vector<TradeEntryRecord>& sites) {
  sessions_.clear();
  mode_ = mode;
  startTick_ = JY::PkgTickCount();
  judge_.Start(startTick_);
  // One state shared by the whole group through pointers; it is reset before any new session
  // joins.
  sessionRace_ = {mode, startTick_, -1};
  const char* trace = mode == kRaceManual ? "手动连接" : mode == kRacePublic ? "公共连接" : "优先连接";
  for (const TradeEntryRecord& site : sites) {
    auto session = std::make_unique<JY::CPkgSession>(JY::PkgVariant::Analysis);
    // The id equals the position in sessions_. OnTimer lists the entrants in the same order, so
    // the judge's winner is an index into this vector.
    const int id = static_cast<int>(sessions_.size());
    session->JoinRace(&sessionRace_);
    session->SetSessionId(id);
    session->SetSite(EntryName(site), EntryHost(site), site.port);
    session->SetSiteState(2);
    // Race, id and site are set beforehand, so they are in place once the connection begins.
    session->Open(GetHandle(), EntryHost(site), site.port);
    platform::Trace("%s: sessionindex = %d : %s , %s , %d\n", trace, id, EntryName(site).c_str(),
                    EntryHost(site).c_str(), site.port);
    sessions_.push_back(std::move(session));
  }
  SetTimer(kRacePollTimer, 1);
  return true;
}

void CJYLoginDriver::OnTimer(uint32_t id) {
  if (id == kCloseTimer) {
    // Timers repeat; stopping it here makes the close happen once.
    KillTimer(kCloseTimer);
    if (winner_ != nullptr) winner_->Close();
    sessions_.clear();
    winner_ = nullptr;
    return;
  }
  if (id != kRacePollTimer) return;
  const uint32_t now = JY::PkgTickCount();
  bool over = false;
  if (mode_ == kRaceManual) {
    const JY::CPkgSession& session = *sessions_.front();
    // The unsigned difference survives a wrap of the tick counter: a start of 0xFFFFFF00 and a now
    // of 0x00000100 give 512 ms.
    over = session.Answered() || session.IsEnded() || now - startTick_ >= kManualRaceLimitMs;
  } else {
    std::vector<RaceEntrant> entrants;
    for (const auto& session : sessions_) entrants.push_back({session->GetScore(), session->IsEnded() || session->Answered()});
    over = judge_.Poll(entrants, now);
  }
  if (!over) return;
  // Stopped before OnRaceOver, which may open a message box whose loop would deliver further
  // polls, or start the next group with this same timer. Stopping it afterwards would halt that
  // new race.
  KillTimer(kRacePollTimer);
  OnRaceOver();
}

void CJYLoginDriver::OnRaceOver() {
  int winner = judge_.Winner();
  // The judge is not polled in manual mode, so the single session decides: 0 if it answered, -1 if
  // it ended or ran out of time.
  if (mode_ == kRaceManual) winner = sessions_.front()->Answered() ? 0 : -1;
  for (size_t i = 0; i < sessions_.size(); ++i) {
    // With -1 all sessions are closed. They stay in the vector, so the winner's index below still
    // holds.
    if (static_cast<int>(i) != winner) sessions_[i]->Close();
  }
  if (winner >= 0) {
    winner_ = sessions_[static_cast<size_t>(winner)].get();
    ConnectWinner();
    return;
  }
  // The public group is a fallback for the first group alone; a lost manual or public race ends in
  // FailRace.
  if (mode_ == kRaceFirstGroup) {
    const std::vector<TradeEntryRecord> group = PublicRaceGroup(context_.tradeEntries);
    if (!group.empty()) {
      platform::Trace("theApp.m_ConnectJyStatus = CommConnect\n");
      StartGroup(kRacePublic, group);
      return;
    }
  }
  FailRace();
}

// Also ends attempts that fail after the race, at the keys, the certificate or the request.
void CJYLoginDriver::FailRace() {
  platform::MessageBox(kRaceFailedText, "提示");
  owner_.EnableInputs();
}

void CJYLoginDriver::ConnectWinner() {
  if (mode_ != kRaceManual) winner_->RequestServerList();
  if (!winner_->LoadClientKeys(context_.keyImage)) {
    FailRace();
    return;
  }
  platform::Trace("[Connect_JY_SERVER()] -- VerifyCA()\n");
  // Nothing waits here: the login goes on when WindowProc receives the key notice.
  if (!winner_->SendClientCert()) {
    FailRace();
    return;
  }
  char status[600];
  std::snprintf(status, sizeof(status), "正在连接%s，请稍候......          ", winner_->GetSiteName().c_str());
  owner_.SetStatus(status);
}

void CJYLoginDriver::VerifyUserPassword() {
  // A notice of an earlier attempt's session finds no winner with the
  // gateway's key, or finds the request of this attempt already sent.
  if (winner_ == nullptr || !winner_->HasServerKey() || requestSent_) return;
  platform::Trace("[VerifyUserPassword] \n");
  std::vector<uint8_t> request = BuildJYLoginRequest(check_.typeChar, check_.account, check_.password);
  requestSent_ = winner_->SendCommand(request);
  // The block contains the password as plain text, so it is overwritten whether or not the send
  // worked.
  std::fill(request.begin(), request.end(), 0);
  if (!requestSent_) FailRace();
}

platform::LRESULT CJYLoginDriver::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == WM_SESSION_NOTIFY && wParam == EV_JY_KEY && lParam == 1) {
    VerifyUserPassword();
    return 0;
  }
  if (message == WM_TRADE_ANSWER) {
    // An answer that arrives before this attempt's request was sent is swallowed unread.
    if (requestSent_) OnTradeAnswer(wParam, lParam);
    return 0;
  }
  return platform::MessageWindow::WindowProc(message, wParam, lParam);
}

// The two parameters have two meanings. With lParam 0, wParam is a failure code; otherwise lParam
// points to the answer and wParam is its length. So (2, 0) is failure 2, while a pointer with
// length 50000 gives failure 0 and no bytes.
void CJYLoginDriver::OnTradeAnswer(platform::WPARAM wParam, platform::LPARAM lParam) {
  std::span<const uint8_t> bytes;
  if (lParam != 0 && wParam <= kMaxAnswerBytes) bytes = {reinterpret_cast<const uint8_t*>(lParam), wParam};
  const platform::WPARAM failure = lParam == 0 ? wParam : 0;
  switch (answers_.OnTradeAnswer(failure, bytes)) {
    case JYAnswerStep::Reset: owner_.ResetDialog(); return;
    case JYAnswerStep::MoreParts: return;
    case JYAnswerStep::Done: FinishLogin(); return;
  }
}

void CJYLoginDriver::FinishLogin() {
  if (answers_.Ticket()) {
    HandOverTicket(context_.messaging, context_.messagingServer, *answers_.Ticket(), context_.programFolder);
    // The analysis program keeps no trade connection after the hand-over.
    SetTimer(kCloseTimer, 0);
  } else {
    // The session stays open for the main frame's keep-alive: it becomes
    // the frame's, so no notice ever reaches the closed dialog.
    for (auto& session : sessions_) {
      if (session.get() != winner_) continue;
      // The race state is a member of this driver, so the session must let go of it before it
      // lives on elsewhere.
      session->JoinRace(nullptr);
      // Leaves an empty pointer in sessions_; from here the context owns the session.
      context_.currentSession = std::move(session);
      context_.currentSession->SetOwnerWindow(context_.frameWindow);
      TradeRequests().SetCurrentSession(context_.currentSession.get());
    }
  }
  // The branch found from the account replaces the one chosen in the dialog; without a match the
  // choice stands.
  if (const auto branch = SelectBranchFromAccount(answers_.Rows(), context_.branches)) context_.branchIndex = *branch;
  if (context_.branchIndex >= 0 && context_.branchIndex < static_cast<int>(context_.branches.size())) {
    const BranchRecord& branch = context_.branches[static_cast<size_t>(context_.branchIndex)];
    context_.settings.brokerName =
        platform::AnsiToUtf8(std::string_view(branch.name, strnlen(branch.name, sizeof(branch.name))));
    context_.settings.brokerCode.assign(branch.code, strnlen(branch.code, sizeof(branch.code)));
  }
  // The dialog uses this number as the row of its type combo.
  context_.settings.exchangeId = accountType_;
  // The login went through: what it remembers for the next one (the branch,
  // the account type, the customer letters) is a convenience whose loss
  // costs the user a choice, so a store that does not take it is traced.
  if (!SaveLoginChoice(context_.settings, userCurrentSel_)) platform::Trace("trade login: the choice was not stored");
  if (!AddCustomerClass(answers_.ClassLetter(), answers_.SpecialLetter())) {
    platform::Trace("trade login: the customer letters were not stored");
  }
  owner_.LoginDone();
}

}  // namespace tradegw
