// tqsim: the quote-site peer of the trading client. It listens on
// 127.0.0.1, answers each client's hello with a DES key challenge, checks
// the decrypted challenge and the login (user name and MD5 digest of the
// password), and then serves the demo market: its securities as the stock
// list, quotes of the requested codes, and pushes when told to. The market
// opens one minute on and stands still unless a market clock moves it
// (sim/MarketClock.h), or a test steps it. Tests can
// make it refuse the key, hold the stock list or the quote answers back,
// send a price-limit list, a notice or any body. It runs on its own thread
// (sim/PeerServer.h); every call below is safe from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/quotesite/TqProtocol.h"
#include "testing/DemoMarket.h"

namespace tqsim {

class TqSim {
 public:
  explicit TqSim(uint64_t seed = DemoMarket::kDefaultSeed);
  ~TqSim();
  TqSim(const TqSim&) = delete;
  TqSim& operator=(const TqSim&) = delete;

  // Before Start: the account logins must match.
  void SetAccount(const std::string& userName, const std::string& password);
  // The notice text (UTF-8) that goes with every login answer.
  void SetLoginNotice(const std::string& text);
  // Whether key exchanges are answered with a refusal.
  void RefuseKey(bool refuse);
  // While held, stock-list requests wait for ReleaseStockList.
  void HoldStockList(bool hold);
  // The market moves a minute every `step` from `opening` on, until its
  // close: it stands at the minute due from the call on, and each quote
  // answer at the minute due when it is asked.
  // Off until set, so that tests see the market only as they step it.
  void SetMarketClock(std::chrono::milliseconds step, std::chrono::system_clock::time_point opening);
  // One step of the market clock, now, whether or not a clock is set: the
  // tests' way to drive the market.
  void StepMarket();

  // Listens on 127.0.0.1:port (0 picks a free port) and starts serving.
  bool Start(int port = 0);
  void Stop();
  int Port() const;

  // Clients are numbered from 0 in the order they connected.
  int ClientCount() const;
  bool IsConnected(int client) const;
  bool IsLoggedIn(int client) const;
  // The user name of the client's last login.
  std::string LoginUser(int client) const;

  // The stock list the peer serves, as it goes on the wire.
  std::vector<quotesite::WireSecurityEntry> StockList() const;
  // Sends a held stock list; false when none waits.
  bool ReleaseStockList(int client);
  // While held, quote requests wait unanswered for ReleaseQuotes.
  void HoldQuotes(bool hold);
  // How many of the client's quote requests wait.
  int HeldQuotes(int client) const;
  // Answers the client's waiting quote requests in the order they came,
  // at the market as it stands now; false when none waits.
  bool ReleaseQuotes(int client);
  // Moves the market one minute on (until its close) and pushes the quotes
  // of the client's last quote request; false without one.
  bool SendPush(int client);
  // Sends a price-limit list with the entries split over its two counts.
  bool SendLimitList(int client, const std::vector<quotesite::LimitEntry>& entries);
  // Sends TQ_NOTICE with a status and a text (UTF-8).
  bool SendNotice(int client, int16_t status, const std::string& text);
  // Frames and sends any body.
  bool SendBody(int client, const std::vector<uint8_t>& body);
  void CloseClient(int client);

  // The 116-byte quote record of a stock: prices in thousandths, volumes
  // in shares.
  static std::vector<uint8_t> QuoteRecord(const StockEntry31& stock, const QuoteRecord129& quote);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tqsim
