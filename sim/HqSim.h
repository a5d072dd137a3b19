// hqsim: the quote-server peer. It listens on 127.0.0.1, accepts several
// clients at once, reads their framed bodies (the quote and information
// logins among them) and sends framed bodies or raw bytes when told to, so
// that tests can script what a quote site does. It runs on its own thread
// (sim/PeerServer.h) and never waits on one client; every call below is
// safe from any thread. A frame longer than the largest request closes its
// client's link.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/DemoMarket.h"
#include "quillon/market/records/QuoteProtocol.h"

namespace hqsim {

class HqSim {
 public:
  HqSim();
  ~HqSim();
  HqSim(const HqSim&) = delete;
  HqSim& operator=(const HqSim&) = delete;

  // Before Start: answers logins and requests from the demo market of the
  // seed dated at the trading date (HqDemoReplies.h), for every client, and
  // serves its industry and block lists (HqDemoBlocks.h).
  void ServeDemo(uint64_t seed = DemoMarket::kDefaultSeed, int32_t tradeDate = DemoMarket::kDefaultTradeDate);

  // Without a market clock: the least wall time between two moves of the
  // demo market, which moves a minute on a realtime request (0, the
  // default: on every one). With a pace, the requests a client sends
  // together (a sort's answer and the subscription that follows it) see the
  // same minute.
  void SetDemoPace(std::chrono::milliseconds pace);

  // Before Start: the demo market moves by itself, a minute every `step`,
  // up to the day's last minute, where the market closes and stops moving,
  // and after each step every client's subscription is pushed, as a quote
  // site pushes the quotes of the stocks a client subscribed. The
  // subscription is the client's last realtime request: the push is the
  // answer to it at the new minute, under its serial. Realtime requests
  // then move nothing (but the first, which opens the day). Off until set,
  // so that tests see only the frames they script.
  void SetMarketClock(std::chrono::milliseconds step);
  // One step of the market clock, now, whether or not a clock is set: the
  // tests' way to drive the market.
  void StepMarket();

  // Before Start or while serving: the fixed file the program asks by
  // HQ_FILE under this name ("NETMENU.INI", "UP\VERSION.INI"; any case).
  // A request whose stamp is the checksum of these bytes is answered
  // "current" without them; a name never served is always "current". With
  // no file served and no demo market, HQ_FILE requests go unanswered.
  void ServeFile(const std::string& name, const std::vector<uint8_t>& bytes);

  // Before Start: every period, an empty frame to each client logged in
  // for quotes, as a quote site keeps an idle link alive, so that a client
  // that asks nothing for a while is not left to close it as dead. Off
  // until set, so that tests see only the frames they script.
  void SetKeepAlive(std::chrono::milliseconds period);

  // Listens on 127.0.0.1:port (0 picks a free port) and starts serving.
  bool Start(int port = 0);
  // Closes every client and stops listening.
  void Stop();
  int Port() const;

  // Clients are numbered from 0 in the order they connected.
  int ClientCount() const;
  bool IsConnected(int client) const;
  // What the peer holds for its links: the bytes of unfinished frames and
  // kept bodies, and the server's slots of open links. A closed link gives
  // both back.
  size_t HeldBytes() const;
  size_t OpenSlots() const;
  // Whether the bodies clients send are kept for Bodies(); off until
  // switched on, so that a peer serving for long does not grow.
  void KeepBodies(bool keep = true);
  // Every body the client has sent while they were kept, headers removed
  // (an empty frame carries none); none once its link is closed.
  std::vector<std::vector<uint8_t>> Bodies(int client) const;
  // The client's login, when its first body was one.
  std::optional<QuoteLogin> QuoteLoginOf(int client) const;
  std::optional<InfoLoginRecord> InfoLoginOf(int client) const;

  // Sends go out in order, as the client's socket takes them.
  // Sends one framed body; false when the client is gone.
  bool SendBody(int client, const std::vector<uint8_t>& body);
  // Whether replies of a plain type go out in their packed form (none do
  // until switched on), for every client.
  void SetPackedReplies(uint16_t plainType, bool packed);
  // Sends a plain reply, packed when its type is switched on and it can be
  // packed. Each client's quote replies are coded against what that client
  // received before, as the reply expander on its side expects.
  bool SendReply(int client, const std::vector<uint8_t>& plainReply);
  // Sends bytes as they are, in one write as far as the socket takes them
  // (a part of a frame, several frames, anything).
  bool SendRaw(int client, const std::string& bytes);
  // Closes the client's link.
  void CloseClient(int client);

  // From now on the answers to requests of the type (HQ_SORT_MARKET, ...)
  // wait until ReleaseHeldAnswers, so that a test can act while an answer
  // is on its way, whenever the peer would have answered.
  void HoldAnswers(uint16_t requestType);
  // Answers the held requests in the order they came and answers the type
  // at once again.
  void ReleaseHeldAnswers();

  // How the peer treats a quote login, so that a client's way back from a
  // bad site can be seen: close the link right behind the login answer,
  // close it after half a frame, or accept the link and never answer on it.
  enum class LinkFault { kNone, kCloseWithLoginAnswer, kCloseAfterCutFrame, kSilent };
  // Applies to the next `links` quote logins (every one when negative);
  // later logins are served as usual.
  void SetLinkFault(LinkFault fault, int links = -1);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace hqsim
