// The network side of the analysis program's trading login: the race of
// the trade sites over package sessions, the key exchange on the winner,
// the login request and its answer. It reports to its dialog through a
// small owner interface.
//
// After a successful login the winning session becomes the program's
// current trade session and belongs to the main frame from then on: its
// notices go to the frame's window, never to the dialog, which is gone by
// then. When the gateway sent a messaging ticket, the ticket goes to the
// messaging client and the session is closed instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/PkgSession.h"
#include "common/SiteRace.h"
#include "platform/qt/MessageWindow.h"
#include "quillon/tradegw/JYLoginFlow.h"

namespace tradegw {

// The program-wide state the login works on, held by the application.
struct JYLoginContext {
  std::vector<TradeEntryRecord> tradeEntries;
  std::vector<TradeEntryRecord> vipEntries;
  std::vector<BranchRecord> branches;
  LoginSettings settings;
  int branchIndex = -1;
  int rejectedLogins = 0;
  bool vipCustomer = false;
  // The client's certificate and keys (common/ClientKeyContainer.h).
  std::vector<uint8_t> keyImage;
  std::string programFolder;
  MessagingServer messagingServer;
  CMessagingClient* messaging = nullptr;
  // The window that owns the current trade session after the login.
  platform::HWND frameWindow = 0;
  // The current trade session; null when none.
  std::unique_ptr<JY::CPkgSession> currentSession;
};

class CJYLoginOwner {
 public:
  virtual ~CJYLoginOwner() = default;
  virtual void SetStatus(const std::string& text) = 0;
  // Inputs back on after a refusal or a failed race.
  virtual void EnableInputs() = 0;
  virtual void ResetDialog() = 0;
  // The login succeeded: the dialog ends with OK.
  virtual void LoginDone() = 0;
};

inline constexpr uint32_t kRacePollTimer = 2000;

class CJYLoginDriver : public platform::MessageWindow {
 public:
  CJYLoginDriver(JYLoginContext& context, CJYLoginOwner& owner);
  ~CJYLoginDriver() override;

  // Starts the login of checked inputs: the race of the branch's sites
  // (automatic) or the chosen site. False, with its message shown, when no
  // site can be raced.
  bool Start(const JYLoginCheck& check, int accountType, int userCurrentSel);
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  void OnTimer(uint32_t id) override;

  JY::CPkgSession* Winner() const { return winner_; }
  const CJYLoginAnswers& Answers() const { return answers_; }

 private:
  bool StartGroup(RaceMode mode, const std::vector<TradeEntryRecord>& sites);
  void OnRaceOver();
  void ConnectWinner();
  void VerifyUserPassword();
  void OnTradeAnswer(platform::WPARAM wParam, platform::LPARAM lParam);
  void FinishLogin();
  void FailRace();
  void DropSessions();

  JYLoginContext& context_;
  CJYLoginOwner& owner_;
  RaceJudge judge_;
  RaceMode mode_ = kRaceFirstGroup;
  uint32_t startTick_ = 0;
  // Declared before the sessions, which point at it.
  JY::PkgRaceState sessionRace_;
  std::vector<std::unique_ptr<JY::CPkgSession>> sessions_;
  JY::CPkgSession* winner_ = nullptr;
  JYLoginCheck check_;
  int accountType_ = 0;
  int userCurrentSel_ = 0;
  bool requestSent_ = false;
  CJYLoginAnswers answers_;
};

}  // namespace tradegw
