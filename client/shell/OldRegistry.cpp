/*
 * Moves the older registry values of the current user into the newer keys. ConvertOldRegistry
 * checks the mark, Convert decides whether there is anything to move, and ReadOldLayout collects
 * and adjusts all old values in memory before the first write. The old keys are only read, so a
 * failed write leaves the source intact for another attempt.
 */
#include "client/shell/OldRegistry.h"

#include <algorithm>
#include <string>
#include <vector>

#include "client/shell/ClientSettings.h"
#include "client/shell/RegistryText.h"
#include "common/RegValues.h"
#include "platform/Registry.h"
#include "platform/RegistryKeys.h"
#include "platform/Trace.h"

namespace shell {
namespace {

using platform::kRegSuccess;
using platform::RegKey;
using platform::RegRoot;

constexpr const char* kOldTradeKey = platform::kTradeKey;
constexpr char kOldUserKey[] = "Software\\Tavrin\\Hollis\\User";
constexpr char kDoneMark[] = "FirstConvReg";
constexpr int kLargestKind = 5;

enum class Outcome { kConverted, kNothingToConvert, kWriteFailed };

// The comparison is made unsigned, before the cast, so a huge stored value such as 0xFFFFFFFF
// becomes 0 and not a negative kind.
int KindOrZero(uint32_t value) { return value > static_cast<uint32_t>(kLargestKind) ? 0 : static_cast<int>(value); }

// A missing key and a missing value both give false; the type and the data found do not matter.
bool HasValue(const char* path, const char* name) {
  RegKey key;
  platform::RegType type = platform::RegType::None;
  std::vector<uint8_t> data;
  return key.Open(RegRoot::CurrentUser, path) == kRegSuccess && key.QueryValue(name, type, data) == kRegSuccess;
}

// The older values, or false when they cannot be converted.
bool ReadOldLayout(std::string& brokerCode, int& exchangeId, UserAccounts& accounts) {
  RegKey trade;
  RegKey users;
  if (trade.Open(RegRoot::CurrentUser, kOldTradeKey) != kRegSuccess ||
      !ReadText(trade, "BrokerCode", brokerCode, kBrokerCodeSize) ||
      users.Open(RegRoot::CurrentUser, kOldUserKey) != kRegSuccess) {
    return false;
  }
  exchangeId = KindOrZero(RegKeyGetDword(trade, "ExchangeID"));
  // The stored count is capped while still unsigned, so a damaged value can neither turn negative
  // nor make the loop run past kMaxSites.
  const int count = static_cast<int>(std::min<uint32_t>(RegKeyGetDword(users, "UserCount"), kMaxSites));
  accounts.currentSel = static_cast<int>(RegKeyGetDword(users, "UserCurrentSel"));
  for (int i = 0; i < count; ++i) {
    UserAccount account;
    uint32_t type = 0;
    // An account that cannot be read, or that would not fit the new value, is skipped.
    if (!ReadText(users, RegValueName("Account", i), account.account, kFixedTextSize) ||
        !ReadDword(users, RegValueName("Type", i), type) || !FitsFixedValue(account.account)) {
      continue;
    }
    account.type = KindOrZero(type);
    accounts.accounts.push_back(account);
  }
  // A two-character code marks the layout whose kinds start at 1. Code "80" with ExchangeID 3
  // becomes "8000" with 2, and a kind of 0 stays 0. A four-character code passes with its kinds
  // unchanged.
  if (brokerCode.size() == 2) {
    brokerCode += "00";
    exchangeId = std::max(exchangeId - 1, 0);
    for (UserAccount& account : accounts.accounts) account.type = std::max(account.type - 1, 0);
  }
  return brokerCode.size() == 4;
}

Outcome Convert() {
  // LoginBroker serves as the sign that a layout is in use: it must exist under the old key and be
  // absent under the new one, so newer settings are not overwritten.
  if (!HasValue(kOldTradeKey, "LoginBroker") || HasValue(kJySvr1Key, "LoginBroker")) return Outcome::kNothingToConvert;
  std::string brokerCode;
  int exchangeId = 0;
  UserAccounts accounts;
  if (!ReadOldLayout(brokerCode, exchangeId, accounts)) return Outcome::kNothingToConvert;
  RegKey key;
  // The chain stops at the first failed write. Values written before it stay, and the caller then
  // sets no mark.
  if (key.Create(RegRoot::CurrentUser, kJySvr1Key) != kRegSuccess ||
      WriteFixedText(key, "BrokerCode", brokerCode, kBrokerCodeSize) != kRegSuccess ||
      key.SetDWORDValue("ExchangeID", static_cast<uint32_t>(exchangeId)) != kRegSuccess ||
      key.SetDWORDValue("Auto", 1) != kRegSuccess || !SaveUserAccounts(accounts)) {
    return Outcome::kWriteFailed;
  }
  return Outcome::kConverted;
}

}  // namespace

void ConvertOldRegistry() {
  RegKey current;
  uint32_t done = 0;
  // The mark counts by being readable; its number is not looked at.
  if (current.Open(RegRoot::CurrentUser, kJySvr1Key) == kRegSuccess && ReadDword(current, kDoneMark, done)) return;
  if (Convert() == Outcome::kWriteFailed) return;
  // Without the mark the conversion is looked at again at the next start,
  // and finds the new values there.
  if (current.Create(RegRoot::CurrentUser, kJySvr1Key) != kRegSuccess ||
      current.SetDWORDValue(kDoneMark, 1) != kRegSuccess) {
    platform::Trace("start: the conversion mark could not be written\n");
  }
}

}  // namespace shell
