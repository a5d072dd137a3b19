// The quote sites as the link to them sees the list: each site's name,
// address and login, and the list's switches for connecting at start and
// reconnecting. The link reads them through a small source each time it
// needs them, so a change the options dialog saved counts at once; the
// program's source is the registry's site list (the VIP one for VIP
// customers).
#pragma once

#include <string>
#include <vector>

namespace shell {

struct QuoteSite {
  std::string name;
  std::string host;
  int port = 0;
  std::string user;
  std::string password;
};

struct QuoteSiteList {
  std::vector<QuoteSite> sites;
  bool autoConnect = false;
  bool autoReconnect = false;
  int reconnectMinutes = 0;
};

class QuoteSiteSource {
 public:
  virtual ~QuoteSiteSource() = default;
  // False when the list cannot be read.
  virtual bool Read(QuoteSiteList& out) = 0;
  // The chosen site, -1 when none or when the list cannot be read.
  virtual int GetCurrent() = 0;
  // Remembers the chosen site; false when the store did not take it.
  [[nodiscard]] virtual bool SetCurrent(int site) = 0;
};

class CRegistrySiteSource : public QuoteSiteSource {
 public:
  explicit CRegistrySiteSource(bool vip) : vip_(vip) {}
  bool Read(QuoteSiteList& out) override;
  int GetCurrent() override;
  [[nodiscard]] bool SetCurrent(int site) override;

 private:
  bool vip_;
};

}  // namespace shell
