// The quote-site list of the registry: one numbered group of values per
// site (Name0, IP0, Port0, UserName0, Password0, ...) with the connection
// options and the chosen site, under Software\Hollis\HqSvr, or
// Software\Hollis\VIPSvr for VIP customers. The installation seeds both
// keys; passwords it writes in plain text are protected on first read.
//
// The value helpers of common/RegValues.h serve the proxy list too.
#pragma once

#include "common/RegValues.h"
#include "platform/Registry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include "platform/RegistryKeys.h"

inline constexpr const char* kHqSvrKeyPath = platform::kQuoteSiteKey;
inline constexpr const char* kVipSvrKeyPath = platform::kVipQuoteSiteKey;

// What the site dialog offers for a new site. The name and port have
// built-in defaults; the user name and password are the installation's
// settings (DefaultUserName, DefaultPassword beside the sites) and stay
// empty when it wrote none.
struct HqSiteDefaults {
  std::string name;
  int port = 0;
  std::string userName;
  std::string password;
};

class CHqSrvRegKey : public platform::RegKey {
 public:
  CHqSrvRegKey() = default;
  ~CHqSrvRegKey() override = default;

  // Creates or opens the list of the VIP flag's key, closing an open key
  // first; 0 or a registry error code.
  platform::RegResult Open(bool vip);

  int GetHqServerCount() const;
  int GetReadVipList() const;
  int GetAutoConnect() const;
  int GetAutoReconnect() const;
  // Minutes between reconnection attempts: 2 when missing, 0 or negative.
  int GetAutoReconnInterval() const;
  [[nodiscard]] bool SetHqServerCount(int count);
  [[nodiscard]] bool SetAutoConnect(int value);
  [[nodiscard]] bool SetAutoReconnect(int value);
  [[nodiscard]] bool SetAutoReconnInterval(int minutes);

  std::string GetName(int site) const;
  std::string GetIp(int site) const;
  int GetPort(int site) const;
  std::string GetUserName(int site) const;
  std::string GetPassword(int site);
  [[nodiscard]] bool SetName(int site, std::string_view name);
  [[nodiscard]] bool SetIP(int site, std::string_view ip);
  [[nodiscard]] bool SetPort(int site, int port);
  [[nodiscard]] bool SetUserName(int site, std::string_view userName);
  [[nodiscard]] bool SetPassword(int site, std::string_view password);

  // The chosen site, after bringing CurrentSel into step with CURRENTIP and
  // CURRENTPORT: when both are set, the first site with that address and
  // port becomes CurrentSel; otherwise they are rewritten from CurrentSel.
  int GetCurrentSel();
  // Writes CurrentSel and the site's address and port as CURRENTIP and
  // CURRENTPORT; false at the first write the store did not take.
  [[nodiscard]] bool SetCurrentSel(int site);

  HqSiteDefaults GetNewSiteDefaults();

 private:
  // CURRENTIP and CURRENTPORT from the site's address and port.
  [[nodiscard]] bool WriteCurrentAddress(int site);
};

// Copies the default value of the subkey (at most 260 bytes; a longer one
// or one that is not a text gives an empty text) and returns 0, or the
// error of opening the subkey.
platform::RegResult ReadRegDefaultValue(platform::RegRoot root, std::string_view subkey, std::string& value);
