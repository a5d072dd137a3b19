// The current quote session as the request path sees it.
#pragma once

namespace shell {

class QuoteRequestSink {
 public:
  virtual bool IsConnected() const = 0;
  virtual bool HasCurrentSession() const = 0;
  // Sends a finished body; 0 when there is no current session.
  virtual int SendPacket(const void* body, int length) = 0;
  virtual void SetResync(bool on) = 0;
  // Notices are asked after a login chosen by the user, not after an
  // automatic reconnection.
  virtual bool AskNotices() const = 0;

 protected:
  ~QuoteRequestSink() = default;
};

}  // namespace shell
