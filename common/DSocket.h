// The socket of the quote-server and information-server sessions.
#pragma once

#include "common/DSocketBase.h"

// What CDSocket calls on the session that owns it.
class CDSocketOwner {
 public:
  virtual void OnReceive() = 0;           // new bytes are waiting
  virtual void OnConnect(int error) = 0;  // called with 0: the link is ready
  virtual void OnClose() = 0;             // the peer closed the link
  virtual void Close() = 0;               // the connect failed
  virtual int GetSessionIndex() const = 0;

 protected:
  ~CDSocketOwner() = default;
};

// A local Close tells the owner nothing; a failed connect reaches the
// owner's Close.
class CDSocket : public DSocketBase {
 public:
  explicit CDSocket(CDSocketOwner* owner) : m_owner(owner) {}

  // The trace text of a connect error.
  static const char* ConnectErrorText(int error);

 protected:
  void OwnerReceive() override { m_owner->OnReceive(); }
  void OwnerConnect() override { m_owner->OnConnect(0); }
  void OwnerClose() override { m_owner->OnClose(); }
  void ConnectFailed(int error) override;
  void TraceConnect() override;

 private:
  CDSocketOwner* m_owner;  // not owned
};
