#include "quillon/shell/CommOptions.h"

#include <cstdio>
#include <utility>

#include "quillon/market/settings/HqSrvRegKey.h"
#include "quillon/market/settings/ProxySrvRegKey.h"
#include "platform/RegistryBatch.h"

namespace shell {

namespace {

// Box texts: a site listed at the start shows no blank after its name, one
// added or modified in this run does; a proxy listed at the start or
// modified shows its kind in parentheses, an added one in brackets.
std::string Label(const char* format, const std::string& head, const std::string& address, int port) {
  char text[1200];
  std::snprintf(text, sizeof text, format, head.c_str(), address.c_str(), port);
  return text;
}

[[nodiscard]] bool WriteSite(CHqSrvRegKey& list, int index, const SiteEntry& site) {
  return list.SetName(index, site.name) && list.SetIP(index, site.address) && list.SetPort(index, site.port) &&
         list.SetUserName(index, site.userName) && list.SetPassword(index, site.password);
}

[[nodiscard]] bool WriteProxy(CProxySrvRegKey& list, int index, const ProxyEntry& proxy) {
  return list.SetProxyType(index, proxy.type) && list.SetIp(index, proxy.address) &&
         list.SetPort(index, proxy.port) && list.SetUserName(index, proxy.userName) &&
         list.SetPassWord(index, proxy.password) && list.SetIsUserVerify(index, proxy.userCheck);
}

// Writes an entry that is stored at `slot` as one transaction; an entry
// not stored yet stays in memory until Save.
template <typename Writes>
[[nodiscard]] bool WriteStored(int slot, Writes&& writes) {
  return slot < 0 || platform::WriteAsOne(std::forward<Writes>(writes));
}

template <typename Entry>
void NumberSlots(std::vector<Entry>& entries) {
  for (size_t i = 0; i < entries.size(); ++i) entries[i].slot = static_cast<int>(i);
}

// The selection after removing `index` from a list now `count` long.
int SelectionAfterDelete(int index, int count) { return index < count ? index : count - 1; }

}  // namespace

std::string CCommOptions::KindText(int type, int userCheck) {
  if (type == kProxyTypeSocks5) return userCheck ? "Socks5用户验证代理" : "Socks5代理";
  return userCheck ? "http用户验证代理" : "http代理";
}

void CCommOptions::Load() {
  *this = CCommOptions(vip_);
  const platform::RegistrySnapshot snapshot;
  CHqSrvRegKey siteList;
  if (siteList.Open(vip_) != platform::kRegSuccess) {
    unread_ = true;
    return;
  }
  for (int i = 0; i < siteList.GetHqServerCount(); ++i) {
    SiteEntry site{siteList.GetName(i), siteList.GetIp(i), siteList.GetPort(i), siteList.GetUserName(i),
                   siteList.GetPassword(i), {}, i};
    site.label = Label("[%s]%s:%d", site.name, site.address, site.port);
    sites.push_back(std::move(site));
  }
  storedSites_ = static_cast<int>(sites.size());
  currentSite = siteList.GetCurrentSel();
  if (currentSite >= static_cast<int>(sites.size())) currentSite = -1;
  CProxySrvRegKey proxyList;
  // The switches are read only when the proxy list opens too.
  if (proxyList.Open() != platform::kRegSuccess) {
    unread_ = true;
    return;
  }
  autoConnect = siteList.GetAutoConnect();
  autoReconnect = siteList.GetAutoReconnect();
  interval = siteList.GetAutoReconnInterval();
  useProxy = proxyList.GetIsUseProxy();
  for (int j = 0; j < proxyList.GetProxyServerCount(); ++j) {
    ProxyEntry proxy{proxyList.GetIp(j),       proxyList.GetPort(j),         proxyList.GetUserName(j),
                     proxyList.GetPassWord(j), proxyList.GetProxyType(j),     proxyList.GetIsUserVerify(j), {}, j};
    proxy.label = Label("(%s) %s:%d", KindText(proxy.type, proxy.userCheck), proxy.address, proxy.port);
    proxies.push_back(std::move(proxy));
  }
  currentProxy = proxyList.GetCursel();
  if (currentProxy >= static_cast<int>(proxies.size())) currentProxy = -1;
  unread_ = snapshot.Failed();
}

bool CCommOptions::AddSite(SiteEntry site) {
  if (unread_) return false;
  // After every stored site, the ones waiting to be deleted too: Cancel
  // keeps them.
  site.slot = storedSites_;
  const bool saved = platform::WriteAsOne([&] {
    CHqSrvRegKey siteList;
    return siteList.Open(vip_) == platform::kRegSuccess && WriteSite(siteList, site.slot, site) &&
           siteList.SetHqServerCount(site.slot + 1);
  });
  if (!saved) return false;
  storedSites_ = site.slot + 1;
  site.label = Label("[%s] %s:%d", site.name, site.address, site.port);
  sites.push_back(std::move(site));
  currentSite = static_cast<int>(sites.size()) - 1;
  return true;
}

bool CCommOptions::ModifySite(int index, SiteEntry site) {
  if (index < 0 || index >= static_cast<int>(sites.size())) return false;
  site.slot = sites[static_cast<size_t>(index)].slot;
  const bool saved = WriteStored(site.slot, [&] {
    CHqSrvRegKey siteList;
    return siteList.Open(vip_) == platform::kRegSuccess && WriteSite(siteList, site.slot, site);
  });
  if (!saved) return false;
  site.label = Label("[%s] %s:%d", site.name, site.address, site.port);
  sites[static_cast<size_t>(index)] = std::move(site);
  currentSite = index;
  return true;
}

void CCommOptions::DeleteSite(int index) {
  if (index < 0 || index >= static_cast<int>(sites.size())) return;
  sites.erase(sites.begin() + index);
  currentSite = SelectionAfterDelete(index, static_cast<int>(sites.size()));
}

bool CCommOptions::AddProxy(ProxyEntry proxy) {
  CProxySrvRegKey proxyList;
  if (proxyList.Open() != platform::kRegSuccess) return false;
  proxy.label = Label("[%s] %s:%d", KindText(proxy.type, proxy.userCheck), proxy.address, proxy.port);
  proxies.push_back(std::move(proxy));
  currentProxy = static_cast<int>(proxies.size()) - 1;
  return true;
}

bool CCommOptions::ModifyProxy(int index, ProxyEntry proxy) {
  if (index < 0 || index >= static_cast<int>(proxies.size())) return false;
  proxy.slot = proxies[static_cast<size_t>(index)].slot;
  const bool saved = WriteStored(proxy.slot, [&] {
    CProxySrvRegKey proxyList;
    return proxyList.Open() == platform::kRegSuccess && WriteProxy(proxyList, proxy.slot, proxy);
  });
  if (!saved) return false;
  proxy.label = Label("(%s) %s:%d", KindText(proxy.type, proxy.userCheck), proxy.address, proxy.port);
  proxies[static_cast<size_t>(index)] = std::move(proxy);
  currentProxy = index;
  return true;
}

void CCommOptions::DeleteProxy(int index) {
  if (index < 0 || index >= static_cast<int>(proxies.size())) return;
  proxies.erase(proxies.begin() + index);
  currentProxy = SelectionAfterDelete(index, static_cast<int>(proxies.size()));
}

bool CCommOptions::Save() {
  // Lists the load could not read would replace the user's.
  if (unread_) return false;
  // Both lists and the switches as one transaction: a site list cut off
  // half-way would pair one site's name with another's address.
  bool proxiesSaved = false;
  const bool saved = platform::WriteAsOne([&] {
    CHqSrvRegKey siteList;
    if (siteList.Open(vip_) != platform::kRegSuccess) return false;
    for (size_t i = 0; i < sites.size(); ++i) {
      if (!WriteSite(siteList, static_cast<int>(i), sites[i])) return false;
    }
    if (!siteList.SetCurrentSel(currentSite) || !siteList.SetHqServerCount(static_cast<int>(sites.size())) ||
        !siteList.SetAutoConnect(autoConnect) || !siteList.SetAutoReconnect(autoReconnect) ||
        !siteList.SetAutoReconnInterval(interval)) {
      return false;
    }
    CProxySrvRegKey proxyList;
    if (proxyList.Open() != platform::kRegSuccess) return true;
    if (!proxyList.SetIsUseProxy(useProxy) || !proxyList.SetProxyServerCount(static_cast<int>(proxies.size()))) {
      return false;
    }
    for (size_t j = 0; j < proxies.size(); ++j) {
      if (!WriteProxy(proxyList, static_cast<int>(j), proxies[j])) return false;
    }
    if (!proxyList.SetCursel(currentProxy)) return false;
    proxiesSaved = true;
    return true;
  });
  if (!saved) return false;
  // Every row is now stored at its own index.
  NumberSlots(sites);
  storedSites_ = static_cast<int>(sites.size());
  if (proxiesSaved) NumberSlots(proxies);
  return true;
}

}  // namespace shell
