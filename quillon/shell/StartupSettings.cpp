/*
 * Reads start-up settings from the current user's registry and from ini files in the program
 * folder. A key that cannot be opened is no error: the caller gets empty text, clear flags,
 * defaults or nullopt. The result of RunVipTest is passed on to ReadQuoteLoginFlags, which adds
 * the broker value; the other readers do not depend on one another.
 */
#include "quillon/shell/StartupSettings.h"

#include <charconv>

#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/settings/HqSrvRegKey.h"
#include "platform/RegistryKeys.h"

namespace shell {

namespace {

constexpr char kInfoServerSection[] = "资讯服务器";
constexpr const char* kLoginBrokerKey = platform::kTradeKey;
constexpr size_t kVipTextLimit = 255;
constexpr size_t kInfoHostLimit = 31;

// Empty text for a key that cannot be opened shares no character with anything, so a missing VIP
// key simply leaves its match clear.
std::string ReadText(const char* keyPath, const char* name, size_t limit) {
  platform::RegKey key;
  if (key.Open(platform::RegRoot::CurrentUser, keyPath) != platform::kRegSuccess) return {};
  std::string text = RegKeyGetString(key, name);
  if (text.size() > limit) text.resize(limit);
  return text;
}

int32_t ReadNumber(std::string_view text) {
  int32_t value = 0;
  // from_chars stops at the first character that is no digit and leaves value at 0 when none leads
  // or the number does not fit: "80x" gives 80, " 80" gives 0.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

bool CheckCommandLine(const std::vector<std::string>& arguments) {
  return arguments.size() == 1 && (arguments[0] == "-n" || arguments[0] == "/n");
}

bool SharesCharacter(const std::string& text, const std::string& set) {
  for (size_t i = 0; i < text.size();) {
    // Bytes of the form 10xxxxxx continue a character, so 岚 (E5 B2 9A) is looked up as three
    // bytes. Comparing single bytes would match different characters that share one.
    size_t length = 1;
    while (i + length < text.size() && (static_cast<uint8_t>(text[i + length]) & 0xC0) == 0x80) ++length;
    if (set.find(text.substr(i, length)) != std::string::npos) return true;
    i += length;
  }
  return false;
}

VipFlags RunVipTest() {
  platform::RegKey sites;
  if (sites.Open(platform::RegRoot::CurrentUser, kHqSvrKeyPath) != platform::kRegSuccess) return {};
  if (RegKeyGetDword(sites, "ReadVipList") != 1) return {};
  VipFlags flags;
  flags.classMatch = SharesCharacter(ReadText(kHqSvrKeyPath, "CUST_CLS", kVipTextLimit),
                                     ReadText(kVipSvrKeyPath, "VIPSET", kVipTextLimit));
  flags.specialMatch = SharesCharacter(ReadText(kHqSvrKeyPath, "SPECIAL_CUST", kVipTextLimit),
                                       ReadText(kVipSvrKeyPath, "SPECIAL_CUSTSET", kVipTextLimit));
  return flags;
}

std::vector<InfoServerRecord> LoadInfoServers(const std::string& programFolder) {
  const std::string path = programFolder + "/InfoConfig.ini";
  std::vector<InfoServerRecord> servers;
  for (const std::string& name : platform::GetPrivateProfileSectionNames(path)) {
    if (name != kInfoServerSection) continue;
    for (const std::string& key : platform::GetPrivateProfileKeyNames(name, path)) {
      const std::string value = platform::GetPrivateProfileString(name, key, "", path);
      InfoServerRecord record;
      record.name = key;
      const size_t colon = value.find(':');
      if (colon == std::string::npos) {
        record.port = ReadNumber(value);
      } else {
        record.host = std::string(platform::AnsiPrefix(value.substr(0, colon), kInfoHostLimit));
        // Only the first colon splits the value, and the number ends at the next one: "h:80:1"
        // gives host h and port 80.
        record.port = ReadNumber(std::string_view(value).substr(colon + 1));
      }
      servers.push_back(std::move(record));
    }
  }
  return servers;
}

TradeServer ReadTradeServer(const std::string& programFolder) {
  const std::string path = programFolder + "/QmvTServer.ini";
  TradeServer server;
  server.host = platform::GetPrivateProfileString("QmvT", "IP", kDefaultTradeServerHost, path);
  server.port = platform::GetPrivateProfileInt("QmvT", "PORT", 8001, path);
  return server;
}

uint8_t ReadQuoteLoginFlags(const VipFlags& vip) {
  // Stays nullopt unless both the key and the value could be read, so a missing broker is told
  // apart from an empty one.
  std::optional<std::string> broker;
  platform::RegKey key;
  std::string text;
  if (key.Open(platform::RegRoot::CurrentUser, kLoginBrokerKey) == platform::kRegSuccess &&
      key.QueryStringValue("LoginBroker", text) == platform::kRegSuccess) {
    broker = text;
  }
  return QuoteLoginFlags(broker, vip.classMatch, vip.specialMatch);
}

InfoLoginSettings ReadInfoLoginSettings() {
  InfoLoginSettings settings;
  platform::RegKey key;
  if (key.Open(platform::RegRoot::CurrentUser, kInfoLoginKey) != platform::kRegSuccess) return settings;
  settings.userName = RegKeyGetString(key, "UserName");
  const std::string password = RegKeyGetPassword(key, "Password");
  // An empty password must not replace the default, whereas the user name is taken even when
  // empty.
  if (!password.empty()) settings.password = password;
  return settings;
}

std::optional<TradingClientAccount> ReadTradingClientAccount() {
  platform::RegKey key;
  if (key.Open(platform::RegRoot::CurrentUser, platform::kHollisKey) != platform::kRegSuccess) return std::nullopt;
  // Once the key opens, an account is returned whatever its two values hold.
  TradingClientAccount account;
  account.storedAccount = RegKeyGetString(key, "acc");
  account.customerClass = RegKeyGetDword(key, "class");
  return account;
}

}  // namespace shell
