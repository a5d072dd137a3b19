/*
 * Keeps the quote-site list in one registry key and hands out its values by site number. Open
 * picks the key for the ordinary or the VIP list, and the getters and setters then work on
 * whichever key is open, so it has to come first. Per-site values are reached through
 * RegValueName, which joins a base name and the site number, while options and the current
 * selection are single values. The setters reduce the store's result code to a bool. The current
 * site is held twice, as an index and as an address with port, and GetCurrentSel reconciles the
 * two.
 */
#include "quillon/market/settings/HqSrvRegKey.h"

#include "platform/Trace.h"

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

// Create rather than a plain open, so on a fresh profile the getters find an empty key and return
// their defaults.
platform::RegResult CHqSrvRegKey::Open(bool vip) {
  return Create(platform::RegRoot::CurrentUser, vip ? kVipSvrKeyPath : kHqSvrKeyPath);
}

int CHqSrvRegKey::GetHqServerCount() const { return static_cast<int>(RegKeyGetDword(*this, "HqServerCount")); }
// Has no matching setter in this class, unlike the other options.
int CHqSrvRegKey::GetReadVipList() const { return static_cast<int>(RegKeyGetDword(*this, "ReadVipList")); }
int CHqSrvRegKey::GetAutoConnect() const { return static_cast<int>(RegKeyGetDword(*this, "AutoConnect")); }
int CHqSrvRegKey::GetAutoReconnect() const { return static_cast<int>(RegKeyGetDword(*this, "AutoReconnect")); }

int CHqSrvRegKey::GetAutoReconnInterval() const {
  // The cast back to int turns a stored negative number negative again: -5 is kept as 4294967291,
  // reads as -5 and so gives 2.
  const int minutes = static_cast<int>(RegKeyGetDword(*this, "AutoReconnInterval"));
  return minutes > 0 ? minutes : 2;
}

bool CHqSrvRegKey::SetHqServerCount(int count) {
  return SetDWORDValue("HqServerCount", static_cast<uint32_t>(count)) == platform::kRegSuccess;
}
bool CHqSrvRegKey::SetAutoConnect(int value) {
  return SetDWORDValue("AutoConnect", static_cast<uint32_t>(value)) == platform::kRegSuccess;
}
bool CHqSrvRegKey::SetAutoReconnect(int value) {
  return SetDWORDValue("AutoReconnect", static_cast<uint32_t>(value)) == platform::kRegSuccess;
}
bool CHqSrvRegKey::SetAutoReconnInterval(int minutes) {
  return SetDWORDValue("AutoReconnInterval", static_cast<uint32_t>(minutes)) == platform::kRegSuccess;
}

std::string CHqSrvRegKey::GetName(int site) const { return RegKeyGetString(*this, RegValueName(kName, site)); }
std::string CHqSrvRegKey::GetIp(int site) const { return RegKeyGetString(*this, RegValueName(kIp, site)); }
int CHqSrvRegKey::GetPort(int site) const {
  return static_cast<int>(RegKeyGetDword(*this, RegValueName(kPort, site)));
}
std::string CHqSrvRegKey::GetUserName(int site) const {
  return RegKeyGetString(*this, RegValueName(kUserName, site));
}
// Not const, because reading a plain-text password also rewrites the stored value in protected
// form.
std::string CHqSrvRegKey::GetPassword(int site) { return RegKeyGetPassword(*this, RegValueName(kPassword, site)); }

bool CHqSrvRegKey::SetName(int site, std::string_view name) {
  return SetStringValue(RegValueName(kName, site), name) == platform::kRegSuccess;
}
bool CHqSrvRegKey::SetIP(int site, std::string_view ip) {
  return SetStringValue(RegValueName(kIp, site), ip) == platform::kRegSuccess;
}
bool CHqSrvRegKey::SetPort(int site, int port) {
  return SetDWORDValue(RegValueName(kPort, site), static_cast<uint32_t>(port)) == platform::kRegSuccess;
}
bool CHqSrvRegKey::SetUserName(int site, std::string_view userName) {
  return SetStringValue(RegValueName(kUserName, site), userName) == platform::kRegSuccess;
}
bool CHqSrvRegKey::SetPassword(int site, std::string_view password) {
  return RegKeySetPassword(*this, RegValueName(kPassword, site), password);
}

// A getter that writes: it may change CurrentSel, or CURRENTIP and CURRENTPORT, before it answers.
int CHqSrvRegKey::GetCurrentSel() {
  // The pair is brought into step again at every read: a store that does
  // not take it now loses nothing the next read cannot redo.
  const std::string currentIp = RegKeyGetString(*this, "CURRENTIP");
  const int currentPort = static_cast<int>(RegKeyGetDword(*this, "CURRENTPORT"));
  bool stepped = true;
  // A port of 0 counts as not set, the same as a missing one.
  if (!currentIp.empty() && currentPort != 0) {
    const int count = GetHqServerCount();
    // Only sites below HqServerCount are compared. Without a match nothing is written, stepped
    // stays true and CurrentSel keeps its value.
    for (int site = 0; site < count; ++site) {
      if (GetIp(site) == currentIp && GetPort(site) == currentPort) {
        stepped = SetDWORDValue("CurrentSel", static_cast<uint32_t>(site)) == platform::kRegSuccess;
        break;
      }
    }
  } else {
    // A missing CurrentSel reads as 0, so the address is then taken from site 0.
    stepped = WriteCurrentAddress(static_cast<int>(RegKeyGetDword(*this, "CurrentSel")));
  }
  if (!stepped) platform::Trace("quote sites: the current site was not brought into step");
  // Read from the store again, not from the loop's site, so after a failed write the caller gets
  // the index that is really stored. It is not checked against the site count.
  return static_cast<int>(RegKeyGetDword(*this, "CurrentSel"));
}

bool CHqSrvRegKey::WriteCurrentAddress(int site) {
  return SetStringValue("CURRENTIP", GetIp(site)) == platform::kRegSuccess &&
         SetDWORDValue("CURRENTPORT", static_cast<uint32_t>(GetPort(site))) == platform::kRegSuccess;
}

bool CHqSrvRegKey::SetCurrentSel(int site) {
  // The index goes first; if the store refuses it, the address and port stay untouched. When an
  // earlier site has the same address and port, the next GetCurrentSel moves the index to that
  // one.
  return SetDWORDValue("CurrentSel", static_cast<uint32_t>(site)) == platform::kRegSuccess && WriteCurrentAddress(site);
}

// Not const for the same reason as GetPassword: a plain default password is protected while it is
// read.
HqSiteDefaults CHqSrvRegKey::GetNewSiteDefaults() {
  HqSiteDefaults defaults;
  defaults.name = kNewSiteName;
  defaults.port = kNewSitePort;
  defaults.userName = RegKeyGetString(*this, kDefaultUserNameValue);
  defaults.password = RegKeyGetPassword(*this, kDefaultPasswordValue);
  return defaults;
}

// The result tells only whether the subkey opened. Clearing value first keeps a caller's old text
// from surviving a failed open.
platform::RegResult ReadRegDefaultValue(platform::RegRoot root, std::string_view subkey, std::string& value) {
  value.clear();
  platform::RegKey key;
  const platform::RegResult opened = key.Open(root, subkey);
  if (opened != platform::kRegSuccess) return opened;
  // A failed query still counts as success with an empty text: a 300-byte value exceeds the 260
  // allowed and gives that. The second clear drops anything the query may have left behind.
  if (key.QueryStringValue("", value, kDefaultValueBytes) != platform::kRegSuccess) value.clear();
  return platform::kRegSuccess;
}
