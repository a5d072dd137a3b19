/*
 * Reads the site list out of the registry and stores the chosen site there, opening the key afresh
 * in each call, so nothing is cached between them.
 */
#include "quillon/shell/QuoteSites.h"

#include <algorithm>

#include "quillon/market/settings/HqSrvRegKey.h"
#include "platform/RegistryBatch.h"

namespace shell {

bool CRegistrySiteSource::Read(QuoteSiteList& out) {
  const platform::RegistrySnapshot snapshot;
  CHqSrvRegKey key;
  if (key.Open(vip_) != platform::kRegSuccess) return false;
  // Reset only once the key is open: a failed read leaves the caller's list untouched.
  out = {};
  // A negative count becomes an empty list, and the read still succeeds.
  const int count = std::max(0, key.GetHqServerCount());
  for (int site = 0; site < count; ++site)
    out.sites.push_back({key.GetName(site), key.GetIp(site), key.GetPort(site), key.GetUserName(site),
                         key.GetPassword(site)});
  out.autoConnect = key.GetAutoConnect() != 0;
  out.autoReconnect = key.GetAutoReconnect() != 0;
  out.reconnectMinutes = key.GetAutoReconnInterval();
  return true;
}

int CRegistrySiteSource::GetCurrent() {
  CHqSrvRegKey key;
  return key.Open(vip_) == platform::kRegSuccess ? key.GetCurrentSel() : -1;
}

bool CRegistrySiteSource::SetCurrent(int site) {
  // The index with the address and port it stands for, or none of them.
  return platform::WriteAsOne([&] {
    CHqSrvRegKey key;
    return key.Open(vip_) == platform::kRegSuccess && key.SetCurrentSel(site);
  });
}

}  // namespace shell
