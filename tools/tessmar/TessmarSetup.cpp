/*
 * Turns the setup tool's choices into values under the current user's registry root. Each value
 * written here goes through a key opened by CreateKey, and success codes become bools, so steps
 * chain with && and stop at the first failure. Writers of several values pass the whole chain to
 * platform::WriteAsOne as one lambda.
 */
#include "tools/tessmar/TessmarSetup.h"

#include "platform/Registry.h"
#include "platform/RegistryBatch.h"
#include "tools/brevane/UserRegistry.h"

#include <cstring>

namespace tessmar {

// The extern is needed: a namespace-scope const otherwise has internal linkage and would not link
// to a definition elsewhere.
extern const char kSiteRegistryText[];
extern const std::size_t kSiteRegistryTextSize;

namespace {

using platform::kRegSuccess;

bool CreateKey(platform::RegKey& key, std::string_view path) {
  return key.Create(platform::RegRoot::CurrentUser, path) == kRegSuccess;
}

// The cast keeps the bit pattern, so an index of -1 is stored as 0xFFFFFFFF.
bool SetCurrentSel(std::string_view path, int32_t index) {
  platform::RegKey key;
  return CreateKey(key, path) &&
         key.SetDWORDValue("CurrentSel", static_cast<uint32_t>(index)) == kRegSuccess;
}

}  // namespace

TessmarMode ParseTessmarMode(std::string_view commandLine) {
  // Just the first dash counts: "-x -m" yields kModeDefault, while "a-w" yields kModeW.
  const size_t dash = commandLine.find('-');
  if (dash == std::string_view::npos || dash + 1 >= commandLine.size()) return kModeDefault;
  switch (commandLine[dash + 1]) {
    case 'w':
      return kModeW;
    case 'm':
      return kModeM;
    default:
      return kModeDefault;
  }
}

std::string_view SiteRegistryText() {
  return std::string_view(kSiteRegistryText, kSiteRegistryTextSize);
}

int ImportSiteRegistry(const brevane::RegTextMessage& message) {
  brevane::UserRegistry registry;
  return brevane::ImportRegResource(SiteRegistryText(), registry, message);
}

bool WriteTrojCheckVersion(TessmarMode mode) {
  platform::RegKey key;
  return CreateKey(key, kTradeLoginKey) &&
         key.SetDWORDValue("TrojCheckVersion", mode == kModeM ? 1 : 0) == kRegSuccess;
}

bool WriteQuoteSiteChoice(const SiteTableRow& row, int provider) {
  // Any provider other than 1 falls back to entry 0, so the index stays within 0 and 1.
  const int32_t site = row.quoteSite[provider == 1 ? 1 : 0];
  return platform::WriteAsOne(
      [&] { return SetCurrentSel(kTradeQuoteKey, site) && SetCurrentSel(kQuoteKey, site); });
}

bool WriteBrokerInfo(const SiteTableRow& row) {
  char code[kBrokerCodeSize] = {};
  // Copies at most 99 bytes, so the last stays zero even for a longer code, which is cut.
  std::strncpy(code, row.code, kBrokerCodeSize - 1);
  return platform::WriteAsOne([&] {
    platform::RegKey key;
    return CreateKey(key, kTradeLoginKey) &&
           key.SetValue("BrokerName", platform::RegType::String, row.name, std::strlen(row.name)) ==
               kRegSuccess &&
           key.SetValue("BrokerCode", platform::RegType::String, code, sizeof code) == kRegSuccess &&
           key.SetDWORDValue("CurrentSel", static_cast<uint32_t>(row.tradeSite)) == kRegSuccess;
  });
}

}  // namespace tessmar
