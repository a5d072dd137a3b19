// Real proxies for the tests: tinyproxy (HTTP CONNECT) and microsocks
// (SOCKS5), each started on a free loopback port and killed when the
// object goes away.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace hqsim::test {

struct ProxyCredentials {
  std::string user;
  std::string password;
};

class ProxyProcess {
 public:
  // tinyproxy allowing CONNECT to `destinationPort` only; with credentials
  // it asks for Basic authorisation. Null when it does not come up.
  static std::unique_ptr<ProxyProcess> StartTinyproxy(int destinationPort,
                                                      const ProxyCredentials* credentials);
  // microsocks; with credentials it asks for user name and password.
  static std::unique_ptr<ProxyProcess> StartMicrosocks(const ProxyCredentials* credentials);

  ~ProxyProcess();
  int Port() const { return m_port; }

 private:
  ProxyProcess(pid_t pid, int port) : m_pid(pid), m_port(port) {}
  static std::unique_ptr<ProxyProcess> Launch(const std::vector<std::string>& argv, int port);

  pid_t m_pid;
  int m_port;
};

}  // namespace hqsim::test
