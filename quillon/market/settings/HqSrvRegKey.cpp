#include "quillon/market/settings/HqSrvRegKey.h"

#include "platform/Ascii.h"
#include "platform/DataProtection.h"

namespace {

// The name and port a new site starts with.
constexpr char kNewSiteName[] = "营业部";
constexpr int kNewSitePort = 8001;
// The installation's settings for a new site's login.
constexpr char kDefaultUserNameValue[] = "DefaultUserName";
constexpr char kDefaultPasswordValue[] = "DefaultPassword";

// The path the file opener reads its commands from is MAX_PATH long.
constexpr size_t kDefaultValueBytes = 260;

// Per-site value names.
constexpr char kName[] = "Name";
constexpr char kIp[] = "IP";
constexpr char kPort[] = "Port";
constexpr char kUserName[] = "UserName";
constexpr char kPassword[] = "Password";

}  // namespace

platform::RegResult CHqSrvRegKey::Open(bool vip) {
  return Create(platform::RegRoot::CurrentUser, vip ? kVipSvrKeyPath : kHqSvrKeyPath);
}

int CHqSrvRegKey::GetHqServerCount() const { return static_cast<int>(RegKeyGetDword(*this, "HqServerCount")); }
int CHqSrvRegKey::GetReadVipList() const { return static_cast<int>(RegKeyGetDword(*this, "ReadVipList")); }
int CHqSrvRegKey::GetAutoConnect() const { return static_cast<int>(RegKeyGetDword(*this, "AutoConnect")); }
int CHqSrvRegKey::GetAutoReconnect() const { return static_cast<int>(RegKeyGetDword(*this, "AutoReconnect")); }

int CHqSrvRegKey::GetAutoReconnInterval() const {
  const int minutes = static_cast<int>(RegKeyGetDword(*this, "AutoReconnInterval"));
  return minutes > 0 ? minutes : 2;
}

void CHqSrvRegKey::SetHqServerCount(int count) { SetDWORDValue("HqServerCount", static_cast<uint32_t>(count)); }
void CHqSrvRegKey::SetAutoConnect(int value) { SetDWORDValue("AutoConnect", static_cast<uint32_t>(value)); }
void CHqSrvRegKey::SetAutoReconnect(int value) { SetDWORDValue("AutoReconnect", static_cast<uint32_t>(value)); }
void CHqSrvRegKey::SetAutoReconnInterval(int minutes) {
  SetDWORDValue("AutoReconnInterval", static_cast<uint32_t>(minutes));
}

std::string CHqSrvRegKey::GetName(int site) const { return RegKeyGetString(*this, RegValueName(kName, site)); }
std::string CHqSrvRegKey::GetIp(int site) const { return RegKeyGetString(*this, RegValueName(kIp, site)); }
int CHqSrvRegKey::GetPort(int site) const {
  return static_cast<int>(RegKeyGetDword(*this, RegValueName(kPort, site)));
}
std::string CHqSrvRegKey::GetUserName(int site) const {
  return RegKeyGetString(*this, RegValueName(kUserName, site));
}
std::string CHqSrvRegKey::GetPassword(int site) { return RegKeyGetPassword(*this, RegValueName(kPassword, site)); }

void CHqSrvRegKey::SetName(int site, std::string_view name) { SetStringValue(RegValueName(kName, site), name); }
void CHqSrvRegKey::SetIP(int site, std::string_view ip) { SetStringValue(RegValueName(kIp, site), ip); }
void CHqSrvRegKey::SetPort(int site, int port) {
  SetDWORDValue(RegValueName(kPort, site), static_cast<uint32_t>(port));
}
void CHqSrvRegKey::SetUserName(int site, std::string_view userName) {
  SetStringValue(RegValueName(kUserName, site), userName);
}
void CHqSrvRegKey::SetPassword(int site, std::string_view password) {
  RegKeySetPassword(*this, RegValueName(kPassword, site), password);
}

int CHqSrvRegKey::GetCurrentSel() {
  const std::string currentIp = RegKeyGetString(*this, "CURRENTIP");
  const int currentPort = static_cast<int>(RegKeyGetDword(*this, "CURRENTPORT"));
  if (!currentIp.empty() && currentPort != 0) {
    const int count = GetHqServerCount();
    for (int site = 0; site < count; ++site) {
      if (GetIp(site) == currentIp && GetPort(site) == currentPort) {
        SetDWORDValue("CurrentSel", static_cast<uint32_t>(site));
        break;
      }
    }
  } else {
    const int site = static_cast<int>(RegKeyGetDword(*this, "CurrentSel"));
    SetStringValue("CURRENTIP", GetIp(site));
    SetDWORDValue("CURRENTPORT", static_cast<uint32_t>(GetPort(site)));
  }
  return static_cast<int>(RegKeyGetDword(*this, "CurrentSel"));
}

void CHqSrvRegKey::SetCurrentSel(int site) {
  SetDWORDValue("CurrentSel", static_cast<uint32_t>(site));
  SetStringValue("CURRENTIP", GetIp(site));
  SetDWORDValue("CURRENTPORT", static_cast<uint32_t>(GetPort(site)));
}

HqSiteDefaults CHqSrvRegKey::GetNewSiteDefaults() {
  HqSiteDefaults defaults;
  defaults.name = kNewSiteName;
  defaults.port = kNewSitePort;
  defaults.userName = RegKeyGetString(*this, kDefaultUserNameValue);
  defaults.password = RegKeyGetPassword(*this, kDefaultPasswordValue);
  return defaults;
}

platform::RegResult ReadRegDefaultValue(platform::RegRoot root, std::string_view subkey, std::string& value) {
  value.clear();
  platform::RegKey key;
  const platform::RegResult opened = key.Open(root, subkey);
  if (opened != platform::kRegSuccess) return opened;
  if (key.QueryStringValue("", value, kDefaultValueBytes) != platform::kRegSuccess) value.clear();
  return platform::kRegSuccess;
}
