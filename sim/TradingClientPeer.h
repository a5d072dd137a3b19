// The trading client's end of the trade bridge in a process of its own: it
// logs the demo customer in to a gateway through the client's own login
// dialog and then opens the client's main frame for the analysis program's
// window, whose bridge window answers that program and passes its orders
// to the gateway.
//
// It serves where the analysis program must start the trading client and
// no user is there to log in: the analysis side takes login states only
// from the process it started, so its far end has to be a real child.
// Like the client, it opens the key container of the program folder with
// the installation's key password.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "client/shell/ClientDoc.h"
#include "client/shell/ClientSettings.h"
#include "sim/DemoClientLogin.h"

namespace sim {

// The environment variable that gives the clientpeer program the gateway's
// port: the analysis program starts it with the window as its one argument.
inline constexpr char kGatewayPortVariable[] = "HOLLIS_GATEWAY_PORT";

class TradingClientPeer {
 public:
  // `gatewayPort` on 127.0.0.1; `analysisWindow` as "-h" gave it (0: none).
  TradingClientPeer(int gatewayPort, int analysisWindow);
  ~TradingClientPeer();
  TradingClientPeer(const TradingClientPeer&) = delete;
  TradingClientPeer& operator=(const TradingClientPeer&) = delete;

  // Logs in and opens the main frame, which tells the analysis window that
  // a customer is logged in. False with the reason when either fails.
  bool Start(int timeoutMs, std::string& error);

 private:
  const int gatewayPort_;
  const int analysisWindow_;
  std::string keyPassword_;
  std::optional<DemoClientLogin> login_;
  CClientDoc document_;
  shell::InterfaceSettings settings_;
  std::unique_ptr<CMainFrame> frame_;
};

}  // namespace sim
