/*
 * Keeps a numbered list of proxies as registry values of the current user and turns the selected
 * one into the settings a quote session connects with. Each per-proxy accessor builds its value
 * name from a base name and an index, so all proxies share one flat key. Open comes before the
 * getters and setters; ReadChosenProxy shows the order, going from the on/off switch to the index
 * and the type before it reads the rest. The free functions translate between the dialog's kinds
 * and the stored pair of type and user-check flag.
 */
#include "quillon/market/settings/ProxySrvRegKey.h"

#include "platform/RegistryBatch.h"
#include "platform/Trace.h"
#include "quillon/market/settings/HqSrvRegKey.h"

namespace {

constexpr char kIp[] = "Ip";
constexpr char kPort[] = "Port";
constexpr char kUserName[] = "UserName";
constexpr char kPassWord[] = "PassWord";
constexpr char kProxyType[] = "ProxyType";
constexpr char kIsUserVerify[] = "IsUserVerify";

constexpr int kHttpPort = 80;
constexpr int kSocks5Port = 1080;

// Folds any non-zero int to 1, so the stored flag stays 0 or 1 whatever the caller passes: -1 is
// written as 1.
uint32_t AsFlag(int value) { return value != 0 ? 1 : 0; }

}  // namespace

platform::RegResult CProxySrvRegKey::Open() {
  return Create(platform::RegRoot::CurrentUser, kProxySvrKeyPath);
}

int CProxySrvRegKey::GetIsUseProxy() const { return RegKeyGetDword(*this, "IsUseProxy") != 0 ? 1 : 0; }
int CProxySrvRegKey::GetProxyServerCount() const {
  return static_cast<int>(RegKeyGetDword(*this, "ProxyServerCount"));
}
int CProxySrvRegKey::GetCursel() const { return static_cast<int>(RegKeyGetDword(*this, "Cursel")); }
bool CProxySrvRegKey::SetIsUseProxy(int use) {
  return SetDWORDValue("IsUseProxy", AsFlag(use)) == platform::kRegSuccess;
}
bool CProxySrvRegKey::SetProxyServerCount(int count) {
  return SetDWORDValue("ProxyServerCount", static_cast<uint32_t>(count)) == platform::kRegSuccess;
}
// A negative index survives the unsigned value: -1 is stored as 0xFFFFFFFF and GetCursel casts it
// back to -1, which ReadChosenProxy takes as no proxy.
bool CProxySrvRegKey::SetCursel(int index) {
  return SetDWORDValue("Cursel", static_cast<uint32_t>(index)) == platform::kRegSuccess;
}

std::string CProxySrvRegKey::GetIp(int index) const { return RegKeyGetString(*this, RegValueName(kIp, index)); }
int CProxySrvRegKey::GetPort(int index) const {
  return static_cast<int>(RegKeyGetDword(*this, RegValueName(kPort, index)));
}
std::string CProxySrvRegKey::GetUserName(int index) const {
  return RegKeyGetString(*this, RegValueName(kUserName, index));
}
// Reads through the password helper that matches the one in SetPassWord, not the plain string
// call, so the two have to change together.
std::string CProxySrvRegKey::GetPassWord(int index) {
  return RegKeyGetPassword(*this, RegValueName(kPassWord, index));
}
int CProxySrvRegKey::GetProxyType(int index) const {
  return static_cast<int>(RegKeyGetDword(*this, RegValueName(kProxyType, index)));
}
int CProxySrvRegKey::GetIsUserVerify(int index) const {
  return RegKeyGetDword(*this, RegValueName(kIsUserVerify, index)) != 0 ? 1 : 0;
}

bool CProxySrvRegKey::SetIp(int index, std::string_view ip) {
  return SetStringValue(RegValueName(kIp, index), ip) == platform::kRegSuccess;
}
bool CProxySrvRegKey::SetPort(int index, int port) {
  return SetDWORDValue(RegValueName(kPort, index), static_cast<uint32_t>(port)) == platform::kRegSuccess;
}
bool CProxySrvRegKey::SetUserName(int index, std::string_view userName) {
  return SetStringValue(RegValueName(kUserName, index), userName) == platform::kRegSuccess;
}
bool CProxySrvRegKey::SetPassWord(int index, std::string_view password) {
  return RegKeySetPassword(*this, RegValueName(kPassWord, index), password);
}
bool CProxySrvRegKey::SetProxyType(int index, int type) {
  return SetDWORDValue(RegValueName(kProxyType, index), static_cast<uint32_t>(type)) == platform::kRegSuccess;
}
bool CProxySrvRegKey::SetIsUserVerify(int index, int verify) {
  return SetDWORDValue(RegValueName(kIsUserVerify, index), AsFlag(verify)) == platform::kRegSuccess;
}

int ProxyTypeOfKind(int kind) { return kind >= 2 ? kProxyTypeSocks5 : kProxyTypeHttp; }
bool IsUserVerifyKind(int kind) { return kind == 1 || kind == 3; }
int DefaultPortOfKind(int kind) { return kind >= 2 ? kSocks5Port : kHttpPort; }

// Undoes ProxyTypeOfKind and IsUserVerifyKind for kinds 0 to 3: kind 3 splits into type 2 and
// true, which give 3 again here.
int ProxyKindOf(int type, bool userVerify) {
  if (type == kProxyTypeHttp) return userVerify ? 1 : 0;
  if (type == kProxyTypeSocks5) return userVerify ? 3 : 2;
  return -1;
}

ProxyChoice ReadChosenProxy(ChosenProxy& proxy) {
  // Cleared first, so that a kDirect return leaves no host or password from an earlier call
  // behind.
  proxy = ChosenProxy();
  // Declared before the key, so it is destroyed after it and spans all the reads below.
  const platform::RegistrySnapshot snapshot;
  CProxySrvRegKey key;
  if (key.Open() != platform::kRegSuccess || key.GetIsUseProxy() == 0) return ProxyChoice::kDirect;
  const int index = key.GetCursel();
  if (index < 0) return ProxyChoice::kDirect;
  const int type = key.GetProxyType(index);
  // Types and modes are numbered differently: HTTP is type 0 but mode 1, while SOCKS5 is 2 in
  // both. The type therefore cannot be handed on as the mode.
  if (type == kProxyTypeHttp) {
    proxy.mode = kQuoteProxyHttp;
  } else if (type == kProxyTypeSocks5) {
    proxy.mode = kQuoteProxySocks5;
  } else {
    platform::Trace("proxy %d has the type %d, which no socket negotiates; connecting directly", index, type);
    return ProxyChoice::kDirect;
  }
  proxy.host = key.GetIp(index);
  proxy.port = key.GetPort(index);
  // The name and password below are filled in even when this flag is 0, so a non-empty name does
  // not by itself mean that the proxy checks users.
  proxy.userVerify = key.GetIsUserVerify(index) != 0;
  proxy.userName = key.GetUserName(index);
  proxy.password = key.GetPassWord(index);
  return ProxyChoice::kProxy;
}
