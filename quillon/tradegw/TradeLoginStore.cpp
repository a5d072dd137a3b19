/*
 * Moves the login's sites, preset accounts and last choice between memory and the user's registry
 * keys. Lists are stored as a count plus numbered values; loading caps the count, skips entries it
 * cannot use and brings stray numbers back into range. The two list loads hold a registry snapshot
 * while they read and report whether it failed, so that a caller does not save an incomplete list
 * over the stored one. Each save runs inside a single WriteAsOne and gives up at the first value
 * that cannot be written.
 */
#include "quillon/tradegw/TradeLoginStore.h"

#include <algorithm>
#include <charconv>

#include "common/RegValues.h"
#include "platform/Registry.h"
#include "platform/RegistryBatch.h"
#include "platform/RegistryKeys.h"

namespace tradegw {
namespace {

// Own site and account texts are read whole, up to the longest text the
// dialogs let a user type.
constexpr size_t kSiteTextBytes = 512;
constexpr size_t kAccountTextBytes = 100;
constexpr size_t kBrokerTextBytes = 100;
constexpr int kMaxPort = 65535;

// Any result but success reads as false, so callers treat a missing value and a failed read alike;
// the snapshot of the list loads is what tells the two apart.
bool ReadText(const platform::RegKey& key, const std::string& name, std::string& text, size_t maxBytes) {
  return key.QueryStringValue(name, text, maxBytes) == platform::kRegSuccess;
}

bool ReadDword(const platform::RegKey& key, const std::string& name, uint32_t& value) {
  return key.QueryDWORDValue(name, value) == platform::kRegSuccess;
}

bool WriteText(platform::RegKey& key, const std::string& name, std::string_view text) {
  return key.SetStringValue(name, text) == platform::kRegSuccess;
}

bool WriteDword(platform::RegKey& key, const std::string& name, uint32_t value) {
  return key.SetDWORDValue(name, value) == platform::kRegSuccess;
}

// A text in a fixed number of bytes, zero-padded (the quote login reads
// LoginBroker that way).
bool WriteFixedText(platform::RegKey& key, const std::string& name, std::string_view text, size_t size) {
  // At most size - 1 bytes of text are kept, so at least one zero always ends the value. With size
  // 100, "8001" becomes 4 bytes and 96 zeros, and a text of 120 bytes is cut to 99.
  std::string bytes(text.substr(0, std::min(text.size(), size - 1)));
  bytes.resize(size, '\0');
  return key.SetValue(name, platform::RegType::String, bytes.data(), bytes.size()) == platform::kRegSuccess;
}

// Gives a site only when name, address and port can all be read. The port is checked while still
// unsigned, so a stored 4294967295 is refused here and never becomes -1 in the cast below.
std::optional<TradeEntryRecord> ReadUserSite(const platform::RegKey& key, int index) {
  std::string name, host;
  uint32_t port = 0;
  if (!ReadText(key, RegValueName("Name", index), name, kSiteTextBytes) ||
      !ReadText(key, RegValueName("Ip", index), host, kSiteTextBytes) ||
      !ReadDword(key, RegValueName("Port", index), port) || port == 0 || port > kMaxPort) {
    return std::nullopt;
  }
  return MakeTradeEntry(name, host, static_cast<int>(port));
}

// Adds the letter to the list stored under that name unless it is there already: "6" with '9'
// becomes "69", and a second '6' changes nothing. A NUL letter counts as success without a write.
// Call it inside WriteAsOne, as the read and the write belong together.
bool AddLetter(platform::RegKey& key, const char* name, char letter) {
  std::string letters;
  ReadText(key, name, letters, kBrokerTextBytes);
  if (letter == 0 || letters.find(letter) != std::string::npos) return true;
  letters += letter;
  return key.SetValue(name, platform::RegType::String, letters.data(), letters.size()) == platform::kRegSuccess;
}

void ReadUserSites(std::vector<TradeEntryRecord>& sites) {
  const platform::RegKey key = platform::OpenUserKey(platform::kTradeLoginKey);
  uint32_t count = 0;
  if (!key.IsOpen() || !ReadDword(key, "TransEntryCount", count)) return;
  // Capped before the loop, so a damaged count cannot make it run through billions of indexes.
  count = std::min<uint32_t>(count, kMaxUserSites);
  for (int i = 0; i < static_cast<int>(count); ++i) {
    // A skipped index leaves no gap in the list: with three stored sites and a bad Port1, sites 0
    // and 2 end up next to each other, and the next save numbers them 0 and 1.
    if (const auto site = ReadUserSite(key, i)) sites.push_back(*site);
  }
}

void ReadAccounts(PresetAccounts& accounts) {
  const platform::RegKey key = platform::OpenUserKey(kTradeUserKey);
  uint32_t count = 0;
  uint32_t current = 0;
  if (!key.IsOpen() || !ReadDword(key, "UserCount", count)) return;
  // The cap comes before the cast, so a huge stored number becomes 50 and not a negative line.
  if (ReadDword(key, "UserCurrentSel", current)) accounts.current = static_cast<int>(std::min<uint32_t>(current, kMaxPresetAccounts));
  count = std::min<uint32_t>(count, kMaxPresetAccounts);
  for (int i = 0; i < static_cast<int>(count); ++i) {
    std::string text;
    uint32_t type = 0;
    if (!ReadText(key, RegValueName("Account", i), text, kAccountTextBytes) ||
        !ReadDword(key, RegValueName("Type", i), type)) {
      // Both values are read before either is added, so texts and types stay the same length and
      // one index serves both.
      continue;
    }
    accounts.texts.push_back(text);
    // A type beyond the list names no entry: it reads as the fund account.
    accounts.types.push_back(type < kAccountTypeCount ? static_cast<int>(type) : 0);
  }
}

}  // namespace

bool GetTradeAutoMode() {
  uint32_t value = 1;
  const platform::RegKey key = platform::OpenUserKey(platform::kTradeLoginKey);
  // Without the key or a readable value the mode is automatic, so a new user starts with it.
  if (!key.IsOpen() || !ReadDword(key, "Auto", value)) return true;
  return value != 0;
}

// Built-in sites come first, so a combined index of 3 behind two built-in sites means the second
// own site. Entries with a flag other than 0 are left out.
std::vector<TradeEntryRecord> LoadSites(std::span<const TradeEntryRecord> tradeEntries, bool* read) {
  std::vector<TradeEntryRecord> sites;
  for (const TradeEntryRecord& entry : tradeEntries) {
    if (entry.flag != 0) continue;
    TradeEntryRecord site = entry;
    site.builtIn = 1;
    sites.push_back(site);
  }
  // The snapshot must be taken before the own sites are read and asked only afterwards, since it
  // reports on the reads made while it exists.
  const platform::RegistrySnapshot snapshot;
  ReadUserSites(sites);
  if (read) *read = !snapshot.Failed();
  return sites;
}

// Counts by loading the list, so stored sites that are left out there are not counted here either.
int GetSiteCount(std::span<const TradeEntryRecord> tradeEntries) {
  return static_cast<int>(LoadSites(tradeEntries).size());
}

bool SaveSiteList(std::span<const TradeEntryRecord> sites, int currentSel, bool automatic) {
  // Pointers suffice because `sites` does not change during the call. Built-in sites are left out,
  // as they come from the server list at each load.
  std::vector<const TradeEntryRecord*> own;
  for (const TradeEntryRecord& site : sites) {
    if (site.builtIn == 0) own.push_back(&site);
  }
  return platform::WriteAsOne([&] {
    platform::RegKey key = platform::CreateUserKey(platform::kTradeLoginKey);
    // The count is that of the own sites, while CurrentSel is an index into the combined list.
    // Numbered values of an earlier, longer list are not deleted; the smaller count keeps them
    // from being read.
    if (!key.IsOpen() || !WriteDword(key, "TransEntryCount", static_cast<uint32_t>(own.size())) ||
        !WriteDword(key, "CurrentSel", static_cast<uint32_t>(std::max(currentSel, 0))) ||
        !WriteDword(key, "Auto", automatic ? 1 : 0)) {
      return false;
    }
    for (size_t i = 0; i < own.size(); ++i) {
      const int index = static_cast<int>(i);
      if (!WriteText(key, RegValueName("Name", index), EntryName(*own[i])) ||
          !WriteText(key, RegValueName("Ip", index), EntryHost(*own[i])) ||
          !WriteDword(key, RegValueName("Port", index), static_cast<uint32_t>(own[i]->port))) {
        return false;
      }
    }
    return true;
  });
}

PresetAccounts LoadAccountList() {
  PresetAccounts accounts;
  const platform::RegistrySnapshot snapshot;
  ReadAccounts(accounts);
  // Asked after the reads. SaveAccountList refuses a list marked this way, so the mark must travel
  // with the accounts while they are edited.
  accounts.unread = snapshot.Failed();
  return accounts;
}

bool SaveAccountList(const PresetAccounts& accounts) {
  // A list the load could not read would replace the user's accounts.
  if (accounts.unread) return false;
  return platform::WriteAsOne([&] {
    platform::RegKey key = platform::CreateUserKey(kTradeUserKey);
    if (!key.IsOpen() || !WriteDword(key, "UserCount", static_cast<uint32_t>(accounts.texts.size())) ||
        !WriteDword(key, "UserCurrentSel", static_cast<uint32_t>(std::max(accounts.current, 0)))) {
      return false;
    }
    for (size_t i = 0; i < accounts.texts.size(); ++i) {
      const int index = static_cast<int>(i);
      // A text without a type of its own is stored as type 0, the fund account.
      const int type = i < accounts.types.size() ? accounts.types[i] : 0;
      if (!WriteText(key, RegValueName("Account", index), accounts.texts[i]) ||
          !WriteDword(key, RegValueName("Type", index), static_cast<uint32_t>(type))) {
        return false;
      }
    }
    return true;
  });
}

// Reads only what the key holds, so the caller can put defaults into `settings` first. `siteCount`
// should be the size of the combined list, since CurrentSel is an index into it.
void LoadLoginSettings(LoginSettings& settings, int siteCount) {
  const platform::RegistrySnapshot snapshot;
  const platform::RegKey key = platform::OpenUserKey(platform::kTradeLoginKey);
  if (key.IsOpen()) {
    ReadText(key, "BrokerName", settings.brokerName, kBrokerTextBytes);
    ReadText(key, "BrokerCode", settings.brokerCode, kBrokerTextBytes);
    uint32_t value = 0;
    if (ReadDword(key, "ExchangeID", value)) settings.exchangeId = value < kAccountTypeCount ? static_cast<int>(value) : 0;
    // Capped at the largest int, so the cast cannot give a negative number; the check against
    // siteCount below then turns it into 0.
    if (ReadDword(key, "CurrentSel", value)) settings.currentSel = static_cast<int>(std::min<uint32_t>(value, INT32_MAX));
  }
  // Outside the key check on purpose: a choice the caller passed in is also brought into range
  // when there is no key. With no sites the result is 0.
  if (settings.currentSel >= siteCount || settings.currentSel < 0) settings.currentSel = 0;
}

bool SaveLoginChoice(const LoginSettings& settings, int userCurrentSel) {
  // The choice is spread over two keys, so both are opened and written within the same WriteAsOne.
  // The && chain ends at the first failure, and the order of its terms is the order of the writes.
  return platform::WriteAsOne([&] {
    platform::RegKey trade = platform::CreateUserKey(platform::kTradeLoginKey);
    platform::RegKey user = platform::CreateUserKey(kTradeUserKey);
    return trade.IsOpen() && user.IsOpen() &&
           trade.SetValue("BrokerName", platform::RegType::String, settings.brokerName.data(),
                          settings.brokerName.size()) == platform::kRegSuccess &&
           WriteFixedText(trade, "BrokerCode", settings.brokerCode, kBrokerTextBytes) &&
           WriteFixedText(trade, "LoginBroker", settings.brokerCode, kBrokerTextBytes) &&
           WriteDword(trade, "ExchangeID", static_cast<uint32_t>(settings.exchangeId)) &&
           WriteDword(trade, "CurrentSel", static_cast<uint32_t>(std::max(settings.currentSel, 0))) &&
           WriteDword(user, "UserCurrentSel", static_cast<uint32_t>(std::max(userCurrentSel, 0)));
  });
}

bool AddCustomerClass(char classLetter, char specialLetter) {
  // Nothing to add counts as success, even when a special letter was given.
  if (classLetter == 0) return true;
  // Each letter list is read and extended in one transaction, so another
  // program's login cannot slip a letter in between and lose it.
  return platform::WriteAsOne([&] {
    platform::RegKey key = platform::CreateUserKey(platform::kQuoteSiteKey);
    return key.IsOpen() && AddLetter(key, "CUST_CLS", classLetter) && AddLetter(key, "SPECIAL_CUST", specialLetter);
  });
}

std::optional<std::string> CheckSiteInput(std::string_view name, std::string_view host, std::string_view port) {
  if (name.empty()) return "请输入主站名称";
  if (host.empty()) return "请输入主站地址";
  if (port.empty()) return "请输入端口号";
  int number = 0;
  // from_chars stops at the first character that is not a digit, so "8x" gives 8 with `end` before
  // the x; comparing `end` with the end of the text is what refuses it. Blanks in front and a plus
  // sign are refused too, and a number too large for int comes back as an error.
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
  if (error != std::errc() || end != port.data() + port.size() || number < 1 || number > kMaxPort) {
    return "端口号必须在1到65535之间";
  }
  return std::nullopt;
}

int CurrentAfterRemoval(int current, int removed, int oldCount) {
  const int newCount = oldCount - 1;
  if (newCount <= 0) return 0;
  // A line behind the removed one moves up by one: current 2, removed 0 of 3 gives 1. If the
  // current line itself goes, the index stays and names its successor, and the minimum below
  // handles the last line: current 2, removed 2 of 3 gives 1.
  if (current > removed) --current;
  return std::min(current, newCount - 1);
}

}  // namespace tradegw
