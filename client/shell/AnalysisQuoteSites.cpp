/*
 * Reads the quote site list from the registry of the current user and writes the customer's choice
 * back. Both directions first settle which of two keys applies, by the VIP check, which itself
 * reads values from both keys. Reading fills the caller's list and copies out the selected site;
 * saving takes an index into that same list, so the list has to be read before a choice can be
 * stored. The functions keep no state of their own between calls.
 */
#include "client/shell/AnalysisQuoteSites.h"

#include <algorithm>

#include "client/shell/ClientSettings.h"
#include "client/shell/RegistryText.h"
#include "common/RegValues.h"
#include "platform/Registry.h"
#include "platform/RegistryBatch.h"
#include "platform/RegistryKeys.h"

namespace shell {
namespace {

using platform::kRegSuccess;
using platform::RegKey;
using platform::RegRoot;

constexpr const char* kHqSvrKey = platform::kQuoteSiteKey;
constexpr const char* kVipSvrKey = platform::kVipQuoteSiteKey;
constexpr size_t kSiteTextBytes = 100;

// Worked out anew on each call, so a changed customer class takes effect at the next read or save.
const char* SiteKeyPath() { return IsVipCustomer() ? kVipSvrKey : kHqSvrKey; }

// One common byte is enough, and case counts: "AB" and "XB" match, "AB" and "xb" do not. An empty
// text on either side gives false.
bool ShareALetter(const std::string& letters, const std::string& classes) {
  return std::any_of(letters.begin(), letters.end(),
                     [&](char c) { return classes.find(c) != std::string::npos; });
}

// Stops at the first value that cannot be read, which can leave the site partly filled; the caller
// must drop it on false.
bool ReadSite(const RegKey& key, int number, AnalysisQuoteSite& site) {
  uint32_t port = 0;
  if (!ReadText(key, RegValueName("Name", number), site.name, kSiteTextBytes) ||
      !ReadText(key, RegValueName("Ip", number), site.address, kSiteTextBytes) ||
      !ReadDword(key, RegValueName("Port", number), port) ||
      !ReadText(key, RegValueName("UserName", number), site.userName, kSiteTextBytes)) {
    return false;
  }
  site.port = static_cast<int>(port);
  return true;
}

}  // namespace

bool IsVipCustomer() {
  RegKey quotes;
  RegKey vip;
  if (quotes.Open(RegRoot::CurrentUser, kHqSvrKey) != kRegSuccess ||
      vip.Open(RegRoot::CurrentUser, kVipSvrKey) != kRegSuccess || RegKeyGetDword(quotes, "ReadVipList") != 1) {
    return false;
  }
  std::string classes, special, vipLetters, specialLetters;
  if (!ReadText(quotes, "CUST_CLS", classes, kSiteTextBytes) ||
      !ReadText(quotes, "SPECIAL_CUST", special, kSiteTextBytes) ||
      !ReadText(vip, "VIPSET", vipLetters, kSiteTextBytes) ||
      !ReadText(vip, "SPECIAL_CUSTSET", specialLetters, kSiteTextBytes)) {
    return false;
  }
  return ShareALetter(vipLetters, classes) || ShareALetter(specialLetters, special);
}

bool ReadAnalysisQuoteSite(AnalysisQuoteSites& list, AnalysisQuoteSite& current) {
  // Made before SiteKeyPath() runs, so it is in place for the VIP check as well as for the site
  // values.
  const platform::RegistrySnapshot snapshot;
  RegKey key;
  if (key.Open(RegRoot::CurrentUser, SiteKeyPath()) != kRegSuccess) return false;
  // Emptied only once the key is open: a key that does not open leaves the caller's earlier list
  // as it was.
  list.sites.clear();
  uint32_t selected = 0;
  if (!ReadDword(key, "CurrentSel", selected)) return false;
  // The limit is applied while the count is still unsigned; a stored 0xFFFFFFFF thus becomes
  // kMaxSites and not -1.
  const int count = static_cast<int>(std::min<uint32_t>(RegKeyGetDword(key, "HqServerCount"), kMaxSites));
  for (int i = 0; i < count; ++i) {
    AnalysisQuoteSite site;
    if (!ReadSite(key, i, site)) continue;
    // Read outside ReadSite, so the password does not decide whether a site is kept.
    site.password = RegKeyGetPassword(key, RegValueName("Password", i));
    list.sites.push_back(site);
  }
  // An empty list always ends here, since even selection 0 is not below size 0. The caller's
  // current site is then left untouched.
  if (selected >= list.sites.size()) {
    list.selected = 0;
    return false;
  }
  list.selected = static_cast<int>(selected);
  current = list.sites[selected];
  return true;
}

bool SaveQuoteSite(AnalysisQuoteSites& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.sites.size())) return false;
  const AnalysisQuoteSite& site = list.sites[static_cast<size_t>(index)];
  // The analysis program trusts the address and port over the index: the
  // three go together or not at all.
  const bool saved = platform::WriteAsOne([&] {
    RegKey key;
    // The chain stops at the first write that fails and reports false for the whole group.
    return key.Create(RegRoot::CurrentUser, SiteKeyPath()) == kRegSuccess &&
           key.SetDWORDValue("CurrentSel", static_cast<uint32_t>(index)) == kRegSuccess &&
           WriteFixedText(key, "CURRENTIP", site.address) == kRegSuccess &&
           key.SetDWORDValue("CURRENTPORT", static_cast<uint32_t>(site.port)) == kRegSuccess;
  });
  // The list in memory follows only after the store took the choice, so a failed save leaves the
  // earlier selection standing.
  if (saved) list.selected = index;
  return saved;
}

}  // namespace shell
