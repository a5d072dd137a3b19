// The outside instant-messaging client, which the trading login signs on
// after a successful login with the login text the gateway sent and the
// firm's key file. It is a separate program reached through its
// automation object; only the calls the login makes are named here.
//
// The messaging client is not installed on this system: its stand-in
// (CreateMessagingClient) reports it missing, and the login then leaves
// the messaging steps out, as it does wherever the client is not set up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CMessagingClient {
 public:
  virtual ~CMessagingClient() = default;
  // Names the messaging server.
  virtual void SetServer(const std::string& address, int port) = 0;
  // Signs on with the gateway's login text and the key file; false when
  // the call failed, else result holds the client's answer (0 or 1: done).
  virtual bool Login(const std::string& loginText, const std::string& keyFile, int mode, int32_t& result) = 0;
};

// The messaging client's automation object, created as the login starts;
// null when the client is missing.
std::unique_ptr<CMessagingClient> CreateMessagingClient();
