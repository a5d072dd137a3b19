// The demo customer's login to a gateway through the trading client's own
// login dialog, typing the password and the picture code as a user would,
// and what the login leaves for the client's main frame.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "client/frame/MainFrame.h"
#include "client/shell/LoginResult.h"
#include "client/shell/FailedLoginCounter.h"
#include "common/PkgSession.h"
#include "common/ServerList.h"
#include "sim/GatewayAnswers.h"

namespace sim {

class DemoClientLogin {
 public:
  // One branch with one trade site, the gateway on 127.0.0.1:`gatewayPort`;
  // `keyImage` is the opened client key container.
  DemoClientLogin(int gatewayPort, std::span<const uint8_t> keyImage);

  // True once the dialog accepted the login within the time and left its
  // session.
  bool LogIn(int timeoutMs);

  // The frame's context after the login: the request queue, the session,
  // the login's texts and results. The caller adds the document, the
  // settings and whatever else its frame needs.
  FrameContext FrameContextAfterLogin() const;

  const jysim::DemoCustomer& Customer() const { return demo_; }
  JY::CPkgSession* Session() const { return session_.get(); }

 private:
  const jysim::DemoCustomer demo_{};
  std::vector<TradeEntryRecord> sites_;
  std::vector<BranchRecord> branches_;
  std::vector<uint8_t> keyImage_;
  CFailedLoginCounter failedLogins_;
  std::unique_ptr<JY::CPkgSession> session_;
  CLoginResult result_;
};

}  // namespace sim
