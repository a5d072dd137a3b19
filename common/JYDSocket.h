// The socket of the trade-gateway sessions.
#pragma once

#include "common/DSocketBase.h"

namespace JY {

// What CJYDSocket calls on the session that owns it.
class CJYSocketOwner {
 public:
  virtual void OnReceive() = 0;
  virtual void OnConnect(int error) = 0;  // called with 0: the link is ready
  virtual void OnClose() = 0;             // the link is gone or never came up
  virtual bool IsConnected() const = 0;
  virtual void SetEnded() = 0;  // the link attempt has finished for good
  virtual int GetSessionId() const = 0;

 protected:
  ~CJYSocketOwner() = default;
};

// A failed connect or a closed link marks the owner ended and reaches its
// OnClose; a local Close reaches its OnClose when the owner counted as
// connected.
class CJYDSocket : public DSocketBase {
 public:
  explicit CJYDSocket(CJYSocketOwner* owner) : m_owner(owner) {}

  void Close() override;
  void OnClose(int error) override;

 protected:
  void OwnerReceive() override { m_owner->OnReceive(); }
  void OwnerConnect() override { m_owner->OnConnect(0); }
  void OwnerClose() override { m_owner->OnClose(); }
  void ConnectFailed(int error) override;

 private:
  CJYSocketOwner* m_owner;  // not owned
};

}  // namespace JY
