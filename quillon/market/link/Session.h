// A connection of the analysis program to a quote site: it owns a CDSocket,
// logs in when the link is ready, frames outgoing bodies, cuts the incoming
// stream back into bodies and reports everything to its owner window with
// WM_SESSION_NOTIFY, sent synchronously.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/DSocket.h"
#include "common/SessionEvents.h"
#include "platform/qt/MessageWindow.h"
#include "quillon/market/records/QuoteFrameReader.h"

// The owner of the quote sessions (the main frame) decides the race of
// sites: the first session whose link becomes ready while no other quote
// session is connected becomes the current site.
class CSessionRace {
 public:
  virtual bool IsAnySessionConnected() = 0;
  virtual void SetCurrentSession(int sessionIndex) = 0;

 protected:
  ~CSessionRace() = default;
};

// The event data that lParam points to during EV_ON_RECEIVING,
// EV_ON_RECEIVE and EV_ON_INFO_RECEIVE.
struct SessionProgress {
  int32_t total;
  int32_t received;
};

class CSession : public CDSocketOwner {
 public:
  // m_SessionStatus values.
  enum Status { s_new = 0, s_connecting = 1, s_failed = 3, s_closed = 5, s_peerClosed = 6 };
  // Bodies at or above this size are never delivered.
  static constexpr uint32_t kBodyLimit = 0x800000;

  CSession();
  virtual ~CSession();
  CSession(const CSession&) = delete;
  CSession& operator=(const CSession&) = delete;

  // Proxy for the next Open: mode 0 none, 1 HTTP CONNECT, 2 SOCKS5.
  void SetProxy(int mode, const std::string& proxyHost, int proxyPort, int userCheck,
                const std::string& user, const std::string& password);
  void SetSessionIndex(int index) { m_sessionIndex = index; }
  int GetSessionIndex() const override { return m_sessionIndex; }
  void SetRace(CSessionRace* race) { m_race = race; }
  // Gives the quote login's flags (QuoteLoginFlags) when it is sent.
  void SetLoginFlagsSource(std::function<uint8_t()> source) { m_loginFlags = std::move(source); }
  // Resynchronisation: a body holding the magic is dropped and reading
  // restarts at the magic. On from construction.
  void SetResync(bool on) { m_resync = on; }
  int GetSessionStatus() const { return m_SessionStatus; }
  // The owner marks a session it has seen close.
  void SetSessionStatus(int status) { m_SessionStatus = status; }

  // Starts connecting; 1 started (or already under way), 0 failed.
  virtual int Open(platform::HWND owner, const std::string& host, int port,
                   const std::string& userName, const std::string& loginText);
  // Takes waiting bytes from the socket's receive queue.
  virtual int Receive(void* buffer, int size);
  // Frames the body and queues it: 13 + length, -1 when the socket ran out
  // of memory, 0 when the session is not logged in.
  virtual int SendPacket(const void* body, int length);
  void OnClose() override;
  void OnReceive() override;
  void OnConnect(int error) override;
  void Close() override;

  bool IsConnected() const;

  // The body of the EV_ON_RECEIVE (EV_ON_INFO_RECEIVE) event being handled;
  // valid only during the event.
  const uint8_t* GetBody() const { return m_body.data(); }
  int GetBodyLength() const { return static_cast<int>(m_body.size()); }

 protected:
  // Cuts the waiting bytes into bodies and delivers each with `event`.
  void ReadFrames(uint32_t event, uint32_t limit, bool resync);
  void Notify(uint32_t code, platform::LPARAM lParam);
  void ResetReader();
  // The link is ready (error 0): counters and reader start afresh.
  void LinkReady(int error);
  // Closes a logged-in link and reports `event` with the session index.
  void CloseLink(uint32_t event);
  // The peer closed: reports `event` with the session index.
  void PeerClosed(uint32_t event);
  // Closes and deletes the socket (later, when inside its own callback).
  void DisposeSocket();

  std::unique_ptr<CDSocket> m_ps;
  platform::HWND m_hOwner = 0;
  bool m_open = false;
  int m_SessionStatus = s_new;
  int m_sessionIndex = -1;
  std::vector<uint8_t> m_body;

 private:
  void ParseFrames(std::vector<uint8_t>& bytes, size_t pos, uint32_t event);
  bool Deliver(const uint8_t* body, uint32_t length, uint32_t event);
  void Progress(int32_t total, int32_t received);

  ProxySettings m_proxy;
  std::string m_host;
  int m_port = 0;
  QuoteFrameReader m_reader{QuoteFrameRules{kBodyLimit, true}};
  SessionProgress m_progress{0, 0};
  uint16_t m_emptySinceReady = 0;  // empty frames since the link became ready
  uint16_t m_emptySinceBody = 0;   // empty frames since the last body
  std::string m_userName;
  std::string m_loginText;
  bool m_resync = true;
  CSessionRace* m_race = nullptr;  // not owned: the race this session takes part in, if any
  std::function<uint8_t()> m_loginFlags;
};
