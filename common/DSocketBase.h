// The buffered, non-blocking socket under every session: outgoing bytes
// wait in a send queue until the network takes them, incoming bytes wait in
// a receive queue from which the owner takes whole packets, and the link
// can be tunnelled through an HTTP proxy (CONNECT, optionally with Basic
// credentials) or a SOCKS5 proxy (optionally with user name and password)
// before the owner learns that it is up.
//
// CDSocket (quote sessions) and JY::CJYDSocket (trade-gateway sessions)
// derive from it and differ only in how they tell their owners.
#pragma once

#include <memory>
#include <string>

#include "common/ByteQueue.h"
#include "platform/qt/AsyncSocket.h"

// Each program maps its own proxy numbers onto this.
enum class ProxyMode { None, Http, Socks5 };

// The proxy a connection goes through; the credentials are sent only when
// userCheck is set.
struct ProxySettings {
  ProxyMode mode = ProxyMode::None;
  std::string host;
  int port = 0;
  bool userCheck = false;
  std::string user;
  std::string password;
};

class DSocketBase : public platform::AsyncSocket {
 public:
  // Bytes read from the network in one notification at most.
  static constexpr int kReadChunk = 8192;

  DSocketBase() = default;
  ~DSocketBase() override = default;

  // Stores the proxy settings; called on a new socket before Connect.
  void SetProxy(ProxyMode mode, const std::string& proxyHost, int proxyPort, bool userCheck,
                const std::string& user, const std::string& password);
  void SetProxy(const ProxySettings& proxy) { m_proxy = proxy; }

  // Connects to host and port, through the proxy when one is set. False
  // with GetLastError() == kWouldBlock is the normal start of a connect.
  bool Connect(const std::string& host, int port);

  // Queues a copy of the bytes and returns `length`; -1 (after Close) when
  // memory runs out.
  int Send(const void* data, int length) override;
  // Takes up to `size` bytes from the receive queue, never from the network.
  int Receive(void* buffer, int size) override;
  int GetRecvQueueSize() const { return m_recvQueue ? m_recvQueue->GetCount() : 0; }
  // Copies `size` waiting bytes from `offset` on without taking them.
  int PeekRecvQueue(int offset, void* buffer, int size) const;
  // Puts bytes back at the end of the receive queue.
  void Unread(const void* data, int length);
  bool IsConnected() const { return m_connected; }
  void ClearSendQueue() { m_sendQueue.Clear(); }
  // Closes the handle and drops the bytes not yet sent.
  void Close() override;

  // Sends the proxy's opening request; returns the mode (None: nothing to
  // negotiate).
  ProxyMode StartProxyNegotiation();
  // Feeds received bytes to the negotiation in progress.
  ProxyMode OnProxyReply();

  void OnReceive(int error) override;
  void OnSend(int error) override;
  void OnConnect(int error) override;
  void OnClose(int error) override;

 protected:
  // What each kind of socket tells its owner.
  virtual void OwnerReceive() = 0;
  virtual void OwnerConnect() = 0;  // the link is ready
  virtual void OwnerClose() = 0;    // the link is gone
  virtual void ConnectFailed(int error) = 0;
  virtual void TraceConnect() {}

 private:
  void SendHttpConnect();
  void CheckHttpConnectReply();
  void SendSocks5Greeting();
  void SendSocks5Connect();
  void OnSocks5Reply();
  void Negotiated();

  CByteQueue m_sendQueue;
  std::unique_ptr<CByteQueue> m_recvQueue;  // null until bytes arrive
  std::string m_host;
  int m_port = 0;
  ProxySettings m_proxy;
  bool m_negotiated = true;  // no proxy negotiation pending
  int m_socksState = 0;      // 0 method reply, 1 user/password reply, 2 CONNECT reply
  bool m_connected = false;
  bool m_inOwnerReceive = false;  // re-entry guard while the owner reads
};
