// The trading client's windows: the login dialog over the application's
// sites and settings, and the main window of the start-up. With
// HOLLIS_SCREENSHOT set to a file name the login dialog is saved there as
// soon as it shows, and the program ends. After a login the main frame
// takes over the winning session.
#pragma once

#include <memory>
#include <string>

#include "client/frame/Restart.h"
#include "client/login/ClientLoginDlg.h"
#include "client/shell/StandInLoginDlg.h"

class CClientApp;

class CProgramWindows : public CStandInWindows {
 public:
  // The application is made after its windows object: set before the start-up.
  void SetApp(CClientApp* app) { app_ = app; }
  CLoginDlg* CreateLoginDlg() override;
  QWidget* CreateMainFrame(const std::string& title) override;

  // After the login: what it brought, and the session that won it, for the
  // main frame to take over.
  const CLoginResult& LoginResult() const { return loginResult_; }
  std::unique_ptr<JY::CPkgSession>& TradeSession() { return tradeSession_; }

 private:
  CClientApp* app_ = nullptr;
  std::string adapterAddress_;
  CLoginResult loginResult_;
  // The session that won the login, kept for the whole run.
  std::unique_ptr<JY::CPkgSession> tradeSession_;
  std::unique_ptr<CMessagingClient> messagingClient_;
  frame::CSpawnStarter starter_;
};
