#include "tokenlib/TokenSettings.h"

#include <cstdlib>
#include <string_view>

#include "platform/Registry.h"
#include "tokenlib/soft/SoftToken.h"

namespace tokenlib {

namespace {

constexpr std::string_view kSoftTokenScheme = "soft:";
constexpr char kTokenKey[] = "Software\\Hollis\\Token";
constexpr char kDefaultPinValue[] = "DefaultPIN";
// The PIN of a freshly personalised token unless installation sets another.
constexpr char kFactoryPin[] = "90357246";

}  // namespace

std::unique_ptr<TokenConnection> OpenTokenConnection() {
  const char* setting = std::getenv("HOLLIS_TOKEN");
  if (setting == nullptr) return nullptr;
  const std::string_view value = setting;
  if (!value.starts_with(kSoftTokenScheme) || value.size() == kSoftTokenScheme.size()) {
    return nullptr;
  }
  return std::make_unique<soft::SoftToken>(std::string(value.substr(kSoftTokenScheme.size())));
}

std::string DefaultTokenPin() {
  platform::RegKey key;
  std::string pin;
  if (key.Open(platform::RegRoot::CurrentUser, kTokenKey) == platform::kRegSuccess &&
      key.QueryStringValue(kDefaultPinValue, pin) == platform::kRegSuccess) {
    return pin;
  }
  return kFactoryPin;
}

}  // namespace tokenlib
